# One GoogleTest binary for all unit and integration tests; ctest runs each test case
# as its own process so they can run in parallel.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE TAVIK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER TAVIK_TEST_SOURCES EXCLUDE REGEX "/tests/benchmarks/")
list(FILTER TAVIK_TEST_SOURCES EXCLUDE REGEX "/tests/helpers/")
list(SORT TAVIK_TEST_SOURCES)
add_executable(tavik_tests ${TAVIK_TEST_SOURCES})
tavik_link_shared_code(tavik_tests)
target_link_libraries(tavik_tests PRIVATE GTest::gtest)
target_include_directories(tavik_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# Checkout paths reach the tests through a generated header, not the command line, so that
# the same test source compiles to the same cache entry in every checkout (ccache basedir).
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/tests/TestPaths.h CONTENT
"#pragma once
#define TAVIK_VST3_BUNDLE \"${TAVIK_VST3_ARTEFACT}\"
#define TAVIK_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\"
#define TAVIK_BUILD_DIR \"${CMAKE_BINARY_DIR}\"
")
target_include_directories(tavik_tests PRIVATE ${CMAKE_BINARY_DIR}/generated/tests)
# The end-to-end tests load the built bundle.
add_dependencies(tavik_tests TavikSynth_VST3)
gtest_discover_tests(tavik_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 ENVIRONMENT "TAVIK_TEST=1")

# A second process for the tests of users' files (two processes changing the same files);
# the tests find it through a generated header.
add_executable(tavik_file_race_worker ${CMAKE_SOURCE_DIR}/tests/helpers/FileRaceWorker.cpp)
tavik_link_shared_code(tavik_file_race_worker)
add_dependencies(tavik_tests tavik_file_race_worker)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/tests/FileRaceWorkerPath.h CONTENT
"#pragma once
#define TAVIK_FILE_RACE_WORKER \"$<TARGET_FILE:tavik_file_race_worker>\"
")

# Benchmarks: built with the tests, run by hand (tools/bench.sh), never by ctest.
find_package(benchmark QUIET)
file(GLOB_RECURSE TAVIK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/benchmarks/*.cpp)
if(benchmark_FOUND AND TAVIK_BENCH_SOURCES)
    list(SORT TAVIK_BENCH_SOURCES)
    add_executable(tavik_bench ${TAVIK_BENCH_SOURCES})
    tavik_link_shared_code(tavik_bench)
    target_link_libraries(tavik_bench PRIVATE benchmark::benchmark)
    target_include_directories(tavik_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()

# The editors' timers in a real window: run under a virtual X display.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
    add_test(NAME EditorTimersInAWindow.UnderXvfb
        COMMAND ${XVFB_RUN} -a $<TARGET_FILE:tavik_tests> --gtest_filter=EditorTimersInAWindow.*)
    set_tests_properties(EditorTimersInAWindow.UnderXvfb PROPERTIES TIMEOUT 120 ENVIRONMENT "TAVIK_TEST=1")
endif()
