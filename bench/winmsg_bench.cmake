quelmar_bench(winmsg_bench SOURCES winmsg_bench.cpp complexwindows.cpp pairs.cpp DEPS platform_process platform_winmsg)
