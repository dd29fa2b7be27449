quelmar_bench(viewer_bench SOURCES viewer_bench.cpp dispatcharchive.cpp barework.cpp pairs.cpp
  DEPS viewer_mainwindow adapter_declarations platform_report platform_ui SQLite::SQLite3 Qt6::Widgets)
if(TARGET viewer_bench)
  # The home folders copy the "Types" tables that the build makes; the viewer finds
  # its archiver among the programs.
  target_compile_definitions(viewer_bench PRIVATE
    QUELMAR_BENCH_TYPES_DIR="${CMAKE_BINARY_DIR}/Types"
    QUELMAR_BENCH_PROGRAMS_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(viewer_bench types_tables winrar)
endif()
