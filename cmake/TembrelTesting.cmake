# Every test runs through this helper: one GoogleTest executable per folder,
# each test registered with CTest under the headless drivers and a time-out.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TEMBREL_TEST_TIMEOUT 120)
set(TEMBREL_TEST_ENVIRONMENT
    "SDL_VIDEODRIVER=dummy"
    "SDL_AUDIODRIVER=dummy"
    "TEMBREL_BINARY=$<TARGET_FILE:tembrel>"
    "TEMBREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

function(tembrel_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${TEMBREL_TEST_TIMEOUT} ENVIRONMENT "${TEMBREL_TEST_ENVIRONMENT}")
endfunction()
