/*
 * Tests parsing, object member order, duplicate keys, number kinds and accessors, `dump` escaping,
 * double formatting and error values. Each test starts from `parse_value`, usually through
 * `parsed`, and checks the resulting `Value` through its accessors, through `dump` or through
 * `format_double`.
 */
#include "json/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace json {
namespace {

// A parse failure is recorded as a test failure, and a default `Value` comes back so the test's
// later checks fail on their own instead of ending the test.
Value parsed(std::string_view doc) {
  Result<Value> r = parse_value(doc);
  EXPECT_TRUE(r) << r.error().text();
  return r ? *r : Value();
}

// Dereferences `if_object()` without a check, so it must only be called on an object.
std::vector<std::string> keys(const Value& v) {
  std::vector<std::string> out;
  for (const Member& m : *v.if_object()) out.push_back(m.key);
  return out;
}

TEST(Value, MembersIterateInByteOrderOfKeys) {
  Value v = parsed(R"({"space-2":0,"space-12":0,"space-116":0,"space-10":0,"space-1":0,"space-0":0,
                       "\u00e9":0,"z":0,"":0,"Z":0})");
  EXPECT_EQ(keys(v), (std::vector<std::string>{"", "Z", "space-0", "space-1", "space-10", "space-116",
                                               "space-12", "space-2", "z", "\xc3\xa9"}));
}

// Each key is kept once, with its last value. Its place comes from the sort, not from where it
// first appeared.
TEST(Value, RepeatedKeyKeepsTheLaterValue) {
  Value v = parsed(R"({"b":1,"a":2,"b":{"c":3},"a":4,"b":[5]})");
  EXPECT_EQ(dump(v), R"({"a":4,"b":[5]})");
}

TEST(Value, KeysInOrderRepeatedOrNotComeOutSortedAndOnce) {
  const struct {
    const char* doc;
    const char* dumped;
  } cases[] = {
      {R"({"a":1,"b":2,"c":3})", R"({"a":1,"b":2,"c":3})"},
      {R"({"a":1,"b":2,"b":3})", R"({"a":1,"b":3})"},
      {R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
      {R"({"a":1,"c":2,"b":3})", R"({"a":1,"b":3,"c":2})"},
      {R"({"b":1,"a":2,"b":3,"c":4})", R"({"a":2,"b":3,"c":4})"},
      {R"({"":1,"a":{"y":2,"x":3}})", R"({"":1,"a":{"x":3,"y":2}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(dump(parsed(c.doc)), c.dumped) << c.doc;
}

// 18446744073709551615 (2^64-1) fits only U64, and -9223372036854775808 (-2^63) fits I64. "1.0"
// stays Double although it is integral, and "-0" becomes Double so its sign survives. `as_double`
// also converts integer kinds.
TEST(Value, NumberKindsAndLookup) {
  Value v = parsed(R"({"u":18446744073709551615,"i":-9223372036854775808,"d":1.0,"z":-0,"s":"x","n":null})");
  EXPECT_EQ(v.find("u")->kind(), Value::Kind::U64);
  EXPECT_EQ(v.find("i")->kind(), Value::Kind::I64);
  EXPECT_EQ(v.find("d")->kind(), Value::Kind::Double);
  EXPECT_EQ(v.find("z")->kind(), Value::Kind::Double);
  EXPECT_TRUE(std::signbit(*v.find("z")->as_double()));
  EXPECT_EQ(*v.find("i")->as_double(), -9223372036854775808.0);
  EXPECT_TRUE(v.find("u")->is_number());
  EXPECT_FALSE(v.find("s")->is_number());
  EXPECT_EQ(v.find("s")->as_double(), std::nullopt);
  EXPECT_EQ(*v.find("s")->if_string(), "x");
  EXPECT_TRUE(v.find("n")->is_null());
  EXPECT_EQ(v.find("missing"), nullptr);
  EXPECT_EQ(v.find("s")->find("x"), nullptr);  // not an object
}

// Quote, backslash and controls below 0x20 are escaped, with the short forms where JSON has them.
// "\/", 0x7F, é and the surrogate pair come out as raw bytes, the pair as four-byte UTF-8.
TEST(Value, DumpEscapesOnlyWhatJsonRequires) {
  Value v = parsed(R"(["\"\\\/\b\f\n\r\t\u0001\u001f\u007f\u00e9\ud83d\ude00", true, false, null, [], {}])");
  EXPECT_EQ(dump(v),
            "[\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xc3\xa9\xf0\x9f\x98\x80\",true,false,null,[],{}]");
  // What dump writes reads back to the same value.
  EXPECT_EQ(parsed(dump(v)), v);
}

// Integral values keep ".0" up to 9007199254740992 (2^53), while 1e16 switches to an exponent with
// a '+'. Small values stay plain down to 0.00001, and 1e-7 takes an exponent.
TEST(Value, DoublesAreWrittenInTheirShortestForm) {
  const std::pair<double, std::string_view> cases[] = {
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {123456.789, "123456.789"},
      {0.001234, "0.001234"},
      {0.00001, "0.00001"},
      {1e-7, "1e-7"},
      {1.5e-6, "1.5e-6"},
      {9007199254740992.0, "9007199254740992.0"},
      {1e16, "1e+16"},
      {1e300, "1e+300"},
      {18446744073709551616.0, "1.8446744073709552e+19"},
      {-9223372036854775808.0, "-9.223372036854776e+18"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const auto& [d, text] : cases) EXPECT_EQ(format_double(d), text);
  // A non-finite double has no JSON form and is written as null.
  EXPECT_EQ(dump(Value(std::numeric_limits<double>::infinity())), "null");
}

TEST(Value, ErrorsAreValues) {
  Result<Value> r = parse_value("{\"a\":\n  x}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (Error{"expected value", 2, 3}));
}

}  // namespace
}  // namespace json
