# One test executable per area, registered test by test so ctest can run them in parallel.
#   orv_add_test_executable(<name> SOURCES <files...> LIBS <targets...>)
function(orv_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    # A test that hangs fails on its own instead of holding the whole run.
    PROPERTIES LABELS ${name} TIMEOUT 300
               ENVIRONMENT "ORV_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORV_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
