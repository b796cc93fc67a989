#pragma once
#include <string_view>

namespace emit {

// The stylesheet format, shared by the copied component styles and the token writers.
enum class Format { Css, Scss, Tailwind };

constexpr std::string_view format_name(Format f) {
  switch (f) {
    case Format::Css: return "css";
    case Format::Scss: return "scss";
    case Format::Tailwind: return "tailwind";
  }
  return "css";
}

}  // namespace emit
