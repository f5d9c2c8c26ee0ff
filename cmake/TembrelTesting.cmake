# Every test runs through these helpers: one GoogleTest executable per folder,
# each test registered with CTest with a time-out, all of them linked with one
# support library of shared fixtures. The support library chooses SDL's
# headless drivers before anything starts, and every test source knows where
# the real binary and the sources are from compile definitions.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TEMBREL_TEST_TIMEOUT 120)

# What every test source compiles with: the repository and tests/ as include
# roots, the headless drivers, the binary and the sources.
function(tembrel_test_compile_settings target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TEMBREL_TEST_VIDEO_DRIVER="dummy"
    TEMBREL_TEST_AUDIO_DRIVER="dummy"
    TEMBREL_BINARY="$<TARGET_FILE:tembrel>"
    TEMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # GCC 12 at -O3 warns wrongly about overlapping copies when a literal is
  # joined to a std::string (its bug 105329); the tests build texts that way.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# The shared fixtures of tests/support, compiled once. An object library, so
# that every suite links all of its objects: the headless drivers and the
# environment check register themselves, and nothing calls them by name. It
# stands on the platform alone; a suite adds the part of the program it tests.
function(tembrel_add_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(tembrel_test_support OBJECT ${sources})
  tembrel_test_compile_settings(tembrel_test_support)
  # The PNG reader reads the program's pictures through libpng.
  find_package(PNG REQUIRED)
  target_link_libraries(tembrel_test_support PUBLIC tembrel_platform GTest::gtest PNG::PNG)
endfunction()

# The suite of one folder of tests/ (tembrel_tests_FOLDER), from the folder's
# .cpp files, linked with the support library and LIBRARIES: the part of the
# program its tests stand on, and what else they speak to.
function(tembrel_add_test_suite folder)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(name tembrel_tests_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  add_executable(${name} ${sources})
  tembrel_test_compile_settings(${name})
  target_link_libraries(${name} PRIVATE tembrel_test_support ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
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
