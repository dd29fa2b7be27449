quelmar_bench(reserve_bench SOURCES reserve_bench.cpp DEPS adapter_outputs)
