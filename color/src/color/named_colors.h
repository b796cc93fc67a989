#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::color {

// The named colours of CSS Color 4 as 0xRRGGBB; `name` must be lowercase.
std::optional<std::uint32_t> named_color(std::string_view name);

}  // namespace morvane::color
