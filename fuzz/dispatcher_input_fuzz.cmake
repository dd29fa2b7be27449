quelmar_fuzz(dispatcher_input_fuzz SOURCES dispatcher_input_fuzz.cpp DEPS dispatcher_core
  SEEDS scripts/demo/ombrel.ini)
