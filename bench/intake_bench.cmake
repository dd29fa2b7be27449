quelmar_bench(intake_bench SOURCES intake_bench.cpp dailypackets.cpp DEPS adapter_intake)
