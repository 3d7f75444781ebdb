rope_bench(NAME bench_jobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/jobs_bench.cpp DEPS engine_jobs)
