# embed_files(<target> NAMESPACE <ns> BASE <dir> FILES <file>...)
#
# Turns data files into a generated C++ source so that they are edited as files and built in
# unchanged. The generated header declares
#   namespace <ns> { struct EmbeddedFile { std::string_view path; std::string_view bytes; };
#                    extern const EmbeddedFile files[]; extern const std::size_t file_count;
#                    const EmbeddedFile* find(std::string_view path); }
# with paths relative to BASE, in the order given; find gives the file of one path or nullptr.
function(embed_files target)
  cmake_parse_arguments(EMB "" "NAMESPACE;BASE;HEADER" "FILES" ${ARGN})
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}")
  set(out_cpp "${out_dir}/${target}.cpp")
  set(out_h "${out_dir}/${EMB_HEADER}")
  set(abs_files)
  foreach(f ${EMB_FILES})
    list(APPEND abs_files "${EMB_BASE}/${f}")
  endforeach()
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_h}"
    COMMAND ${CMAKE_COMMAND} -DOUT_CPP=${out_cpp} -DOUT_H=${out_h} -DNAMESPACE=${EMB_NAMESPACE}
            -DHEADER=${EMB_HEADER} -DBASE=${EMB_BASE} "-DFILES=${EMB_FILES}"
            -P "${CMAKE_SOURCE_DIR}/cmake/embed_script.cmake"
    DEPENDS ${abs_files} "${CMAKE_SOURCE_DIR}/cmake/embed_script.cmake"
    COMMENT "Embedding data files into ${target}"
    VERBATIM)
  add_library(${target} STATIC "${out_cpp}")
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}")
endfunction()
