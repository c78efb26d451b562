# One GoogleTest binary for all unit and integration tests; ctest runs each test case
# as its own process so they can run in parallel.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE TAVIK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER TAVIK_TEST_SOURCES EXCLUDE REGEX "/tests/benchmarks/")
list(FILTER TAVIK_TEST_SOURCES EXCLUDE REGEX "/tests/helpers/")
list(SORT TAVIK_TEST_SOURCES)
if(TAVIK_SANITIZER STREQUAL "thread")
    # The ThreadSanitizer flavour runs only the stress tests (ctest -R Stress): it builds the
    # files that hold one, and the support files that hold no test.
    set(stress_sources)
    foreach(source IN LISTS TAVIK_TEST_SOURCES)
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(STRINGS ${source} tests REGEX "^[ \t]*TEST(_F|_P)?[ \t]*\\(")
        list(FILTER tests INCLUDE REGEX "Stress")
        file(STRINGS ${source} any_test REGEX "^[ \t]*TEST(_F|_P)?[ \t]*\\(")
        if(tests OR NOT any_test)
            list(APPEND stress_sources ${source})
        endif()
    endforeach()
    set(TAVIK_TEST_SOURCES ${stress_sources})
endif()
add_executable(tavik_tests ${TAVIK_TEST_SOURCES})
tavik_link_shared_code(tavik_tests)
target_link_libraries(tavik_tests PRIVATE GTest::gtest)
target_include_directories(tavik_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_precompile_headers(tavik_tests PRIVATE <gtest/gtest.h> ${TAVIK_JUCE_HEADERS})
set_target_properties(tavik_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
# A test that includes JUCE's X declarations is compiled on its own: they come with the module's
# header (which the precompiled one holds without them), and with the X headers, whose macros
# (None, Status...) would reach the other files of a batch.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/shell/editor/HostWindowsGoneTest.cpp
                            ${CMAKE_SOURCE_DIR}/tests/shell/editor/XEventsReadAheadTest.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
# In a batch each test file is an included file, and GCC would warn that a test's fixture in
# the file's anonymous namespace has "internal linkage in a header".
target_compile_options(tavik_tests PRIVATE -Wno-subobject-linkage)
# The tests' own files need no more than light optimisation (the shared code they test keeps
# its flavour's); the unoptimised Debug flavour stays as it is.
# (The option comes through a library linked after the shared code, so that it follows the
# shared code's own -O3 on the command line.)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_library(tavik_light_optimisation INTERFACE)
    target_compile_options(tavik_light_optimisation INTERFACE -O1)
    target_link_libraries(tavik_tests PRIVATE tavik_light_optimisation)
endif()
# Checkout paths reach the tests through a generated header, not the command line, so that
# the same test source compiles to the same cache entry in every checkout (ccache basedir).
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/tests/TestPaths.h CONTENT
"#pragma once
#define TAVIK_VST3_BUNDLE \"${TAVIK_VST3_ARTEFACT}\"
#define TAVIK_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\"
#define TAVIK_BUILD_DIR \"${CMAKE_BINARY_DIR}\"
")
target_include_directories(tavik_tests PRIVATE ${CMAKE_BINARY_DIR}/generated/tests)
# The bundle is built with the tests in the release flavour, whose host tool checks load it;
# the sanitizer flavours build only the test binary.
if(NOT TAVIK_SANITIZER)
    add_dependencies(tavik_tests TavikSynth_VST3)
endif()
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

# Benchmarks: run by hand (tools/bench.sh builds them), never by ctest, so no flavour builds
# them by default.
find_package(benchmark QUIET)
file(GLOB_RECURSE TAVIK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/benchmarks/*.cpp)
if(benchmark_FOUND AND TAVIK_BENCH_SOURCES)
    list(SORT TAVIK_BENCH_SOURCES)
    add_executable(tavik_bench EXCLUDE_FROM_ALL ${TAVIK_BENCH_SOURCES})
    tavik_link_shared_code(tavik_bench)
    target_link_libraries(tavik_bench PRIVATE benchmark::benchmark)
    target_include_directories(tavik_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()

# The tests in a real window (suites named ...InAWindow) run under a virtual X display. Without
# a display they skip, so here a skip, or a filter that finds no test, is a failure; without
# xvfb-run the test is there all the same and fails saying why.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
    add_test(NAME TestsInAWindow.UnderXvfb
        COMMAND ${XVFB_RUN} -a $<TARGET_FILE:tavik_tests> --gtest_filter=*InAWindow.*)
else()
    add_test(NAME TestsInAWindow.UnderXvfb
        COMMAND sh -c "echo 'xvfb-run was not found when configuring, so the tests in a real window cannot run: install xvfb (tools/setup.sh) and configure again.' >&2; exit 1")
endif()
set_tests_properties(TestsInAWindow.UnderXvfb PROPERTIES TIMEOUT 120 ENVIRONMENT "TAVIK_TEST=1"
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\] 0 tests from")

# JUCE's patches apply exactly or the configure stops: checked on scratch configures of a tiny
# project (nothing is compiled, so the sanitizer flavours skip it).
add_test(NAME JucePatches.StopTheConfigureUnlessAppliedExactly
    COMMAND ${CMAKE_COMMAND} -DTAVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DJUCE_MODULES_DIR=${JUCE_MODULES_DIR}
            -DJUCE_VERSION=${JUCE_VERSION} -DGENERATOR=${CMAKE_GENERATOR} -DWORK_DIR=${CMAKE_BINARY_DIR}/juce_patches_test
            -P ${CMAKE_SOURCE_DIR}/tests/cmake/JucePatchesTest.cmake)
set_tests_properties(JucePatches.StopTheConfigureUnlessAppliedExactly PROPERTIES TIMEOUT 120 LABELS no_asan)
