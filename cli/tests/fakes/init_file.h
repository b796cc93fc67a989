#pragma once
#include <string>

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

}  // namespace fakes
