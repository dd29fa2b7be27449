# xcb comes with Qt's X11 development files (qt6-base-dev → libx11-dev → libxcb1-dev).
find_library(QUELMAR_XCB_LIBRARY xcb)
if(QUELMAR_XCB_LIBRARY)
  quelmar_bench(scanner_start_bench SOURCES scanner_start_bench.cpp demoini.cpp pairs.cpp DEPS platform_codepage ${QUELMAR_XCB_LIBRARY})
endif()
if(TARGET scanner_start_bench)
  target_compile_definitions(scanner_start_bench PRIVATE
    QUELMAR_BENCH_PROGRAMS_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    QUELMAR_BENCH_DEMO_INI="${CMAKE_SOURCE_DIR}/scripts/demo/ombrel.ini"
    QUELMAR_BENCH_WITH_DISPLAY="${CMAKE_SOURCE_DIR}/scripts/with-display")
  add_dependencies(scanner_start_bench scanner standin)
endif()
