/*
 * Checks how parse<T> reads typed data: records, enums, leaf types and standard containers. The
 * shapes namespace declares sample types and describes them through json_record and json_variants,
 * giving each field's JSON name and whether it may be left out. Tables of Case rows go through
 * probe and EXPECT_CASES. Item documents go through read_item, which turns each parse into one
 * line from show or into the error text. Each expected string fixes the exact message: what was
 * found, what was expected, and the line and column.
 */
#include "json/record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "probe.h"

namespace shapes {

// Item's shade defaults to Dark, so a document that leaves shade out prints the same as one that
// says "dark".
enum class Shade { Light, Dark };
// Point reads either as an object with keys x and y or as a two-element array, as ObjectForm and
// ArrayForm show.
struct Point {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};
// A record with a single field, used to check that the length message says "1 element" rather than
// "elements".
struct Label {
  std::string text;
};
// name, at and note are declared with field and the rest with field_or_default. A missing name or
// at is reported, while a missing note leaves it empty and the defaulted fields keep these initial
// values.
struct Item {
  std::string name;
  Point at;
  std::optional<std::string> note;
  std::vector<std::string> tags;
  Shade shade = Shade::Dark;
  std::map<std::string, std::string> extra;
};

// One and Two differ only in how many names the unknown-variant message must list.
enum class One { A };
enum class Two { A, B };
// body holds a generic Value inside a record, so its object is settled and dumps with sorted keys.
struct Doc {
  std::string name;
  json::Value body;
};

inline auto json_variants(json::Tag<One>) { return json::variants<One>({{"a", One::A}}); }
inline auto json_variants(json::Tag<Two>) { return json::variants<Two>({{"a", Two::A}, {"b", Two::B}}); }
inline auto json_record(json::Tag<Doc>) {
  return json::record("Doc", json::field("name", &Doc::name), json::field("body", &Doc::body));
}
inline auto json_variants(json::Tag<Shade>) {
  return json::variants<Shade>({{"light", Shade::Light}, {"dark", Shade::Dark}});
}
inline auto json_record(json::Tag<Point>) {
  return json::record("Point", json::field("x", &Point::x), json::field("y", &Point::y));
}
inline auto json_record(json::Tag<Label>) { return json::record("Label", json::field("text", &Label::text)); }
inline auto json_record(json::Tag<Item>) {
  // The order of the fields here is the order of the array form and the order in which missing
  // fields are checked. ["a",{"x":1,"y":2},"n",["t"],"light",{"k":"v"}] fills name, at, note,
  // tags, shade and extra in turn.
  return json::record("Item", json::field("name", &Item::name), json::field("at", &Item::at),
                      json::field("note", &Item::note), json::field_or_default("tags", &Item::tags),
                      json::field_or_default("shade", &Item::shade),
                      json::field_or_default("extra", &Item::extra));
}

// The record on one line, every field shown.
std::string show(const Item& item) {
  std::string out =
      "name=" + item.name + " at=" + std::to_string(item.at.x) + "," + std::to_string(item.at.y);
  // An absent note prints as "-".
  out += " note=" + (item.note ? *item.note : "-");
  out += " tags=";
  // Each tag is followed by ';', so an empty list prints nothing after "tags=" and ["t","u"]
  // prints "t;u;".
  for (const auto& t : item.tags) out += t + ";";
  out += item.shade == Shade::Dark ? " dark" : " light";
  out += " extra=";
  // std::map keeps extra in key order, so a repeated key shows once, with its last value.
  for (const auto& [k, v] : item.extra) out += k + ":" + v + ";";
  return out;
}

// Prefixes "OK " or "ERR " as probe does, so both kinds of check read alike.
std::string read_item(std::string_view doc) {
  json::Result<Item> r = json::parse<Item>(doc);
  return r ? "OK " + show(*r) : "ERR " + r.error().text();
}

}  // namespace shapes

