#include "cli/json_text.h"

#include "json/value.h"

namespace cli {

// The reader's own writer escapes exactly what JSON requires; the files the tool writes use it
// too, so that what they write always reads back the same.
std::string json_string(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

std::string json_block(char open, char close, const std::vector<std::string>& items) {
  std::string out(1, open);
  if (items.empty()) return out + close;
  out += '\n';
  const char* separator = "";
  for (const std::string& item : items) {
    out += separator;
    out += item;
    separator = ",\n";
  }
  out += "\n  ";
  out += close;
  return out;
}

}  // namespace cli
