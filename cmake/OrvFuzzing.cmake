# libFuzzer targets, built only in a fuzzing build (ORV_FUZZ=ON with clang, see the top level).
#   orv_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...>)
#   orv_add_seed_writer(<name> SOURCES <files...> LIBS <targets...>)
# A seed writer is a plain program that, given a folder, writes small files made by the project's
# own writers into <folder>/<fuzz target>/, the starting corpus of each target. The list of
# targets and writers goes to fuzz-targets.txt in the build tree for scripts/run-fuzz.sh.
function(orv_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZ_TARGETS ${name})
endfunction()

function(orv_add_seed_writer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY ORV_SEED_WRITERS ${name})
endfunction()

# Called once after every area is added: one target that builds them all, and the list.
function(orv_finish_fuzzing)
  get_property(targets GLOBAL PROPERTY ORV_FUZZ_TARGETS)
  get_property(writers GLOBAL PROPERTY ORV_SEED_WRITERS)
  set(lines "")
  foreach(t IN LISTS writers)
    string(APPEND lines "seeds $<TARGET_FILE:${t}>\n")
  endforeach()
  foreach(t IN LISTS targets)
    string(APPEND lines "fuzz ${t} $<TARGET_FILE:${t}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
  add_custom_target(orv_fuzz DEPENDS ${targets} ${writers})
endfunction()
