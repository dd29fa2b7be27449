find_package(Qt6 REQUIRED COMPONENTS Test)
quelmar_bench(operator_bench SOURCES operator_bench.cpp dispatcharchive.cpp pairs.cpp
  DEPS viewer_mainwindow adapter_declarations platform_ui Qt6::Test Qt6::Widgets)
if(TARGET operator_bench)
  # As viewer_bench's archive; without a display the bench runs itself again on a
  # private one.
  target_compile_definitions(operator_bench PRIVATE
    QUELMAR_BENCH_TYPES_DIR="${CMAKE_BINARY_DIR}/Types"
    QUELMAR_BENCH_PROGRAMS_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    QUELMAR_BENCH_WITH_DISPLAY="${CMAKE_SOURCE_DIR}/scripts/with-display")
  add_dependencies(operator_bench types_tables winrar)
endif()
