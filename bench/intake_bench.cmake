quelmar_bench(intake_bench SOURCES intake_bench.cpp DEPS adapter_intake)
