#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "emit/css.h"
#include "json/value.h"

namespace emit {

// The axis a mode document belongs to. The default mode's scope also applies on :root.
enum class ModeAxis { Theme, Density };

// "data-theme" or "data-density".
std::string_view axis_attribute(ModeAxis axis);
// "light" or "comfortable".
std::string_view default_mode(ModeAxis axis);

// [attribute="mode"], the mode unescaped; ":root" first for the axis's default mode.
std::vector<std::string> scope_selectors(ModeAxis axis, std::string_view mode);

// One scope per mode found in the documents, aliases linked: a mode's tokens of every document
// in document order; the default mode first, then the others in byte order of their names.
std::vector<Scope> axis_scopes(ModeAxis axis, const std::vector<json::Value>& documents);

}  // namespace emit
