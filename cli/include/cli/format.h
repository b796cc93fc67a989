#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace cli {

// The stylesheet format: which component stylesheets add copies, whether it offers the
// Tailwind wiring, and which writer tokens and theme use.
enum class Format { Css, Scss, Tailwind };

constexpr std::array<Format, 3> kFormats = {Format::Css, Format::Scss, Format::Tailwind};

constexpr std::string_view format_name(Format f) {
  switch (f) {
    case Format::Css: return "css";
    case Format::Scss: return "scss";
    case Format::Tailwind: return "tailwind";
  }
  return "css";
}

// The format of exactly this name, as the command line and tessaril.json spell it.
constexpr std::optional<Format> format_named(std::string_view name) {
  for (Format f : kFormats) {
    if (format_name(f) == name) return f;
  }
  return std::nullopt;
}

}  // namespace cli
