rope_bench(NAME bench_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp DEPS engine_render)
