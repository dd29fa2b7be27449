# Not a Google Benchmark: the road runs in the packet buffer's test harness, whose
# fixture starts and ends the programs. Built with the tests, run by scripts/bench.
if(BUILD_TESTING)
  add_executable(callingin_bench callingin_bench.cpp)
  target_link_libraries(callingin_bench PRIVATE packetbuf_road_support adapter_declarations quelmar_test_main
                        GTest::gtest SQLite::SQLite3)
  set_target_properties(callingin_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
