#pragma once
#include <string>
#include <string_view>

namespace wiring {

// Two lines for a Tailwind entry stylesheet: the dark variant follows data-theme="dark", and a
// tessaril layer sits between Tailwind's components and utilities. No line feed at the end.
inline constexpr std::string_view kSnippet =
    "@custom-variant dark (&:where([data-theme=\"dark\"], [data-theme=\"dark\"] *));\n"
    "@layer theme, base, components, tessaril, utilities;";

// Whether the stylesheet already has the wiring: it mentions both the dark variant and tessaril,
// wherever and in whatever form.
bool contains_wiring(std::string_view stylesheet);

// The snippet at the very top, an empty line, then the old text unchanged.
std::string patch(std::string_view stylesheet);

}  // namespace wiring
