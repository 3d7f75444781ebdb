rope_bench(NAME bench_castle SOURCES ${CMAKE_CURRENT_LIST_DIR}/castle_bench.cpp DEPS game rope_app PkgConfig::BULLET)
target_compile_definitions(bench_castle PRIVATE ROPE_DATA_DIR="${ROPE_DATA_DIR}")
