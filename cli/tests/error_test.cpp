/*
 * Tests for the CLI's error values and text helpers: exit statuses and display text of each error
 * kind, how an OS error is shown, lossy UTF-8 conversion and validity, and escaping text for a
 * terminal.
 */
#include "cli/error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "cli/text.h"

namespace cli {
namespace {

// The statuses run from 2 for usage to 10 for install_failed in declaration order. Only
// invalid_color adds words around its argument; io shows the IoError's own text.
TEST(CliError, EveryKindExitsWithItsIndexPlusTwoAndShowsOnlyItsMessage) {
  const struct {
    CliError error;
    int status;
    std::string display;
  } cases[] = {
      {CliError::usage("u"), 2, "u"},
      {CliError::invalid_color("#12345"), 3, "invalid colour '#12345'"},
      {CliError::io(IoError::from_errno(ENOENT)), 4, "No such file or directory (os error 2)"},
      {CliError::config_invalid("c"), 5, "c"},
      {CliError::already_exists("a"), 6, "a"},
      {CliError::registry_unavailable("r"), 7, "r"},
      {CliError::no_package_json("p"), 8, "p"},
      {CliError::unknown_component("k"), 9, "k"},
      {CliError::install_failed("i"), 10, "i"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.exit_status(), c.status);
    EXPECT_EQ(c.error.display(), c.display);
  }
}

// An errno error shows the system message followed by "(os error N)", with N the Linux value. A
// kind made from a message shows just that message. is_not_found holds for ENOENT and for the
// not_found kind alike.
TEST(IoError, OsErrorsShowTheSystemTextAndKindsTheirOwnMessage) {
  EXPECT_EQ(IoError::from_errno(EPIPE).display(), "Broken pipe (os error 32)");
  EXPECT_EQ(IoError::from_errno(EISDIR).display(), "Is a directory (os error 21)");
  EXPECT_EQ(IoError::invalid_data("stream did not contain valid UTF-8").display(),
            "stream did not contain valid UTF-8");
  EXPECT_TRUE(IoError::from_errno(ENOENT).is_not_found());
  EXPECT_TRUE(IoError::not_found("registry has no file 'components/x/y'").is_not_found());
  EXPECT_FALSE(IoError::from_errno(EISDIR).is_not_found());
}

// Each case also states whether is_valid_utf8 accepts the input. A cut-off but well-begun sequence
// gives one replacement. Bytes that can never begin a valid sequence are replaced one each.
TEST(Utf8, LossyConversionReplacesEachMaximalInvalidRun) {
  const struct {
    std::string in;
    std::string out;
    bool valid;
  } cases[] = {
      {"plain", "plain", true},
      {"gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F", true},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       false},
      {"\xE2\x82"
       "A",
       "\xEF\xBF\xBD"
       "A",
       false},                                                          // truncated sequence: one replacement
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},                  // overlong form: byte by byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},  // surrogate
      {"\xF0\x9F\x98", "\xEF\xBF\xBD", false},                          // cut at the end
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
    EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
  }
}

TEST(ShownOnTerminal, ControlCharactersAreEscapedAsInTheReadersMessages) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain \u00e9t\u00e9 \u2014 back\\slash", "plain \u00e9t\u00e9 \u2014 back\\slash"},
      {"unknown command '\x1b[2J'", "unknown command '\\u{1b}[2J'"},
      {"a\nb\tc\r", "a\\nb\\tc\\r"},
      {"del \x7f, csi \xc2\x9b, nel \xc2\x85", "del \\u{7f}, csi \\u{9b}, nel \\u{85}"},
      // With a control character the whole text is in the escaped form, a reverse solidus too.
      {"C:\\x\n", "C:\\\\x\\n"},
      // U+00A0 follows the C1 controls; a lone byte that is not UTF-8 is replaced, not a control.
      {"nbsp\xc2\xa0 \xc2 \x9b", "nbsp\xc2\xa0 \xef\xbf\xbd \xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown_on_terminal(c.text), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace cli
