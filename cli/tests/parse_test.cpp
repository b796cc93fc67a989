/*
 * Tests the command-line parser against one table of argument lists it must accept, each compared
 * with the whole Command it should build, and one it must reject, each with its exact usage
 * message, error kind and exit status. Fields a case does not name stay at the defaults of
 * InitOptions or AddOptions, because the helpers start from those defaults before a lambda sets
 * the fields the case lists.
 */
#include "cli/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

using Args = std::vector<std::string>;

// Builds AddOptions with only the positional components set and every flag at its default.
AddOptions add_of(std::vector<std::string> components) {
  AddOptions o;
  o.components = std::move(components);
  return o;
}

struct Accepted {
  Args args;
  Command expected;
};

// Takes a plain function pointer, so only captureless lambdas fit; the lambda edits default
// InitOptions before they are wrapped in an Init command.
Command init_with(void (*set)(InitOptions&)) {
  InitOptions o;
  set(o);
  return Command{Command::Init{o}};
}

// Like init_with, but the components are set first so the lambda only has to touch flags.
Command add_with(std::vector<std::string> components, void (*set)(AddOptions&)) {
  AddOptions o = add_of(std::move(components));
  set(o);
  return Command{Command::Add{o}};
}

// Later arguments override earlier ones: --styles then --no-styles leaves styles false and the
// reverse leaves it true, a repeated --path or --format keeps the last value, and a repeated
// --json just stays on. In add, any argument not taken as an option is a component, even -v, a
// lone dash or an empty string, and duplicates are kept. The brand text is not checked here, so
// theme accepts nope.
TEST(Parse, AcceptsTheGrammarOfEveryCommand) {
  const std::vector<Accepted> cases = {
      {{"init"}, Command{Command::Init{}}},
      {{"init", "--yes", "--force", "--path", "src/ui", "--brand", "#236ce1", "--format", "scss",
        "--alias-components", "@/ui"},
       init_with([](InitOptions& o) {
         o.yes = o.force = true;
         o.path = "src/ui";
         o.brand = "#236ce1";
         o.format = Format::Scss;
         o.alias_components = "@/ui";
       })},
      {{"init", "--styles", "--no-styles"}, init_with([](InitOptions& o) { o.styles = false; })},
      {{"init", "--no-styles", "--styles"}, init_with([](InitOptions& o) { o.styles = true; })},
      // A value option takes the next argument verbatim, whatever it looks like.
      {{"init", "--path", "--force"}, init_with([](InitOptions& o) { o.path = "--force"; })},
      {{"init", "--brand", ""}, init_with([](InitOptions& o) { o.brand = ""; })},
      {{"add", "button"}, Command{Command::Add{add_of({"button"})}}},
      {{"add", "-v", "button", "-", ""}, Command{Command::Add{add_of({"-v", "button", "-", ""})}}},
      {{"add", "button", "button"}, Command{Command::Add{add_of({"button", "button"})}}},
      {{"add", "button", "--path", "--json"}, add_with({"button"}, [](AddOptions& o) { o.path = "--json"; })},
      {{"add", "--json", "--dry-run", "--styles-only", "--force", "--no-wiring", "a b/c", "--registry",
        "v0.1.0", "--format", "tailwind", "--json"},
       add_with({"a b/c"},
                [](AddOptions& o) {
                  // The --json before and after the component turns the flag on once; the registry
                  // value is kept as raw text.
                  o.json = o.dry_run = o.styles_only = o.force = o.no_wiring = true;
                  o.registry = "v0.1.0";
                  o.format = Format::Tailwind;
                })},
      {{"add", "x", "--no-styles", "--path", "a", "--path", "b"},
       add_with({"x"},
                [](AddOptions& o) {
                  o.no_styles = true;
                  o.path = "b";
                })},
      {{"list"}, Command{Command::List{false}}},
      {{"list", "--json", "--json"}, Command{Command::List{true}}},
      {{"theme", "--format", "scss", "--format", "css", "--brand", "nope", "--out", "t.css"},
       Command{Command::Theme{"nope", "t.css", Format::Css}}},
      {{"theme", "--out", "o", "--brand", "b", "--format", "tailwind"},
       Command{Command::Theme{"b", "o", Format::Tailwind}}},
      {{"tokens"}, Command{Command::Tokens{}}},
      {{"tokens", "--out", "t.scss", "--format", "scss"}, Command{Command::Tokens{Format::Scss, "t.scss"}}},
  };
  for (const Accepted& c : cases) {
    auto parsed = parse(c.args);
    // ASSERT_TRUE ends the test at the first refused case and prints the parser's message; the
    // comparison uses == inside EXPECT_TRUE, so a mismatch reports only the arguments.
    ASSERT_TRUE(parsed.ok()) << testing::PrintToString(c.args) << ": " << parsed.error().display();
    EXPECT_TRUE(*parsed == c.expected) << testing::PrintToString(c.args);
  }
}

