rope_bench(NAME bench_spline SOURCES ${CMAKE_CURRENT_LIST_DIR}/spline_bench.cpp DEPS engine_spline)
