// Build step: writes the token stylesheets of the built-in documents, one file per format, into
// the folder given, for the build to carry in the tool. They depend on nothing else, so the tool
// need not parse and resolve the documents on every run.
//
//   token_stylesheets FOLDER
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "emit/documents.h"
#include "emit/pipeline.h"

namespace {

bool write_file(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: token_stylesheets FOLDER\n");
    return 2;
  }
  const emit::TokenSources sources = emit::builtin_sources();
  const struct {
    const char* name;
    std::string text;
  } stylesheets[] = {
      {"tokens.css", emit::emit_tokens_css(sources)},
      {"tokens.scss", emit::emit_tokens_scss(sources)},
      {"tokens.tailwind.css", emit::emit_tailwind_tokens(sources)},
  };
  for (const auto& s : stylesheets) {
    const std::string path = std::string(argv[1]) + "/" + s.name;
    if (!write_file(path, s.text)) {
      std::fprintf(stderr, "token_stylesheets: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
