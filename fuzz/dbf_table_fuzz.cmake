quelmar_fuzz(dbf_table_fuzz SOURCES dbf_table_fuzz.cpp DEPS platform_dbf)
