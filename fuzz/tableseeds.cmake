# Real table files and month archives that the table and archive fuzzers start from
# (tableseeds.h).
if(QUELMAR_FUZZ OR BUILD_TESTING)
  quelmar_library(fuzz_table_seeds SOURCES tableseeds.cpp DEPS adapter_declarations platform_archive platform_tables
    Qt6::Core)
endif()
