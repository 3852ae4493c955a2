# One static library per subsystem folder; every .cpp in the folder belongs to it,
# so adding a unit never means editing a CMake list.
function(vx_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(vx_${name} STATIC ${sources})
  target_include_directories(vx_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vx_${name} PUBLIC ${ARG_DEPENDS} Threads::Threads)
endfunction()

# Every test fails after this many seconds, so a hang ends a run within
# minutes; a test is expected to take a second or so, but the typed-ahead
# pty tests start 200 programs each and take one to two minutes under the
# sanitizers when the tests run side by side.
set(VX_TEST_TIMEOUT 300 CACHE STRING "Seconds before a hung test is stopped")

# Tests of one folder: <folder>_tests from *_test.cpp, and <folder>_thread_tests
# from *_threads_test.cpp, labelled "threads" for the ThreadSanitizer pass.
function(vx_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB threaded CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_threads_test.cpp)
  set(plain ${all})
  if(threaded)
    list(REMOVE_ITEM plain ${threaded})
  endif()
  if(plain)
    add_executable(${name}_tests ${plain})
    target_link_libraries(${name}_tests PRIVATE ${ARG_DEPENDS} vx_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name} TIMEOUT ${VX_TEST_TIMEOUT})
  endif()
  if(threaded)
    add_executable(${name}_thread_tests ${threaded})
    target_link_libraries(${name}_thread_tests PRIVATE ${ARG_DEPENDS} vx_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_thread_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS threads TIMEOUT ${VX_TEST_TIMEOUT})
    add_dependencies(thread_tests ${name}_thread_tests)
  endif()
endfunction()

# The stand-in work modes that tests and benchmarks hand to a center in place
# of the real ones; made once, by whichever of the two asks first.
function(vx_stand_in_library)
  if(NOT TARGET vx_test_stand_ins)
    add_library(vx_test_stand_ins STATIC ${PROJECT_SOURCE_DIR}/tests/support/stand_in_modes.cpp)
    target_include_directories(vx_test_stand_ins PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(vx_test_stand_ins PUBLIC vx_center)
  endif()
endfunction()
