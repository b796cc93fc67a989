#include "cli/json_text.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(JsonText, EscapesOnlyWhatJsonRequires) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain/path", "\"plain/path\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {std::string("a\nb\tc\rd\be\ff\x01g\x1f"), "\"a\\nb\\tc\\rd\\be\\ff\\u0001g\\u001f\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"gr\xC3\xBC\xC3\x9F \xE2\x80\x94 \x7F", "\"gr\xC3\xBC\xC3\x9F \xE2\x80\x94 \x7F\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.in), c.out);
}

}  // namespace
}  // namespace cli
