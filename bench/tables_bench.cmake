quelmar_bench(tables_bench SOURCES tables_bench.cpp DEPS platform_tables SQLite::SQLite3)
