# One GoogleTest binary for all unit and integration tests; ctest runs each test case
# as its own process so they can run in parallel.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE TAVIK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER TAVIK_TEST_SOURCES EXCLUDE REGEX "/tests/benchmarks/")
list(SORT TAVIK_TEST_SOURCES)
add_executable(tavik_tests ${TAVIK_TEST_SOURCES})
tavik_link_shared_code(tavik_tests)
target_link_libraries(tavik_tests PRIVATE GTest::gtest)
target_include_directories(tavik_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(tavik_tests PRIVATE
    TAVIK_VST3_BUNDLE="${TAVIK_VST3_ARTEFACT}"
    TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The end-to-end tests load the built bundle.
add_dependencies(tavik_tests TavikSynth_VST3)
gtest_discover_tests(tavik_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 ENVIRONMENT "TAVIK_TEST=1")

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
