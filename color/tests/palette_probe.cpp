// Prints, for each colour text given, the text, its ten light and its ten dark hex values:
//   <text> TAB <light 50..900 joined by ","> TAB <dark 50..900>
// or <text> TAB ERR when the engine rejects it. For comparing the engine colour by colour.
#include <iostream>
#include <string>

#include "morvane/api/generate.h"

namespace {

std::string joined_hexes(const morvane::palette::Palette& palette) {
  std::string out;
  for (const auto& swatch : palette.swatches) {
    if (!out.empty()) out += ',';
    out += swatch.hex;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string text = argv[i];
    const auto set = morvane::api::generate_brand_pair(morvane::color::ColorInput::Css{text});
    if (set) {
      std::cout << text << '\t' << joined_hexes(set->light) << '\t' << joined_hexes(set->dark) << '\n';
    } else {
      std::cout << text << "\tERR\n";
    }
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
