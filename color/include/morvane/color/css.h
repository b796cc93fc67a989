#pragma once
// The CSS colour parser: CSS Color 4 colour text to gamma-encoded sRGB components.
#include <optional>
#include <string_view>

#include "morvane/color/space.h"

namespace morvane::color::css {

// The colour's red, green and blue (alpha is read and dropped), or nothing when the text is
// not a colour or its components are not finite.
std::optional<Rgb> parse(std::string_view text);

}  // namespace morvane::color::css
