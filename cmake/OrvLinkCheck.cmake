# Link checks: every library is linked whole (each of its objects, used or not) into a small program with nothing
# but the library's declared dependencies. A library that reaches a symbol of a library it does not declare (one
# above it) fails the build; the program then runs as the test LinkCheck.<library>, which also starts and ends
# every static object of the library.
#   orv_add_link_checks()  -- after every area has been added

function(_orv_collect_libraries directory result)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _orv_collect_libraries(${subdirectory} below)
    list(APPEND found ${below})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(orv_add_link_checks)
  _orv_collect_libraries(${CMAKE_SOURCE_DIR} libraries)
  foreach(library IN LISTS libraries)
    set(probe link_check_${library})
    add_executable(${probe} ${CMAKE_SOURCE_DIR}/cmake/LinkCheckMain.cpp)
    target_link_libraries(${probe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    set_target_properties(${probe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-checks)
    add_test(NAME LinkCheck.${library} COMMAND ${probe})
    set_tests_properties(LinkCheck.${library} PROPERTIES TIMEOUT 60)
  endforeach()
endfunction()
