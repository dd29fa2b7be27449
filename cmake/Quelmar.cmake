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

# Every test executable's main(): it sets QT_QPA_PLATFORM=offscreen and the folders
# QUELMAR_PROGRAMS_DIR (build/bin), QUELMAR_SOURCE_DIR and QUELMAR_BINARY_DIR unless the
# environment already has them.
if(BUILD_TESTING)
  add_library(quelmar_test_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
  target_link_libraries(quelmar_test_main PUBLIC GTest::gtest)
  target_compile_definitions(quelmar_test_main PRIVATE
    QUELMAR_PROGRAMS_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    QUELMAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUELMAR_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()

# quelmar_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <label>]
#              [TIMEOUT <seconds>])
# A GoogleTest executable; every test case becomes a CTest test.
function(quelmar_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;LABELS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quelmar_test_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${QUELMAR_TEST_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # One label only: discovered tests get their properties through a list that keeps
  # no inner separators. Tests without a label of their own are "unit".
  set(label unit)
  if(ARG_LABELS)
    set(label ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS ${label}
      ENVIRONMENT QT_QPA_PLATFORM=offscreen)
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
