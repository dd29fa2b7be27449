quelmar_bench(intake_bench SOURCES intake_bench.cpp dailypackets.cpp complexwindows.cpp pairs.cpp DEPS adapter_intake adapter_daily)
