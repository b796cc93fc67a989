#pragma once
// Checks shared by the record fuzz targets: whatever the input, a failure is an error value
// whose text ends with a position inside the input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/error.h"

namespace record_fuzz {

inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "record fuzz: %s\n", what);
  std::abort();
}

inline void check_error(const json::Error& error, std::string_view input) {
  require(!error.message.empty(), "empty message");
  const std::string suffix =
      " at line " + std::to_string(error.line) + " column " + std::to_string(error.column);
  const std::string text = error.text();
  require(text.size() > suffix.size() && text.ends_with(suffix), "text without its position");
  // The line must exist and the column must stay within it (or at the end of input).
  std::size_t line_start = 0;
  for (std::size_t line = 1; line < error.line; ++line) {
    const std::size_t feed = input.find('\n', line_start);
    require(feed != std::string_view::npos, "line beyond the input");
    line_start = feed + 1;
  }
  require(line_start + error.column <= input.size(), "column beyond the input");
  const std::size_t feed = input.find('\n', line_start);
  require(feed == std::string_view::npos || line_start + error.column <= feed + 1, "column beyond its line");
}

// The record reading and the tool's own parse agree, and a failure carries the reader's text.
template <class Record, class Parsed>
void check_agreement(const json::Result<Record>& record, const Parsed& parsed, std::string_view input) {
  require(record.ok() == parsed.ok(), "parse and record reading disagree");
  if (!record) {
    check_error(record.error(), input);
    require(parsed.error().display() == record.error().text(), "error text changed on the way");
  } else {
    require(*parsed == *record, "parse and record reading read different values");
  }
}

}  // namespace record_fuzz
