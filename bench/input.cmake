# Replaying a long input script.
rope_bench(NAME bench_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_bench.cpp DEPS engine_input)
