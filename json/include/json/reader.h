#pragma once
// The pull reader: the lowest layer, shared by the value tree and the record readers. It walks
// the bytes once, knows at every step where it stands, and keeps the first error it meets.
// Every operation that can fail returns false after recording that error; the caller then
// returns false too, up to the entry point, which hands out the error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/error.h"

namespace json {

// A number as read: an unsigned integer when it has neither fraction nor exponent and fits in
// 64 bits, a signed one when negative and fitting, a double otherwise (-0 included).
using Number = std::variant<std::uint64_t, std::int64_t, double>;

// A value found where another was expected, as "invalid type" and "invalid value" name it.
struct Found {
  enum class Kind { String, Unsigned, Signed, Float, Bool, Null, Sequence, Map };
  Kind kind = Kind::Null;
  std::string_view text;  // Kind::String: the unescaped text
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;
  bool b = false;

  static Found of(Kind kind) {
    Found f;
    f.kind = kind;
    return f;
  }
  static Found string(std::string_view s) {
    Found f = of(Kind::String);
    f.text = s;
    return f;
  }
  static Found number(const Number& n);
  static Found boolean(bool v) {
    Found f = of(Kind::Bool);
    f.b = v;
    return f;
  }
};

// "string \"x\"", "integer `1`", "floating point `1.0`", "boolean `true`", "null", "sequence", "map".
std::string describe(const Found& found);

// Valid UTF-8 text as the messages show a string, without the quotes around it: `\` escaped,
// \0 \t \r \n, and \u{hex} for every code point that does not print on its own (controls,
// format and combining characters among them), so that nothing in it acts on a terminal.
std::string escape_debug(std::string_view text);

class Reader {
 public:
  static constexpr int kEnd = -1;
  // The 128th nested array or object fails.
  static constexpr int kDepthLimit = 128;

  explicit Reader(std::string_view bytes) : in_(bytes) {}

  // Skips whitespace (space, tab, line feed, carriage return) and returns the next byte
  // (0..255) without consuming it, or kEnd at the end of input.
  int peek();
  // Consumes the byte peek() returned.
  void bump() { ++pos_; }

  // Whole values. The reader must stand on the value's first byte (after peek()).
  bool literal(std::string_view rest);  // after bump() of 'n', 't' or 'f': "ull", "rue", "alse"
  bool number(Number& out);             // at '-' or a digit
  // At the opening quote. The text stays valid until the next string read.
  bool string(std::string_view& out);
  // Any value, checked as strictly as the value tree reads it, then dropped.
  bool skip_value();

  // Arrays and objects. enter() stands on '[' or '{', checks the nesting limit and consumes
  // the bracket; leave() undoes the count once the contents are read.
  bool enter();
  void leave() { --depth_; }
  // Before each element: more is false at ']'. first starts true.
  bool next_element(bool& first, bool& more);
  // After the last element wanted: consumes ']', or fails on whatever stands there.
  bool end_array();
  // Before each key: more is false at '}', else the reader stands on the key's quote.
  bool next_key(bool& first, bool& more);
  bool colon();
  bool end_object();
  // After the whole document: only whitespace may follow.
  bool finish();

  // A whole array, standing on its '[': element() reads each element.
  template <class OnElement>
  bool array(OnElement element) {
    if (!enter()) return false;
    bool first = true;
    bool more = false;
    while (true) {
      if (!next_element(first, more)) return false;
      if (!more) break;
      if (!element()) return false;
    }
    leave();
    return end_array();
  }
  // A whole object, standing on its '{': member(key) reads the colon and the value. The key
  // is valid only until the next string is read.
  template <class OnMember>
  bool object(OnMember member) {
    if (!enter()) return false;
    bool first = true;
    bool more = false;
    while (true) {
      if (!next_key(first, more)) return false;
      if (!more) break;
      std::string_view key;
      if (!string(key) || !member(key)) return false;
    }
    leave();
    return end_object();
  }

  // Failures. "at_peek" names the byte peek() returned (the end of input when there is none);
  // "here" names the last byte consumed.
  bool fail_at_peek(std::string_view message);
  bool fail_here(std::string_view message);
  // Reads the value the reader stands on (a string, number or literal; an array or object is
  // not consumed) and fails with "invalid type: <found>, expected <expected>".
  bool fail_invalid_type(std::string_view expected);
  bool fail_invalid_type(const Found& found, std::string_view expected);
  bool fail_invalid_value(const Found& found, std::string_view expected);

  bool failed() const { return error_.has_value(); }
  const Error& error() const { return *error_; }
  Error take_error() { return std::move(*error_); }

 private:
  bool fail_at(std::size_t offset, std::string_view message);
  bool escape();
  bool hex4(std::uint16_t& out);

  std::string_view in_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string scratch_;
  std::optional<Error> error_;
};

}  // namespace json
