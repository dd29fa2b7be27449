quelmar_bench(reserve_bench SOURCES reserve_bench.cpp pairs.cpp DEPS adapter_outputs)
