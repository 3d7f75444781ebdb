rope_bench(NAME bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp DEPS engine_physics PkgConfig::BULLET)
