quelmar_bench(tables_bench SOURCES tables_bench.cpp pairs.cpp DEPS platform_tables SQLite::SQLite3)
