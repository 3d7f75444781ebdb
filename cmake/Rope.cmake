# Shared build settings and the small helpers every module's CMakeLists.txt uses.

# The source tree's root, also when a separate project (the fuzzer's) includes this file.
get_filename_component(ROPE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(rope_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ROPE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ROPE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# rope_module(NAME engine_core SOURCES a.cpp b.cpp DEPS other_lib)
function(rope_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC "${ROPE_ROOT}")
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  rope_warnings(${M_NAME})
endfunction()

# rope_test(NAME core_tests LABEL core SOURCES a_test.cpp DEPS engine_core)
# Tests run with the project root as working directory so data/ and tests/fixtures resolve.
function(rope_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main rope_test_support)
  rope_warnings(${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    # Mesa's shader-cache thread can still be starting when a short GL test exits, which the
    # leak checker trips over; tests do not need the cache.
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true"
    DISCOVERY_TIMEOUT 60)
endfunction()

# rope_bench(NAME bench_frame SOURCES frame_bench.cpp DEPS engine_core)
function(rope_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
  rope_warnings(${B_NAME})
  set_property(GLOBAL APPEND PROPERTY ROPE_BENCHES ${B_NAME})
endfunction()

# Adds every folder below DIR that has a CMakeLists.txt (one level or two).
function(rope_add_subfolders dir)
  file(GLOB_RECURSE lists RELATIVE "${dir}" "${dir}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(sub "${l}" DIRECTORY)
    add_subdirectory("${dir}/${sub}")
  endforeach()
endfunction()
