#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fakes {

// The tessaril.json that init writes with every setting at its default.
inline const std::string kDefaultInitFile =
    "{\n"
    "  \"$schema\": \"https://tessaril.dev/schema/tessaril.json\",\n"
    "  \"version\": 1,\n"
    "  \"framework\": \"react\",\n"
    "  \"styles\": { \"enabled\": true, \"format\": \"css\", \"path\": \"src/styles/tessaril\" },\n"
    "  \"tokens\": { \"format\": \"css\", \"path\": \"src/styles/tessaril/tokens.css\" },\n"
    "  \"theme\": { \"brand\": \"#0a7755\" },\n"
    "  \"aliases\": {},\n"
    "  \"registry\": { \"version\": \"0.1.0\" }\n"
    "}\n";

// kDefaultInitFile with the first `from` replaced by `to`; fails the test when there is no `from`.
inline std::string init_file_with(std::string_view from, std::string_view to) {
  std::string text = kDefaultInitFile;
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the default tessaril.json holds no " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

}  // namespace fakes
