# The frame-budget table: the shipped game, the castle and the plain peers in one program.
rope_bench(NAME bench_budget SOURCES ${CMAKE_CURRENT_LIST_DIR}/budget_bench.cpp DEPS game rope_app engine_render PkgConfig::BULLET)
target_compile_definitions(bench_budget PRIVATE ROPE_DATA_DIR="${ROPE_DATA_DIR}")
