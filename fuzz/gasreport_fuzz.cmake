quelmar_fuzz(gasreport_fuzz SOURCES gasreport_fuzz.cpp DEPS scanner_core)
