quelmar_fuzz(coeff_fuzz SOURCES coeff_fuzz.cpp DEPS scanner_core)
