# add_fuzz_targets(<library>)
#
# One libFuzzer target per fuzz/*.cpp of the calling folder, named after its file and linked
# with <library>; a new file there is a new target. Nothing outside a TESSARIL_FUZZ build, whose
# root options already instrument every object for the fuzzer.
function(add_fuzz_targets library)
  if(NOT TESSARIL_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp")
  foreach(source ${sources})
    get_filename_component(target "${source}" NAME_WE)
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE ${library})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
