# Run with cmake -P by embed_files(): writes the header and the source holding the files' bytes.
get_filename_component(header_dir "${OUT_H}" DIRECTORY)
file(MAKE_DIRECTORY "${header_dir}")
string(REPLACE "::" "_" guard "${NAMESPACE}")
file(WRITE "${OUT_H}.tmp"
"#pragma once
// Generated from data files by cmake/embed_script.cmake; edit the data files instead.
#include <cstddef>
#include <string_view>

namespace ${NAMESPACE} {
struct EmbeddedFile {
  std::string_view path;
  std::string_view bytes;
};
extern const EmbeddedFile files[];
extern const std::size_t file_count;

// The file with exactly this path, or nullptr.
inline const EmbeddedFile* find(std::string_view path) {
  for (std::size_t i = 0; i < file_count; ++i) {
    if (files[i].path == path) return &files[i];
  }
  return nullptr;
}
}  // namespace ${NAMESPACE}
")
set(body "// Generated from data files by cmake/embed_script.cmake; edit the data files instead.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n")
set(index 0)
set(table "")
foreach(f ${FILES})
  file(READ "${BASE}/${f}" hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR size "${hex_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chars "${hex}")
  string(APPEND body "// ${f}\nconstexpr char data_${index}[] = {${chars} 0};\n")
  string(APPEND table "    {\"${f}\", std::string_view(data_${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
# constinit: without it g++ fills the table by a static initialiser at every start.
string(APPEND body "}  // namespace\n\nconstinit const EmbeddedFile files[] = {\n${table}};\nconst std::size_t file_count = ${index};\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUT_CPP}.tmp" "${body}")
# Only touch the outputs when their bytes change, so unchanged data rebuilds nothing.
file(COPY_FILE "${OUT_H}.tmp" "${OUT_H}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT_CPP}.tmp" "${OUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT_H}.tmp" "${OUT_CPP}.tmp")
