rope_bench(NAME bench_ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp DEPS engine_ui)
target_compile_definitions(bench_ui PRIVATE ROPE_DATA_DIR="${ROPE_DATA_DIR}")
