quelmar_fuzz(paging_fuzz SOURCES paging_fuzz.cpp DEPS scanner_core)
