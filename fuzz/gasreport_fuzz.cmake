quelmar_fuzz(gasreport_fuzz SOURCES gasreport_fuzz.cpp DEPS scanner_core
  SEEDS scanner/tests/fixtures/facts/gq417_1.txt scanner/tests/fixtures/facts/gq417_report.txt)
