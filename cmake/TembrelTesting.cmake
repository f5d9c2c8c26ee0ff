# Every test runs through this helper: one GoogleTest executable per folder,
# each test registered with CTest with a time-out. The executables themselves
# choose SDL's headless drivers before anything starts (tests/support), and
# know where the real binary and the sources are from compile definitions.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TEMBREL_TEST_TIMEOUT 120)

function(tembrel_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tembrel_library)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TEMBREL_TEST_VIDEO_DRIVER="dummy"
    TEMBREL_TEST_AUDIO_DRIVER="dummy"
    TEMBREL_BINARY="$<TARGET_FILE:tembrel>"
    TEMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # GCC 12 at -O3 warns wrongly about overlapping copies when a literal is
  # joined to a std::string (its bug 105329); the tests build texts that way.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
  add_dependencies(${name} tembrel)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${TEMBREL_TEST_TIMEOUT})
endfunction()

# A program that runs over stored inputs (a fuzzing harness's replay) as one
# test, with the same time-out; it fails when the program does.
function(tembrel_add_replay_test name target)
  add_test(NAME ${name} COMMAND ${target} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${TEMBREL_TEST_TIMEOUT})
endfunction()
