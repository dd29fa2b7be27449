# Build helpers shared by every folder of the tree.

# quelmar_library(<name> SOURCES <files...> [DEPS <targets...>])
# A static library holding a program's or a platform part's logic.
function(quelmar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# quelmar_program(<name> SOURCES <files...> [DEPS <targets...>])
# An executable of the complex; it lands in build/bin beside its partners.
function(quelmar_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# quelmar_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <labels...>]
#              [TIMEOUT <seconds>])
# A GoogleTest executable; every test case becomes a CTest test that runs with the
# offscreen Qt platform and finds the complex's programs in build/bin.
function(quelmar_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${QUELMAR_TEST_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(labels unit ${ARG_LABELS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${labels}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUELMAR_PROGRAMS_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};QUELMAR_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUELMAR_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# quelmar_bench(<name> SOURCES <files...> [DEPS <targets...>])
# A Google Benchmark executable in build/bench; scripts/bench runs them.
function(quelmar_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# quelmar_fuzz(<name> SOURCES <files...> [DEPS <targets...>])
# A libFuzzer target, built only in the clang build of scripts/fuzz.
function(quelmar_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QUELMAR_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
