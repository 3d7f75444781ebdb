rope_bench(NAME bench_rope SOURCES ${CMAKE_CURRENT_LIST_DIR}/rope_bench.cpp DEPS game)
