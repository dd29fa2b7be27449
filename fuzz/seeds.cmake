# The real records the decoder fuzzers start from (seeds.h).
if(QUELMAR_FUZZ OR BUILD_TESTING)
  quelmar_library(fuzz_seeds SOURCES seeds.cpp DEPS emulator_device callingin_emulator packettool_lib common Qt6::Core)
  target_compile_definitions(fuzz_seeds PRIVATE QUELMAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
