rope_bench(NAME bench_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp DEPS engine_core)
