quelmar_bench(server_intake_bench SOURCES server_intake_bench.cpp dailypackets.cpp complexwindows.cpp pairs.cpp
  DEPS adapter_intake adapter_daily platform_tables_testserver SQLite::SQLite3 PostgreSQL::PostgreSQL)
