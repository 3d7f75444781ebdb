# The game frame needs the game's components and its data folder.
rope_bench(NAME bench_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp DEPS engine_render rope_app)
target_compile_definitions(bench_render PRIVATE ROPE_DATA_DIR="${ROPE_DATA_DIR}")
