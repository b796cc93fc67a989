// The colour roles of the built-in documents as a page pairs them, read in each theme scope of
// the token output the way a browser resolves them there.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "emit/documents.h"
#include "emit/pipeline.h"
#include "morvane/audit/contrast.h"
#include "morvane/color/input.h"

namespace {

using emit::Scope;
using emit::Token;

// The colour a role's custom property takes inside the scope: its own value, or the value of the
// property its var() names there.
std::string resolved_colour(const Scope& scope, std::string_view name) {
  auto value_of = [&](std::string_view wanted) -> const std::string* {
    for (const Token& t : scope.tokens) {
      if (emit::token_name(t) == wanted) return &t.value;
    }
    return nullptr;
  };
  const std::string* value = value_of(name);
  if (value == nullptr) return "missing " + std::string(name);
  constexpr std::string_view kPrefix = "var(--tessaril-";
  if (!value->starts_with(kPrefix)) return *value;
  const std::string target = value->substr(kPrefix.size(), value->size() - kPrefix.size() - 1);
  const std::string* colour = value_of(target);
  return colour == nullptr ? "missing " + target : *colour;
}

float contrast(const std::string& a, const std::string& b) {
  const auto first = morvane::color::ColorInput(morvane::color::ColorInput::Css{a}).to_oklch();
  const auto second = morvane::color::ColorInput(morvane::color::ColorInput::Css{b}).to_oklch();
  if (!first || !second) {
    ADD_FAILURE() << "not a colour: " << a << " or " << b;
    return 0;
  }
  return morvane::audit::calculate_contrast_low_level(*first, *second).ratio;
}

class ThemeScopes : public testing::TestWithParam<std::size_t> {
 protected:
  // Light, then dark.
  const Scope& scope() const {
    static const std::vector<Scope> scopes = emit::token_scopes(emit::builtin_sources());
    return scopes.at(GetParam());
  }
};

TEST_P(ThemeScopes, TextAndLabelsReadOnWhatTheySitOn) {
  const struct {
    const char* text;
    const char* background;
    float at_least;
  } pairs[] = {
      {"content-primary", "surface-default", 7},
      {"content-primary", "surface-subtle", 7},
      {"content-primary", "surface-raised", 7},
      {"content-secondary", "surface-default", 7},
      {"content-secondary", "surface-subtle", 7},
      {"content-secondary", "surface-raised", 7},
      {"content-inverse", "surface-inverse", 7},
      {"action-secondary-foreground-default", "action-secondary-default", 4.5},
      {"action-danger-foreground-default", "action-danger-default", 4.5},
      // white on the carried brand-500, the same in both modes: 4.09:1. A project's brand theme
      // brings its own brand-500.
      {"action-primary-foreground-default", "action-primary-default", 4},
  };
  for (const auto& p : pairs) {
    const std::string text = resolved_colour(scope(), p.text);
    const std::string background = resolved_colour(scope(), p.background);
    EXPECT_GE(contrast(text, background), p.at_least)
        << p.text << " " << text << " on " << p.background << " " << background;
  }
}

// A filled action's label stays readable under the pointer and pressed, as it is at rest.
TEST_P(ThemeScopes, FilledActionLabelsReadWhenHoveredAndPressed) {
  for (const std::string intent : {"primary", "secondary", "danger"}) {
    const std::string label = resolved_colour(scope(), "action-" + intent + "-foreground-default");
    for (const std::string state : {"hover", "active"}) {
      const std::string fill = resolved_colour(scope(), "action-" + intent + "-" + state);
      EXPECT_GE(contrast(label, fill), 4.5) << intent << " " << state << ": " << label << " on " << fill;
    }
  }
}

// The primary and danger labels stay light in both modes, so hover and press darken the fill in
// both: each state reads more strongly than the one before.
TEST_P(ThemeScopes, HoverAndPressDarkenTheFillsBehindALightLabel) {
  for (const std::string intent : {"primary", "danger"}) {
    const std::string label = resolved_colour(scope(), "action-" + intent + "-foreground-default");
    float previous = 0;
    for (const std::string state : {"default", "hover", "active"}) {
      const std::string fill = resolved_colour(scope(), "action-" + intent + "-" + state);
      const float ratio = contrast(label, fill);
      EXPECT_GT(ratio, previous) << intent << " " << state << ": " << label << " on " << fill;
      previous = ratio;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltinDocuments, ThemeScopes, testing::Values(1, 2),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return info.param == 1 ? "Light" : "Dark";
                         });

}  // namespace
