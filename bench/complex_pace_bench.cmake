quelmar_bench(complex_pace_bench SOURCES complex_pace_bench.cpp demoini.cpp pairs.cpp
  DEPS common common_scan platform_codepage platform_profile platform_winmsg SQLite::SQLite3)
if(TARGET complex_pace_bench)
  # The real programs of the road, on a demo workspace; without a display the bench
  # runs itself again on a private one.
  target_compile_definitions(complex_pace_bench PRIVATE
    QUELMAR_BENCH_PROGRAMS_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    QUELMAR_BENCH_TYPES_DIR="${CMAKE_BINARY_DIR}/Types"
    QUELMAR_BENCH_DEMO_INI="${CMAKE_SOURCE_DIR}/scripts/demo/ombrel.ini"
    QUELMAR_BENCH_WITH_DISPLAY="${CMAKE_SOURCE_DIR}/scripts/with-display")
  add_dependencies(complex_pace_bench scanner kalmet halvorn trebusk deviceemu types_tables)
endif()
