#pragma once
// One colour of a palette with its renderings and its label.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "morvane/color/space.h"

namespace morvane::palette {

class SwatchLabel {
 public:
  struct Step {
    std::uint16_t number = 0;
    friend bool operator==(const Step&, const Step&) = default;
  };
  struct Named {
    std::string text;
    friend bool operator==(const Named&, const Named&) = default;
  };

  SwatchLabel(Step step) : value_(step) {}
  SwatchLabel(Named named) : value_(std::move(named)) {}

  const std::variant<Step, Named>& value() const { return value_; }
  bool is_step(std::uint16_t number) const;
  // The number in decimal, or the name.
  std::string display() const;

  friend bool operator==(const SwatchLabel&, const SwatchLabel&) = default;
  // Written as is: a width set on the stream is dropped, not applied.
  friend std::ostream& operator<<(std::ostream& out, const SwatchLabel& label) {
    const std::string text = label.display();
    out.width(0);
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::variant<Step, Named> value_;
};

struct SwatchStep {
  std::string hex;
  std::string css;
  SwatchLabel label;
  float l;
  float c;
  float h;
  color::Rgb rgb;

  static SwatchStep from_label(SwatchLabel label, float l, float c, float h);
  static SwatchStep from_label(std::string_view name, float l, float c, float h);
  static SwatchStep from_label(std::uint16_t number, float l, float c, float h);

  color::Oklch oklch() const { return {l, c, h}; }
};

// The hue brought into (-180, 180]; a hue already there comes back unchanged.
float wrap_hue(float h);

// A number of an OKLCH text: rounded to four decimals, then the shortest decimal text that
// reads back to the same float, without exponent ("0.5", "1", "-0").
std::string css_number(float x);

}  // namespace morvane::palette
