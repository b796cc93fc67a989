#include "json/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "json/value.h"
#include "probe.h"

namespace json {
namespace {

using namespace std::literals;
using probing::Case;

// Every syntax message with the position it names.
constexpr Case kSyntax[] = {
    {"value", ""sv, "ERR EOF while parsing a value at line 1 column 0"},     // empty input
    {"value", "   "sv, "ERR EOF while parsing a value at line 1 column 3"},  // only whitespace
    {"value", "\x0a\x0a  "sv,
     "ERR EOF while parsing a value at line 3 column 2"},  // only whitespace, three lines
    {"value", "{\"a\":"sv,
     "ERR EOF while parsing a value at line 1 column 5"},  // input ends where a value belongs
    {"value", "[1,"sv,
     "ERR EOF while parsing a value at line 1 column 3"},  // input ends after a comma in an array
    {"value", "{\"a\":1,"sv,
     "ERR EOF while parsing a value at line 1 column 7"},  // input ends after a comma in an object
    {"value", "nul"sv, "ERR EOF while parsing a value at line 1 column 3"},  // input ends inside a literal
    {"value", "-"sv, "ERR EOF while parsing a value at line 1 column 1"},    // input ends after a minus sign
    {"value", "1."sv,
     "ERR EOF while parsing a value at line 1 column 2"},  // input ends after a decimal point
    {"value", "1e"sv,
     "ERR EOF while parsing a value at line 1 column 2"},  // input ends after an exponent mark
    {"value", "1e+"sv, "ERR EOF while parsing a value at line 1 column 3"},
    {"value", "["sv, "ERR EOF while parsing a list at line 1 column 1"},  // input ends inside an array
    {"value", "[1"sv, "ERR EOF while parsing a list at line 1 column 2"},
    {"value", "[1,2"sv, "ERR EOF while parsing a list at line 1 column 4"},
    {"value", "{"sv, "ERR EOF while parsing an object at line 1 column 1"},  // input ends inside an object
    {"value", "{\"a\""sv, "ERR EOF while parsing an object at line 1 column 4"},  // input ends after a key
    {"value", "{\"a\":1"sv, "ERR EOF while parsing an object at line 1 column 6"},
    {"value", "\"abc"sv, "ERR EOF while parsing a string at line 1 column 4"},  // input ends inside a string
    {"value", "\"\\"sv,
     "ERR EOF while parsing a string at line 1 column 2"},  // input ends after a reverse solidus
    {"value", "\"\\u12"sv,
     "ERR EOF while parsing a string at line 1 column 5"},  // fewer than four bytes after /u
    {"value", "\"\\u12\""sv,
     "ERR EOF while parsing a string at line 1 column 6"},      // fewer than four bytes after /u (the quote
                                                                // counts as one of them)
    {"value", "x"sv, "ERR expected value at line 1 column 1"},  // a byte that starts no value
    {"value", "\xef\xbb\xbf{}"sv, "ERR expected value at line 1 column 1"},  // UTF-8 byte-order mark
    {"value",
     "\x0c"
     "1"sv,
     "ERR expected value at line 1 column 1"},                           // form feed is not whitespace
    {"value", "// c\x0a{}"sv, "ERR expected value at line 1 column 1"},  // comment
    {"value", "'a'"sv, "ERR expected value at line 1 column 1"},         // single quotes
    {"value", "True"sv, "ERR expected value at line 1 column 1"},        // literals are case-sensitive
    {"value", "NaN"sv, "ERR expected value at line 1 column 1"},
    {"value", "+1"sv, "ERR expected value at line 1 column 1"},    // leading plus
    {"value", ".5"sv, "ERR expected value at line 1 column 1"},    // leading decimal point
    {"value", "[,1]"sv, "ERR expected value at line 1 column 2"},  // comma where a value belongs
    {"value", "{\"a\":}"sv, "ERR expected value at line 1 column 6"},
    {"value", "nulx"sv, "ERR expected ident at line 1 column 4"},  // literal misspelt after its first byte
    {"value", "tRue"sv, "ERR expected ident at line 1 column 2"},
    {"value", "[1 2]"sv, "ERR expected `,` or `]` at line 1 column 4"},  // missing comma in an array
    {"value", "[1}"sv, "ERR expected `,` or `]` at line 1 column 3"},
    {"value", "{\"a\" 1}"sv, "ERR expected `:` at line 1 column 6"},  // missing colon
    {"value", "{\"a\":1 \"b\":2}"sv,
     "ERR expected `,` or `}` at line 1 column 8"},  // missing comma in an object
    {"value", "{\"a\":1]"sv, "ERR expected `,` or `}` at line 1 column 7"},
    {"value", "[1,]"sv, "ERR trailing comma at line 1 column 4"},  // comma before ]
    {"value", "[1,\x0a]"sv, "ERR trailing comma at line 2 column 1"},
    {"value", "{\"a\":1,}"sv, "ERR trailing comma at line 1 column 8"},   // comma before }
    {"value", "{1:2}"sv, "ERR key must be a string at line 1 column 2"},  // key that is not a string
    {"value", "{,}"sv, "ERR key must be a string at line 1 column 2"},
    {"value", "{\"a\":1,2:3}"sv, "ERR key must be a string at line 1 column 8"},
    {"value", "\"a\x01\""sv,
     "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},  // raw
                                                                                                  // control
                                                                                                  // byte in a
                                                                                                  // string
    {"value",
     "\"a\x09"
     "b\""sv,
     "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},  // raw tab
                                                                                                  // in a
                                                                                                  // string
    {"value",
     "\"a\x0a"
     "b\""sv,
     "ERR control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},  // raw line
                                                                                                  // feed in a
                                                                                                  // string:
                                                                                                  // the
                                                                                                  // position
                                                                                                  // is
                                                                                                  // counted
                                                                                                  // after the
                                                                                                  // line feed
    {"value", "\"\\q\""sv, "ERR invalid escape at line 1 column 3"},      // unknown escape letter
    {"value", "\"\\U0041\""sv, "ERR invalid escape at line 1 column 3"},  // escapes are case-sensitive
    {"value", "\"\\u12x4\""sv, "ERR invalid escape at line 1 column 7"},  // non-hex digit inside /uXXXX
    {"value", "\"\\uZ000\""sv, "ERR invalid escape at line 1 column 7"},
    {"value", "\"\\uD800\""sv,
     "ERR unexpected end of hex escape at line 1 column 8"},  // high surrogate not followed by /u
    {"value", "\"\\uD800x\""sv, "ERR unexpected end of hex escape at line 1 column 8"},
    {"value", "\"\\uD800\\n\""sv, "ERR unexpected end of hex escape at line 1 column 9"},
    {"value", "\"\\uD800\\u0041\""sv,
     "ERR lone leading surrogate in hex escape at line 1 column 13"},  // high surrogate followed by a
                                                                       // non-low-surrogate escape
    {"value", "\"\\uD800\\uDBFF\""sv, "ERR lone leading surrogate in hex escape at line 1 column 13"},
    {"value", "\"\\uDC00\""sv,
     "ERR lone leading surrogate in hex escape at line 1 column 7"},  // lone low surrogate (the message still
                                                                      // says "leading")
    {"value", "\"\\uD83D\\uDE00\""sv, "OK \"\xf0\x9f\x98\x80\""},     // a valid surrogate pair
    {"value", "\"\xff\""sv,
     "ERR invalid unicode code point at line 1 column 3"},  // invalid UTF-8 in a string: reported at the
                                                            // closing quote
    {"value", "\"ab\xc3\""sv,
     "ERR invalid unicode code point at line 1 column 5"},  // truncated UTF-8 sequence
    {"value", "\"\xed\xa0\x80\""sv,
     "ERR invalid unicode code point at line 1 column 5"},         // UTF-8-encoded surrogate
    {"value", "\xff"sv, "ERR expected value at line 1 column 1"},  // invalid UTF-8 outside a string
    {"value", "01"sv, "ERR invalid number at line 1 column 2"},    // leading zero
    {"value", "-01"sv, "ERR invalid number at line 1 column 3"},
    {"value", "-x"sv, "ERR invalid number at line 1 column 2"},
    {"value", "-Infinity"sv, "ERR invalid number at line 1 column 2"},
    {"value", "1.x"sv, "ERR invalid number at line 1 column 3"},
    {"value", "1.e5"sv, "ERR invalid number at line 1 column 3"},
    {"value", "1ex"sv, "ERR invalid number at line 1 column 3"},
    {"value", "1e+x"sv, "ERR invalid number at line 1 column 4"},
    {"value", "1e400"sv, "ERR number out of range at line 1 column 5"},  // finite syntax, infinite value
    {"value", "-1e400"sv, "ERR number out of range at line 1 column 6"},
    {"value", "1e99999999999999999999"sv,
     "ERR number out of range at line 1 column 12"},                   // exponent beyond 32 bits
    {"value", "1 2"sv, "ERR trailing characters at line 1 column 3"},  // second value
    {"value", "{} x"sv, "ERR trailing characters at line 1 column 4"},
    {"value", "[]]"sv, "ERR trailing characters at line 1 column 3"},
    {"value", "1\x00"sv, "ERR trailing characters at line 1 column 2"},          // NUL after the value
    {"value", "{}\x0a\x0a  }"sv, "ERR trailing characters at line 3 column 3"},  // trailing byte on line 3
    {"value", "{\"a\":1}\x0d\x0a\x09 "sv, "OK {\"a\":1}"},  // whitespace after the value is accepted
    {"value", "{\x0d\x0a\"a\":x}"sv,
     "ERR expected value at line 2 column 5"},  // CR is an ordinary byte for the column count
    {"value", "{\x0a  \"caf\xc3\xa9\": x}"sv,
     "ERR expected value at line 2 column 12"},  // columns count bytes, not characters
};

TEST(Reader, SyntaxMessagesAndPositions) { EXPECT_CASES(kSyntax); }

constexpr Case kNumbers[] = {
    {"as u32", "4294967295"sv, "OK 4294967295"},  // u32::MAX
    {"as u32", "18446744073709551616"sv,
     "ERR invalid type: floating point `1.8446744073709552e+19`, expected u32 at line 1 column "
     "20"},  // above u64::MAX: parsed as floating point
    {"as u32", "-9223372036854775809"sv,
     "ERR invalid type: floating point `-9.223372036854776e+18`, expected u32 at line 1 column "
     "20"},  // below i64::MIN: parsed as floating point
    {"as u32", "123456789012345678901234"sv,
     "ERR invalid type: floating point `1.2345678901234569e+23`, expected u32 at line 1 column "
     "24"},
    {"as u32", "1e-400"sv,
     "ERR invalid type: floating point `0.0`, expected u32 at line 1 column 6"},  // underflow
                                                                                  // gives 0
                                                                                  // (floating
                                                                                  // point)
    {"as u32", "0e400"sv,
     "ERR invalid type: floating point `0.0`, expected u32 at line 1 column 5"},  // zero with a
                                                                                  // huge exponent
                                                                                  // is 0
    {"as u32", "100e-2"sv,
     "ERR invalid type: floating point `1.0`, expected u32 at line 1 column 6"},  // integral
                                                                                  // value written
                                                                                  // with an
                                                                                  // exponent
                                                                                  // stays
                                                                                  // floating
                                                                                  // point
    {"as u32", "5e24"sv,
     "ERR invalid type: floating point `5e+24`, expected u32 at line 1 column 4"},  // read
                                                                                    // correctly
                                                                                    // rounded
    {"as u32", "1.5e-22"sv, "ERR invalid type: floating point `1.5e-22`, expected u32 at line 1 column 7"},
    {"as u32", "1e400"sv,
     "ERR number out of range at line 1 column 5"},  // overflow: syntax error, not a type error
    {"as u32", "-1e400"sv, "ERR number out of range at line 1 column 6"},
    {"as u32", "1.7976931348623157e308"sv,
     "ERR invalid type: floating point `1.7976931348623157e+308`, expected u32 at line 1 column "
     "22"},  // f64::MAX
    {"as u32", "1.7976931348623159e308"sv,
     "ERR number out of range at line 1 column 22"},  // rounds to infinity
    {"value", "-0"sv, "OK -0.0"},                     // the generic value of -0 is the float -0.0
    {"value", "18446744073709551616"sv, "OK 1.8446744073709552e+19"},
    {"value", "1e-400"sv, "OK 0.0"},
    {"value", "1.00000000000000000000000000001"sv, "OK 1.0"},     // more digits than fit in 64 bits
    {"as f64", "5e24"sv, "OK 5e+24"},                             // correctly rounded
    {"as f64", "1e-23"sv, "OK 1e-23"},                            // correctly rounded
    {"as f64", "2e-30"sv, "OK 2e-30"},                            // correctly rounded
    {"as f64", "9007199254740993.0"sv, "OK 9007199254740992.0"},  // ties to even
    {"value", "-9223372036854775808"sv, "OK -9223372036854775808"},
    {"value", "18446744073709551615"sv, "OK 18446744073709551615"},
    {"value", "-0.0"sv, "OK -0.0"},
    {"value", "0e-5"sv, "OK 0.0"},
    {"value", "1E+2"sv, "OK 100.0"},
    {"value", "123.456e-789"sv, "OK 0.0"},
    {"value", "-1e-400"sv, "OK -0.0"},
    {"value", "5e-324"sv, "OK 5e-324"},  // the least subnormal
    {"value", "2.2250738585072011e-308"sv, "OK 2.225073858507201e-308"},
    {"value", "1e2147483647"sv, "ERR number out of range at line 1 column 12"},
    {"value", "1e2147483648"sv, "ERR number out of range at line 1 column 12"},  // exponent beyond 32 bits
    {"value", "1e-2147483649"sv, "OK 0.0"},
    {"value", "0e2147483648"sv, "OK 0.0"},
    {"value", "-0.000e99999999999"sv, "OK -0.0"},
    {"value", "[1e99999999999,2]"sv, "ERR number out of range at line 1 column 13"},
};

TEST(Reader, NumbersReadAsTheirKindAndRoundedCorrectly) { EXPECT_CASES(kNumbers); }

TEST(Reader, LongNumbersKeepTheirValue) {
  std::string huge = "1" + std::string(400, '0');
  EXPECT_EQ(probing::probe("value", huge), "ERR number out of range at line 1 column 401");
  EXPECT_EQ(probing::probe("value", "0." + std::string(400, '0') + "1"), "OK 0.0");
  EXPECT_EQ(probing::probe("value", "1" + std::string(300, '0')), "OK 1e+300");
  EXPECT_EQ(probing::probe("value", std::string(1, '1') + "." + std::string(1000, '0') + "1"), "OK 1.0");
}

TEST(Reader, NestingStopsAtTheLimit) {
  auto nest = [](int n, std::string_view open, std::string_view close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  std::string deepest = nest(127, "[", "]");
  EXPECT_EQ(probing::probe("value", deepest), "OK " + deepest);
  EXPECT_EQ(probing::probe("value", nest(128, "[", "]")),
            "ERR recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(probing::probe("value", std::string(128, '[')),
            "ERR recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(probing::probe("value", nest(128, "{\"a\":", "}")),
            "ERR recursion limit exceeded at line 1 column 636");
  EXPECT_EQ(probing::probe("value", std::string(10, ' ') + std::string(200, '[')),
            "ERR recursion limit exceeded at line 1 column 138");
  // Skipped values count too, from the depth where they stand.
  EXPECT_EQ(probing::probe("as ignored", nest(200, "[", "]")),
            "ERR recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(probing::probe("as ignored", nest(127, "[", "]")), "OK <ignored>");
  // Far deeper than any stack would allow: still one message, no crash.
  EXPECT_EQ(probing::probe("value", std::string(1000000, '[')),
            "ERR recursion limit exceeded at line 1 column 128");
}

TEST(Reader, FirstErrorKeepsItsPosition) {
  Reader r("[x]");
  ASSERT_EQ(r.peek(), '[');
  ASSERT_TRUE(r.enter());
  EXPECT_FALSE(r.skip_value());
  EXPECT_FALSE(r.fail_here("later"));
  EXPECT_EQ(r.error(), (Error{"expected value", 1, 2}));
  EXPECT_EQ(r.error().text(), "expected value at line 1 column 2");
}

TEST(Reader, StringsWithoutEscapesAreViewsOfTheInput) {
  constexpr std::string_view doc = R"("plain" "esc\u0041ped")";
  Reader r(doc);
  std::string_view s;
  ASSERT_EQ(r.peek(), '"');
  ASSERT_TRUE(r.string(s));
  EXPECT_EQ(s, "plain");
  EXPECT_EQ(s.data(), doc.data() + 1);
  ASSERT_EQ(r.peek(), '"');
  ASSERT_TRUE(r.string(s));
  EXPECT_EQ(s, "escAped");
}

TEST(Reader, ValidatesUtf8Strictly) {
  constexpr Case cases[] = {
      {"value", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""sv,
       "OK \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""sv},
      {"value", "\"\xef\xbf\xbf\xf4\x8f\xbf\xbf\""sv,
       "OK \"\xef\xbf\xbf\xf4\x8f\xbf\xbf\""sv},                                         // U+FFFF, U+10FFFF
      {"value", "\"\xc0\xaf\""sv, "ERR invalid unicode code point at line 1 column 4"},  // overlong
      {"value", "\"\xe0\x80\xaf\""sv, "ERR invalid unicode code point at line 1 column 5"},      // overlong
      {"value", "\"\xf0\x80\x80\xaf\""sv, "ERR invalid unicode code point at line 1 column 6"},  // overlong
      {"value", "\"\xf4\x90\x80\x80\""sv,
       "ERR invalid unicode code point at line 1 column 6"},  // above U+10FFFF
      {"value", "\"\xf8\x88\x80\x80\x80\""sv, "ERR invalid unicode code point at line 1 column 7"},
      {"value", "\"\x80\""sv, "ERR invalid unicode code point at line 1 column 3"},      // lone continuation
      {"value", "\"\xe2\x82\""sv, "ERR invalid unicode code point at line 1 column 4"},  // cut short
      {"value", "\"\xc3\\u00e9\""sv,
       "ERR invalid unicode code point at line 1 column 9"},                             // cut by an escape
      {"value", "{\"\xff\":1}"sv, "ERR invalid unicode code point at line 1 column 4"},  // keys too
      {"value", "\"\xff\\q\""sv,
       "ERR invalid escape at line 1 column 4"},  // the escape fails before the text is checked
  };
  EXPECT_CASES(cases);
}

TEST(EscapeDebug, AsMessagesShowAStringWithoutItsQuotes) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"plain-name.tsx", "plain-name.tsx"},
      {"\x1b[31mred\x07", "\\u{1b}[31mred\\u{7}"},  // a terminal's escape sequence and bell
      {"a\tb\r\nc"sv, "a\\tb\\r\\nc"},
      {"\0\x7f\xc2\x9b"sv, "\\0\\u{7f}\\u{9b}"},  // NUL, DEL, the C1 introducer
      {"\u202eexe.ts", "\\u{202e}exe.ts"},        // right-to-left override
      {"back\\slash \"quoted\" 'single'", "back\\\\slash \"quoted\" 'single'"},
      {"\u00e9t\u00e9 \u2014 \U0001F600", "\u00e9t\u00e9 \u2014 \U0001F600"},  // printable stays
  };
  for (const auto& c : cases) EXPECT_EQ(escape_debug(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace json
