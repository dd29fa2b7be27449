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

# quelmar_executables_below(<dir> <variable>)
# The executables that <dir> and the folders below it build.
function(quelmar_executables_below dir variable)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    quelmar_executables_below(${folder} below)
    list(APPEND found ${below})
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# How many times longer the tests may take: 1 here; scripts/sanitize sets it for
# the sanitized builds, which run several times slower. It stretches the CTest
# limits below and, through testsupport/timelimit.h, the limits inside the tests.
set(QUELMAR_TEST_TIME_FACTOR 1 CACHE STRING "Factor on the time limits of the tests")

# quelmar_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <label>]
#              [TIMEOUT <seconds>] [PREFIX <text>] [XVFB] [FONT_MACHINES <filter>]
#              [OWN_SERVER])
# A GoogleTest executable; every test case becomes a CTest test. Its main() is
# testsupport/test_main.cpp; GUI tests take their QApplication from
# testsupport/application.h (link quelmar_test_app). XVFB runs the tests on a real
# X display (scripts/with-display), for screenshots. FONT_MACHINES runs the tests
# that match a GoogleTest filter again under each fontconfig setting of
# testsupport/fontconfig/ (CTest names "<setting>.<test>"): what they show must not
# depend on the faces a machine happens to prefer.
# The tests of a program labelled "server" share one PostgreSQL cluster, which a
# CTest fixture starts before them and stops after them (each test process works in
# a database of its own: platform/tables/tests/testserver.h); OWN_SERVER gives each
# test a cluster of its own, for tests about the cluster itself.
function(quelmar_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "XVFB;OWN_SERVER" "TIMEOUT;LABELS;PREFIX;FONT_MACHINES" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_XVFB)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/with-display)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quelmar_test_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${QUELMAR_TEST_DIR})
  # A test's own code runs once a run: lightly optimised it compiles in about two
  # thirds of the processor time. What it tests is built as the programs have it.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${QUELMAR_TEST_TIME_FACTOR}")
  math(EXPR discovery_timeout "30 * ${QUELMAR_TEST_TIME_FACTOR}")
  # One label only: discovered tests get their properties through a list that keeps
  # no inner separators, so that each property has one value and the environment
  # beyond the platform comes as one modification. Tests without a label of their
  # own are "unit".
  set(label unit)
  if(ARG_LABELS)
    set(label ${ARG_LABELS})
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT} LABELS ${label} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(label STREQUAL "server" AND NOT ARG_OWN_SERVER)
    set(cluster ${CMAKE_BINARY_DIR}/test-server/${name})
    add_test(NAME ${name}.StartServer COMMAND testserver start ${cluster})
    add_test(NAME ${name}.StopServer COMMAND testserver stop ${cluster})
    set_tests_properties(${name}.StartServer PROPERTIES FIXTURES_SETUP ${name}.server LABELS server)
    set_tests_properties(${name}.StopServer PROPERTIES FIXTURES_CLEANUP ${name}.server LABELS server)
    add_dependencies(${name} testserver)
    list(APPEND properties FIXTURES_REQUIRED ${name}.server ENVIRONMENT_MODIFICATION QUELMAR_TEST_SERVER=set:${cluster})
  endif()
  # PREFIX tells apart the CTest names of tests built twice from the same sources.
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES ${properties})
  if(ARG_FONT_MACHINES)
    file(GLOB machines CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/testsupport/fontconfig/*.conf)
    foreach(machine IN LISTS machines)
      get_filename_component(setting ${machine} NAME_WE)
      gtest_discover_tests(${name}
        TEST_PREFIX "${setting}.${ARG_PREFIX}"
        TEST_FILTER "${ARG_FONT_MACHINES}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT ${discovery_timeout}
        PROPERTIES
          TIMEOUT ${ARG_TIMEOUT}
          LABELS ${label}
          ENVIRONMENT QT_QPA_PLATFORM=offscreen
          ENVIRONMENT_MODIFICATION FONTCONFIG_FILE=set:${machine})
    endforeach()
  endif()
endfunction()

# quelmar_bench(<name> SOURCES <files...> [DEPS <targets...>])
# A Google Benchmark executable in build/bench; each prints its ratio against a
# baseline measured in the same run.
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

# quelmar_fuzz(<name> SOURCES <files...> [DEPS <targets...>] [SEEDS <files or folders...>])
# A libFuzzer target in the clang build of scripts/fuzz. The normal build makes it a
# replay program (fuzz/replay.cpp) of its seed inputs: those it writes as it starts
# and SEEDS, paths from the top of the tree; the test FuzzSeedsReplay.<name> runs it.
function(quelmar_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  if(QUELMAR_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    return()
  endif()
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::Core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUELMAR_TEST_DIR})
  list(TRANSFORM ARG_SEEDS PREPEND ${CMAKE_SOURCE_DIR}/)
  add_test(NAME FuzzSeedsReplay.${name} COMMAND ${name} ${ARG_SEEDS})
  math(EXPR timeout "120 * ${QUELMAR_TEST_TIME_FACTOR}")
  set_tests_properties(FuzzSeedsReplay.${name} PROPERTIES
    TIMEOUT ${timeout} LABELS fuzz ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
