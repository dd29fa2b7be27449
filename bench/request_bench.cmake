quelmar_bench(request_bench SOURCES request_bench.cpp complexwindows.cpp pairs.cpp
  DEPS scanner_core emulator_device standin_launcher platform_process)
