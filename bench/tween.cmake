# The tween engine against tweeny (a benchmark-only peer; header-only, from libtweeny-dev).
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h)
if(NOT TWEENY_INCLUDE_DIR)
  message(FATAL_ERROR "bench_tween needs tweeny's headers (libtweeny-dev)")
endif()
rope_bench(NAME bench_tween SOURCES ${CMAKE_CURRENT_LIST_DIR}/tween_bench.cpp DEPS engine_tween)
target_include_directories(bench_tween SYSTEM PRIVATE "${TWEENY_INCLUDE_DIR}")