struct Rejected {
  Args args;
  std::string message;
};

// Checks run in a fixed order: the command name first, matched case-sensitively, then each
// argument in turn, stopping at the first bad one, and only then the final checks. That is why add
// --styles-only --no-styles with no component reports the missing component, and theme checks
// --brand before --out. In add, an unknown argument starting with -- is rejected rather than taken
// as a component; commands without positionals reject any extra word. Format names must match
// exactly, and --name=value is not split.
TEST(Parse, RejectsWithTheExactUsageMessage) {
  const std::vector<Rejected> cases = {
      {{}, "no command given; expected: init, add, list, theme, tokens"},
      {{"--help"}, "unknown command '--help'; expected: init, add, list, theme, tokens"},
      {{"Add"}, "unknown command 'Add'; expected: init, add, list, theme, tokens"},
      {{""}, "unknown command ''; expected: init, add, list, theme, tokens"},
      {{"add"}, "add requires at least one component"},
      {{"add", "--json", "--force"}, "add requires at least one component"},
      {{"add", "--styles-only", "--no-styles"}, "add requires at least one component"},
      {{"add", "button", "--styles-only", "--no-styles"}, "add cannot combine --styles-only and --no-styles"},
      // The first broken argument ends the parse; the final checks never run.
      {{"add", "--bogus", "button"}, "unexpected argument '--bogus'"},
      {{"add", "--styles-only", "--no-styles", "--x"}, "unexpected argument '--x'"},
      {{"add", "button", "--path"}, "--path needs a value"},
      {{"add", "button", "--format", "CSS"}, "unknown format 'CSS'; expected: css, scss, tailwind"},
      {{"add", "button", "--format", " css"}, "unknown format ' css'; expected: css, scss, tailwind"},
      {{"add", "button", "--format=css"}, "unexpected argument '--format=css'"},
      {{"add", "button", "--"}, "unexpected argument '--'"},
      {{"init", "extra"}, "unexpected argument 'extra'"},
      {{"init", "--json"}, "unexpected argument '--json'"},
      {{"init", "--format", ""}, "unknown format ''; expected: css, scss, tailwind"},
      {{"init", "--alias-components"}, "--alias-components needs a value"},
      {{"list", "--verbose"}, "unexpected argument '--verbose'"},
      {{"list", "--Json"}, "unexpected argument '--Json'"},
      {{"theme"}, "theme requires --brand <hex>"},
      {{"theme", "--out", "x.css"}, "theme requires --brand <hex>"},
      {{"theme", "--brand", "#fff"}, "theme requires --out <path>"},
      {{"theme", "--brand"}, "--brand needs a value"},
      {{"theme", "--brand", "#fff", "--out", "o", "x"}, "unexpected argument 'x'"},
      {{"tokens", "--out"}, "--out needs a value"},
      {{"tokens", "--format", "less"}, "unknown format 'less'; expected: css, scss, tailwind"},
      {{"tokens", "-json"}, "unexpected argument '-json'"},
  };
  for (const Rejected& c : cases) {
    auto parsed = parse(c.args);
    ASSERT_FALSE(parsed.ok()) << testing::PrintToString(c.args);
    // All these failures share the Usage kind, whose exit status is 2 whatever the message.
    EXPECT_EQ(parsed.error().kind(), CliError::Kind::Usage);
    EXPECT_EQ(parsed.error().display(), c.message) << testing::PrintToString(c.args);
    EXPECT_EQ(parsed.error().exit_status(), 2);
  }
}

}  // namespace
}  // namespace cli