namespace json {
namespace {

using namespace std::literals;
using probing::Case;

// How a found value is written in "invalid type" and "invalid value".
constexpr Case kFound[] = {
    {"as u32", "\"x\""sv, "ERR invalid type: string \"x\", expected u32 at line 1 column 3"},  // string
    {"as u32", "\"\""sv, "ERR invalid type: string \"\", expected u32 at line 1 column 2"},    // empty string
    {"as u32", "\"a\\\"b\\\\c\""sv,
     "ERR invalid type: string \"a\\\"b\\\\c\", expected u32 at line 1 column 9"},  // quote and
                                                                                    // reverse solidus
                                                                                    // escaped with a
                                                                                    // reverse solidus
    {"as u32", "\"a\\nb\\tc\\rd\""sv,
     "ERR invalid type: string \"a\\nb\\tc\\rd\", expected u32 at line 1 column 12"},  // LF, TAB, CR
                                                                                       // as /n /t /r
    {"as u32", "\"\\u0000\""sv,
     "ERR invalid type: string \"\\0\", expected u32 at line 1 column 8"},  // NUL as /0
    {"as u32", "\"a\\u0001b\\u001f\""sv,
     "ERR invalid type: string \"a\\u{1}b\\u{1f}\", expected u32 at line 1 column 16"},  // other C0
                                                                                         // controls
                                                                                         // as /u{…}
                                                                                         // (lowercase
                                                                                         // hex, no
                                                                                         // leading
                                                                                         // zeros)
    {"as u32", "\"\x7f\""sv,
     "ERR invalid type: string \"\\u{7f}\", expected u32 at line 1 column 3"},  // DEL (raw byte 7F)
    {"as u32", "\"it's /\""sv,
     "ERR invalid type: string \"it's /\", expected u32 at line 1 column 8"},  // apostrophe and
                                                                               // solidus not escaped
    {"as u32", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\""sv,
     "ERR invalid type: string \"caf\xc3\xa9 \xf0\x9f\x98\x80\", expected u32 at line 1 column "
     "12"},  // printable non-ASCII kept as UTF-8
    {"as u32", "\"\\u00a0\\u00ad\\u200b\\ufeff\""sv,
     "ERR invalid type: string \"\\u{a0}\\u{ad}\\u{200b}\\u{feff}\", expected u32 at line 1 column "
     "26"},  // no-break space, soft hyphen, zero-width space, BOM: escaped
    {"as u32", "\"e\\u0301\""sv,
     "ERR invalid type: string \"e\\u{301}\", expected u32 at line 1 column 9"},  // combining mark:
                                                                                  // escaped
    {"as u32", "\"\\ue000\\u0378\""sv,
     "ERR invalid type: string \"\\u{e000}\\u{378}\", expected u32 at line 1 column 14"},  // private
                                                                                           // use and
                                                                                           // unassigned:
                                                                                           // escaped
    {"as u32", "1"sv, "OK 1"},  // non-negative integer
    {"as u32", "-1"sv,
     "ERR invalid value: integer `-1`, expected u32 at line 1 column 2"},  // negative integer
    {"as u32", "18446744073709551615"sv,
     "ERR invalid value: integer `18446744073709551615`, expected u32 at line 1 column 20"},  // u64::MAX
                                                                                              // is
                                                                                              // still
                                                                                              // an
                                                                                              // integer
    {"as u32", "-9223372036854775808"sv,
     "ERR invalid value: integer `-9223372036854775808`, expected u32 at line 1 column 20"},  // i64::MIN
                                                                                              // is
                                                                                              // still
                                                                                              // an
                                                                                              // integer
    {"as u32", "1.5"sv,
     "ERR invalid type: floating point `1.5`, expected u32 at line 1 column 3"},  // floating point
    {"as u32", "1.0"sv,
     "ERR invalid type: floating point `1.0`, expected u32 at line 1 column 3"},  // integral floating
                                                                                  // point
    {"as u32", "1e2"sv,
     "ERR invalid type: floating point `100.0`, expected u32 at line 1 column 3"},  // exponent makes
                                                                                    // it floating
                                                                                    // point
    {"as u32", "-0"sv,
     "ERR invalid type: floating point `-0.0`, expected u32 at line 1 column 2"},  // minus zero is
                                                                                   // floating point
    {"as u32", "0.1"sv, "ERR invalid type: floating point `0.1`, expected u32 at line 1 column 3"},
    {"as u32", "1e-7"sv, "ERR invalid type: floating point `1e-7`, expected u32 at line 1 column 4"},
    {"as u32", "1e300"sv, "ERR invalid type: floating point `1e+300`, expected u32 at line 1 column 5"},
    {"as u32", "true"sv, "ERR invalid type: boolean `true`, expected u32 at line 1 column 4"},  // boolean
    {"as u32", "false"sv, "ERR invalid type: boolean `false`, expected u32 at line 1 column 5"},
    {"as u32", "null"sv, "ERR invalid type: null, expected u32 at line 1 column 4"},  // null
    {"as u32", "[]"sv,
     "ERR invalid type: sequence, expected u32 at line 1 column 0"},  // array: "sequence"; position
                                                                      // before the [
    {"as u32", "[1]"sv, "ERR invalid type: sequence, expected u32 at line 1 column 0"},
    {"as u32", "  {}"sv,
     "ERR invalid type: map, expected u32 at line 1 column 2"},  // object: "map"; position before the
                                                                 // {
    {"as u32", "{\"a\":1}"sv, "ERR invalid type: map, expected u32 at line 1 column 0"},
};

// The found value is described by its kind. An integer that fits in 64 bits counts as an integer,
// and if it is out of range gives "invalid value". Anything written with a fraction, an exponent
// or as -0 is floating point and gives "invalid type". Scalars are reported at the byte after
// them, and arrays and objects at the byte before their opening bracket, so "[]" gives column 0
// and "  {}" gives column 2.
TEST(Record, FoundValuesAreDescribed) { EXPECT_CASES(kFound); }

// What each leaf type names as expected.
constexpr Case kExpected[] = {
    {"as string", "true"sv,
     "ERR invalid type: boolean `true`, expected a string at line 1 column 4"},                 // String
    {"as u32", "true"sv, "ERR invalid type: boolean `true`, expected u32 at line 1 column 4"},  // u32
    {"as bool", "\"x\""sv, "ERR invalid type: string \"x\", expected a boolean at line 1 column 3"},  // bool
    {"as seq", "true"sv,
     "ERR invalid type: boolean `true`, expected a sequence at line 1 column 4"},  // Vec<String>
    {"as set", "true"sv,
     "ERR invalid type: boolean `true`, expected a sequence at line 1 column 4"},  // BTreeSet<String>
    {"as map", "true"sv,
     "ERR invalid type: boolean `true`, expected a map at line 1 column 4"},  // BTreeMap<String, String>
    {"as option", "true"sv,
     "ERR invalid type: boolean `true`, expected a string at line 1 column 4"},  // Option<String>: the inner
                                                                                 // type is named
    {"as unit", "true"sv, "ERR invalid type: boolean `true`, expected unit at line 1 column 4"},  // ()
    {"as f64", "true"sv, "ERR invalid type: boolean `true`, expected f64 at line 1 column 4"},    // f64
    {"as u8", "256"sv,
     "ERR invalid value: integer `256`, expected u8 at line 1 column 3"},  // out-of-range integer: "invalid
                                                                           // value"
    {"as u32", "4294967296"sv, "ERR invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
    {"as u32", "-1"sv, "ERR invalid value: integer `-1`, expected u32 at line 1 column 2"},
    {"as u8", "255"sv, "OK 255"},
    {"as u8", "-1"sv, "ERR invalid value: integer `-1`, expected u8 at line 1 column 2"},
    {"as f64", "-9223372036854775808"sv, "OK -9.223372036854776e+18"},
    {"as f64", "18446744073709551615"sv, "OK 1.8446744073709552e+19"},
    {"as f64", "\"1\""sv, "ERR invalid type: string \"1\", expected f64 at line 1 column 3"},
    {"as bool", "tru"sv, "ERR EOF while parsing a value at line 1 column 3"},
    {"as bool", "false"sv, "OK false"},
    {"as string", ""sv, "ERR EOF while parsing a value at line 1 column 0"},
    {"as string", "\"a\\u0000b\""sv, "OK \"a\\u0000b\""},
    {"as seq", "[\"b\",\"a\",\"b\"]"sv, "OK [\"b\",\"a\",\"b\"]"},
    {"as seq", "[\"a\",1]"sv, "ERR invalid type: integer `1`, expected a string at line 1 column 6"},
    {"as seq", "[\"a\",]"sv, "ERR trailing comma at line 1 column 6"},
    {"as seq", "null"sv, "ERR invalid type: null, expected a sequence at line 1 column 4"},
    {"as set", "[\"b\",\"a\",\"b\"]"sv, "OK [\"a\",\"b\"]"},
    {"as map", "{\"b\":\"1\",\"a\":\"2\",\"b\":\"3\"}"sv, "OK {\"a\":\"2\",\"b\":\"3\"}"},  // later key wins
    {"as map", "{\"k\\n\":\"v\\t\"}"sv, "OK {\"k\\n\":\"v\\t\"}"},
    {"as map", "{\"a\":null}"sv, "ERR invalid type: null, expected a string at line 1 column 9"},
    {"as map", "{\"a\":\"1\",}"sv, "ERR trailing comma at line 1 column 10"},
    {"as map", "[]"sv, "ERR invalid type: sequence, expected a map at line 1 column 0"},
    {"as option", "null"sv, "OK null"},
    {"as option", " \"x\" "sv, "OK \"x\""},
    {"as option", "nil"sv, "ERR expected ident at line 1 column 2"},
    {"as option", ""sv, "ERR EOF while parsing a value at line 1 column 0"},
    {"as unit", "null"sv, "OK null"},
    {"as unit", "{}"sv, "ERR invalid type: map, expected unit at line 1 column 0"},
};

// Each target names itself in the message, and an optional names its inner type. An integer
// outside the target's range is "invalid value" rather than "invalid type", as 256 read as u8
// shows.
TEST(Record, LeafReadersNameWhatTheyExpect) { EXPECT_CASES(kExpected); }

// A value the reading does not keep is still read as strictly as any other.
constexpr Case kIgnored[] = {
    {"as ignored", "[1,]"sv, "ERR trailing comma at line 1 column 4"},
    {"as ignored", "{\"a\":1,}"sv, "ERR trailing comma at line 1 column 8"},
    {"as ignored", "[,1]"sv, "ERR expected value at line 1 column 2"},
    {"as ignored", "1."sv, "ERR EOF while parsing a value at line 1 column 2"},
    {"as ignored", "1.x"sv, "ERR invalid number at line 1 column 3"},
    {"as ignored", "1e"sv, "ERR EOF while parsing a value at line 1 column 2"},
    {"as ignored", "-"sv, "ERR EOF while parsing a value at line 1 column 1"},
    {"as ignored", "01"sv, "ERR invalid number at line 1 column 2"},
    {"as ignored", "1e400"sv, "ERR number out of range at line 1 column 5"},
    {"as ignored", "\"\xff\""sv, "ERR invalid unicode code point at line 1 column 3"},
    {"as ignored", "\"\\uDC00\""sv, "ERR lone leading surrogate in hex escape at line 1 column 7"},
    {"as ignored", "\"\\uD800x\""sv, "ERR unexpected end of hex escape at line 1 column 8"},
    {"as ignored", "\"\\u12x4\""sv, "ERR invalid escape at line 1 column 7"},  // hex digits are checked
    {"as ignored", "\"\\q\""sv, "ERR invalid escape at line 1 column 3"},
    {"as ignored", "\"a\x01\""sv,
     "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"as ignored",
     "\"a\x0a"
     "b\""sv,
     "ERR control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
    {"as ignored", "[1 2]"sv, "ERR expected `,` or `]` at line 1 column 4"},
    {"as ignored", "{\"a\" 1}"sv, "ERR expected `:` at line 1 column 6"},
    {"as ignored", "{1:2}"sv, "ERR key must be a string at line 1 column 2"},
    {"as ignored", "nulx"sv, "ERR expected ident at line 1 column 4"},
    {"as ignored", "x"sv, "ERR expected value at line 1 column 1"},
    {"as ignored", "{\"a\":[1,{\"b\":null}],\"a\":true}"sv, "OK <ignored>"},
};

// A value that is read but not kept goes through the same checks of syntax, numbers, escapes and
// UTF-8 as a kept one, and its errors are reported at the same positions.
TEST(Record, IgnoredValuesAreReadStrictly) { EXPECT_CASES(kIgnored); }

// An enum: its name as a string, or an object with the name as its only key and null.
constexpr Case kEnum[] = {
    {"as format", "\"css\""sv, "OK \"css\""},
    {"as format", "\"scss\""sv, "OK \"scss\""},
    {"as format", "\"tailwind\""sv, "OK \"tailwind\""},
    {"as format", "\"CSS\""sv,
     "ERR unknown variant `CSS`, expected one of `css`, `scss`, `tailwind` at line 1 column 5"},  // case-sensitive
    {"as format", "\"css \""sv,
     "ERR unknown variant `css `, expected one of `css`, `scss`, `tailwind` at line 1 column 6"},
    {"as format", "\"a\\nb\""sv,
     "ERR unknown variant `a\x0a"
     "b`, expected one of `css`, `scss`, `tailwind` at line 1 column 6"},  // the variant text is inserted raw
                                                                           // (here a real line feed)
    {"as format", "\"c\\u0073s\""sv, "OK \"css\""},                        // compared after unescaping
    {"as format", "{\"scss\":null}"sv, "OK \"scss\""},                     // one-key object with null
    {"as format", "{ \"css\" : null }"sv, "OK \"css\""},
    {"as format", "{\"scss\":1}"sv,
     "ERR invalid type: integer `1`, expected unit at line 1 column 9"},  // value other than null
    {"as format", "{\"scss\":{}}"sv, "ERR invalid type: map, expected unit at line 1 column 8"},
    {"as format", "{\"scss\":[]}"sv, "ERR invalid type: sequence, expected unit at line 1 column 8"},
    {"as format", "{\"less\":null}"sv,
     "ERR unknown variant `less`, expected one of `css`, `scss`, `tailwind` at line 1 column 7"},
    {"as format", "{}"sv, "ERR expected value at line 1 column 2"},  // empty object
    {"as format", "{\"scss\":null,\"css\":null}"sv, "ERR expected value at line 1 column 12"},  // second key
    {"as format", "{\"scss\":null]"sv, "ERR expected value at line 1 column 12"},
    {"as format", "{\"scss\":null ,}"sv,
     "ERR expected value at line 1 column 13"},  // position: the byte before the offending one
    {"as format", "{\"scss\"}"sv, "ERR expected `:` at line 1 column 8"},
    {"as format", "{\"scss\":null"sv, "ERR EOF while parsing an object at line 1 column 12"},
    {"as format", "{"sv, "ERR EOF while parsing an object at line 1 column 1"},
    {"as format", "{1:null}"sv, "ERR key must be a string at line 1 column 2"},  // key that is not a string
    {"as format", "{[]:null}"sv, "ERR key must be a string at line 1 column 2"},
    {"as format", "null"sv, "ERR expected value at line 1 column 1"},  // other JSON values
    {"as format", "1"sv, "ERR expected value at line 1 column 1"},
    {"as format", "-1"sv, "ERR expected value at line 1 column 1"},
    {"as format", "true"sv, "ERR expected value at line 1 column 1"},
    {"as format", "[\"css\"]"sv, "ERR expected value at line 1 column 1"},
    {"as format", "{\"scss\":nul}"sv, "ERR expected ident at line 1 column 12"},
    {"as format", "{\"scss\":}"sv, "ERR expected value at line 1 column 9"},
    {"as format", "\"\\ud83d\\ude00\""sv,
     "ERR unknown variant `\xf0\x9f\x98\x80`, expected one of `css`, `scss`, `tailwind` at line 1 column 14"},
    {"as format", ""sv, "ERR EOF while parsing a value at line 1 column 0"},
};

TEST(Record, EnumsReadFromStringOrSingleKeyObject) { EXPECT_CASES(kEnum); }

// The list of names is phrased by its length: one name gives "expected `a`", two give "`a` or
// `b`", and three, as in kEnum, give "one of" followed by all of them.
TEST(Record, UnknownVariantListsTheNames) {
  EXPECT_EQ(parse<shapes::Two>("\"c\"").error().text(),
            "unknown variant `c`, expected `a` or `b` at line 1 column 3");
  EXPECT_EQ(parse<shapes::One>("\"c\"").error().text(),
            "unknown variant `c`, expected `a` at line 1 column 3");
}

// One Item document and the line read_item must produce for it.
struct RecordCase {
  std::string_view input;
  std::string_view expected;
};

// Runs each case through read_item and prints the document when it fails, so the failing row can
// be found.
void expect_items(std::initializer_list<RecordCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(shapes::read_item(c.input), c.expected) << ::testing::PrintToString(std::string(c.input));
  }
}

// Fields may come in any order, and Point may be an object or an array. Null for the optional note
// leaves it empty, keys are matched after unescaping, and a repeated key inside extra keeps its
// last value. A wrong type is reported after the offending value, with the record named as "struct
// Point" or "struct Item".
TEST(Record, ObjectForm) {
  expect_items({
      {R"({"name":"a","at":{"x":1,"y":2}})", "OK name=a at=1,2 note=- tags= dark extra="},
      {R"({"extra":{"k":"v"},"shade":"light","tags":["t","u"],"note":"n","at":{"y":2,"x":1},"name":"a"})",
       "OK name=a at=1,2 note=n tags=t;u; light extra=k:v;"},
      {R"({"name":"a","at":[1,2],"note":null})", "OK name=a at=1,2 note=- tags= dark extra="},
      {R"({"n\u0061me":"a","at":[1,2]})",
       "OK name=a at=1,2 note=- tags= dark extra="},  // keys unescaped first
      {R"({"name":"a","at":[1,2],"shade":{"light":null}})", "OK name=a at=1,2 note=- tags= light extra="},
      {R"({"name":"a","at":[1,2],"extra":{"k":"1","k":"2"}})",
       "OK name=a at=1,2 note=- tags= dark extra=k:2;"},
      {R"({"name":"a","at":[1,2],"note":5})",
       "ERR invalid type: integer `5`, expected a string at line 1 column 31"},
      {R"({"name":[],"at":[1,2]})", "ERR invalid type: sequence, expected a string at line 1 column 8"},
      {R"({"name":"a","at":true})",
       "ERR invalid type: boolean `true`, expected struct Point at line 1 column 21"},
      {R"("x")", "ERR invalid type: string \"x\", expected struct Item at line 1 column 3"},
      {R"(null)", "ERR invalid type: null, expected struct Item at line 1 column 4"},
      {R"({"name":"a","at":[1,2]} {})", "ERR trailing characters at line 1 column 25"},
      {"{\"name\":\"a\"\n,\"at\":[1,2],}", "ERR trailing comma at line 2 column 13"},
      {R"({"name":"a","at":[1,2])", "ERR EOF while parsing an object at line 1 column 22"},
      {R"({"name":"a","at":[1,2]:)", "ERR expected `,` or `}` at line 1 column 23"},
      {R"({"name" "a"})", "ERR expected `:` at line 1 column 9"},
  });
}

// The first missing field in declaration order is named, at the position just after the closing
// brace of the record that lacks it. In {"name":"a","at":{"x":1} } that is column 24, the nested
// record's brace rather than the outer one.
TEST(Record, MissingFieldsAreNamedAtTheClosingBrace) {
  expect_items({
      {R"({})", "ERR missing field `name` at line 1 column 2"},
      {R"({"tags":[],"at":[1,2]})", "ERR missing field `name` at line 1 column 22"},  // declaration order
      {"{\"name\":\"a\"\n}", "ERR missing field `at` at line 2 column 1"},
      {R"({"name":"a","at":{"x":1} })",
       "ERR missing field `y` at line 1 column 24"},  // the nested record's brace
      {R"({"Name":"a","at":[1,2]})", "ERR missing field `name` at line 1 column 23"},  // case matters
  });
}

// The repeated key is reported once it and the whitespace after it are read, before the colon or
// the value, so {"name":"a","name" fails at column 18. Keys that match no field may repeat freely.
TEST(Record, DuplicateFieldIsRaisedAtTheRepeatedKey) {
  expect_items({
      {R"({"name":"a","name":"b"})", "ERR duplicate field `name` at line 1 column 18"},
      {R"({"name":"a","name"  :"b"})",
       "ERR duplicate field `name` at line 1 column 20"},  // whitespace consumed
      {"{\"name\":\"a\",\"name\"\n:1}", "ERR duplicate field `name` at line 2 column 0"},
      {R"({"name":"a","name")",
       "ERR duplicate field `name` at line 1 column 18"},  // before the value is looked at
      {R"({"tags":[],"tags":[]})", "ERR duplicate field `tags` at line 1 column 17"},
      {R"({"at":{"x":1,"x":1}})", "ERR duplicate field `x` at line 1 column 16"},
      {R"({"zz":1,"zz":2,"name":"a","at":[1,2]})", "OK name=a at=1,2 note=- tags= dark extra="},
  });
}

// The array must give the fields in declaration order. Three elements are accepted with the
// defaulted fields left unset, while two fail. After the sixth element only `]` may follow:
// another element or a lone comma is trailing characters, and a comma before `]` is a trailing
// comma.
TEST(Record, ArrayForm) {
  expect_items({
      {R"(["a",[1,2],null])", "OK name=a at=1,2 note=- tags= dark extra="},
      {R"(["a",{"x":1,"y":2},"n",["t"],"light",{"k":"v"}])",
       "OK name=a at=1,2 note=n tags=t; light extra=k:v;"},
      {R"(["a",[1,2]])", "ERR invalid length 2, expected struct Item with 6 elements at line 1 column 11"},
      {R"([])", "ERR invalid length 0, expected struct Item with 6 elements at line 1 column 2"},
      {"[\n]", "ERR invalid length 0, expected struct Item with 6 elements at line 2 column 1"},
      {R"(["a",[1]])", "ERR invalid length 1, expected struct Point with 2 elements at line 1 column 8"},
      {R"(["a",[1,2],null,[],"dark",{},1])", "ERR trailing characters at line 1 column 30"},
      {R"(["a",[1,2],null,[],"dark",{},])", "ERR trailing comma at line 1 column 30"},
      {R"(["a",[1,2],null,[],"dark",{},)", "ERR trailing characters at line 1 column 29"},
      {R"(["a",[1,2],null,[],"dark",{})", "ERR EOF while parsing a list at line 1 column 28"},
      {R"(["a",[1,2],null,[],"dark",{} x])", "ERR trailing characters at line 1 column 30"},
      {R"(["a" [1,2]])", "ERR expected `,` or `]` at line 1 column 6"},
      {R"(["a",[1,2],null,)", "ERR EOF while parsing a value at line 1 column 16"},
  });
  // With one field the message uses the singular "element".
  EXPECT_EQ(parse<shapes::Label>("[]").error().text(),
            "invalid length 0, expected struct Label with 1 element at line 1 column 2");
}

// A key that matches no field has its value skipped but fully checked, and the depth of the
// skipped value counts from the record's own brace.
TEST(Record, UnknownKeysAreSkippedStrictly) {
  // n opening brackets followed by n closing ones.
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  expect_items({
      {R"({"zz":{"a":[1,{"b":null}]},"name":"a","at":[1,2]})", "OK name=a at=1,2 note=- tags= dark extra="},
      {R"({"zz":[1,],"name":"a","at":[1,2]})", "ERR trailing comma at line 1 column 10"},
      {R"({"zz":1e400})", "ERR number out of range at line 1 column 11"},
      {"{\"zz\":\"\xff\"}", "ERR invalid unicode code point at line 1 column 9"},
      {"{\"\xff\":1}", "ERR invalid unicode code point at line 1 column 4"},
      {R"({"zz":tru})", "ERR expected ident at line 1 column 10"},
      {R"({"zz":})", "ERR expected value at line 1 column 7"},
      {R"({"zz" 1})", "ERR expected `:` at line 1 column 7"},
  });
  // The record's own brace counts: 126 brackets fit under a skipped key, the 127th does not.
  EXPECT_EQ(shapes::read_item("{\"zz\":" + nested(126) + ",\"name\":\"a\",\"at\":[1,2]}"),
            "OK name=a at=1,2 note=- tags= dark extra=");
  // `{"zz":` is six bytes, so the 127th bracket sits at column 133. Together with the record's
  // brace it would be depth 128, one past the 127 levels the reader accepts.
  EXPECT_EQ(shapes::read_item("{\"zz\":" + nested(127) + "}"),
            "ERR recursion limit exceeded at line 1 column 133");
}

// Records inside containers may each use either form.
TEST(Record, CollectionsOfRecords) {
  // The first element is an array and the second an object with its keys out of order; both become
  // Points.
  auto points = parse<std::vector<shapes::Point>>(R"([[1,2],{"y":4,"x":3}])");
  ASSERT_TRUE(points) << points.error().text();
  ASSERT_EQ(points->size(), 2u);
  EXPECT_EQ((*points)[1].x, 3u);
  auto named = parse<std::map<std::string, shapes::Point>>(R"({"p":[1,2],"p":{"x":5,"y":6}})");
  ASSERT_TRUE(named) << named.error().text();
  // The second "p" is read as a new Point that replaces the first, so x is 5 from the object, not
  // 1 from the array.
  EXPECT_EQ(named->at("p").x, 5u);  // a repeated key replaces the whole record
  using Named = std::map<std::string, shapes::Point>;
  // An error from a record inside a map keeps its document position; column 18 is just after the
  // `]` of [1].
  EXPECT_EQ(parse<Named>(R"({"p":[1,2],"q":[1]})").error().text(),
            "invalid length 1, expected struct Point with 2 elements at line 1 column 18");
}

// A Value field is required like any other field declared with field, and the object it holds is
// settled as it is read.
TEST(Record, GenericValueInsideARecord) {
  auto doc = parse<shapes::Doc>(R"({"body":{"b":1,"a":[true]},"name":"x"})");
  ASSERT_TRUE(doc) << doc.error().text();
  // The document writes body's keys as b, a, and dump gives them sorted, as settle left them.
  EXPECT_EQ(dump(doc->body), R"({"a":[true],"b":1})");
  // The missing body is reported at column 12, just after the record's closing brace.
  EXPECT_EQ(parse<shapes::Doc>(R"({"name":"x"})").error().text(), "missing field `body` at line 1 column 12");
}

}  // namespace
}  // namespace json
