quelmar_fuzz(ini_fuzz SOURCES ini_fuzz.cpp DEPS platform_profile
  SEEDS scripts/demo/ombrel.ini common/tests/fixtures configurator/tests/fixtures)
