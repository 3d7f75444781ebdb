rope_bench(NAME bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp DEPS rope_app)
target_compile_definitions(bench_game PRIVATE ROPE_DATA_DIR="${ROPE_DATA_DIR}")
