#pragma once
#include <string_view>

namespace cli {

// The stylesheet format: which component stylesheets add copies, whether it offers the
// Tailwind wiring, and which writer tokens and theme use.
enum class Format { Css, Scss, Tailwind };

constexpr std::string_view format_name(Format f) {
  switch (f) {
    case Format::Css: return "css";
    case Format::Scss: return "scss";
    case Format::Tailwind: return "tailwind";
  }
  return "css";
}

}  // namespace cli
