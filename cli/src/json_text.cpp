#include "cli/json_text.h"

#include "json/value.h"

namespace cli {

// The reader's own writer escapes exactly what JSON requires; the files the tool writes use it
// too, so that what they write always reads back the same.
void append_json_string_content(std::string& out, std::string_view text) {
  std::string quoted;
  json::append_quoted(quoted, text);
  out.append(quoted, 1, quoted.size() - 2);
}

std::string json_string(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

}  // namespace cli
