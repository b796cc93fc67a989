#pragma once
// Reads one document as a kind of the reference tables ("value", "as u32", ...) and returns
// "OK <dump>" or "ERR <message with position>".
#include <string>
#include <string_view>

namespace json::probing {

std::string probe(std::string_view kind, std::string_view input);

// One row of a table: the kind read, the document, "OK <dump>" or "ERR <text>".
struct Case {
  std::string_view kind;
  std::string_view input;
  std::string_view expected;
};

}  // namespace json::probing

#define EXPECT_CASES(cases)                                                          \
  for (const ::json::probing::Case& c : cases) {                                     \
    EXPECT_EQ(::json::probing::probe(c.kind, c.input), c.expected)                   \
        << c.kind << " reading: " << ::testing::PrintToString(std::string(c.input)); \
  }
