// Any bytes as a brand colour: the parser reads finite channels or nothing, in any ASCII
// case; the palettes of a colour it reads are built without breaking an invariant, and a
// colour it does not read comes back as an error holding the bytes unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "morvane/api/generate.h"
#include "morvane/color/css.h"
#include "morvane/invariant.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "colour fuzz: %s\n", what);
  std::abort();
}

bool is_hex_text(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (char c : text.substr(1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

// Replaces the engine's own (which ends the process with status 101, invisible to the fuzzer)
// so that a broken invariant is a crash the fuzzer keeps the input of.
[[noreturn]] void morvane::invariant_broken(std::string_view message) {
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = morvane::color::css::parse(text);
  if (parsed) {
    require(std::isfinite(parsed->r) && std::isfinite(parsed->g) && std::isfinite(parsed->b),
            "channels that are not finite");
  }

  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  require(morvane::color::css::parse(upper) == parsed, "the case of the letters changed the colour");

  const auto pair = morvane::api::generate_brand_pair(morvane::color::ColorInput::Css{text});
  if (!pair) {
    require(pair.error().text == text, "the error does not hold the text as given");
    return 0;
  }
  for (const auto* palette : {&pair->light, &pair->dark}) {
    require(palette->swatches.size() == 10, "a palette without ten steps");
    for (const auto& swatch : palette->swatches)
      require(is_hex_text(swatch.hex), "a swatch hex that is not #rrggbb");
  }
  return 0;
}
