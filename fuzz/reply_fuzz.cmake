quelmar_fuzz(reply_fuzz SOURCES reply_fuzz.cpp DEPS scanner_core)
