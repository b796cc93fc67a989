/*
 * Scans JSON bytes with a cursor pos_ that only moves forward. peek skips whitespace, and token
 * readers (literal, number, string, escape) consume one token each. Structural helpers (enter,
 * next_element, end_array, next_key, colon, end_object, finish) let callers walk containers in
 * order. Every failure goes through fail_at, which records only the first error with its line and
 * column and returns false, so callers chain steps with && and ||. string returns a view into the
 * input, or into scratch_ when escapes forced a copy, so that view is valid only until the next
 * string call.
 */
#include "json/reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "utf8.h"

namespace json {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the digits of a number stand, as the scan finds them.
struct NumberText {
  bool negative = false;
  bool integral = true;        // neither fraction nor exponent
  bool zero = true;            // every digit is 0
  std::int64_t magnitude = 0;  // decimal exponent of the first non-zero digit, roughly
};

}  // namespace

std::string Error::text() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Skips only space, tab, newline and carriage return, and leaves pos_ on the returned byte. The
// byte is returned as unsigned, so no input byte reads as negative.
int Reader::peek() {
  while (pos_ < in_.size()) {
    char c = in_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return static_cast<unsigned char>(c);
    ++pos_;
  }
  return kEnd;
}

bool Reader::fail_at(std::size_t offset, std::string_view message) {
  if (error_) return false;
  std::string_view before = in_.substr(0, offset);
  std::size_t line_start = before.rfind('\n');
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  error_ = Error{std::string(message),
                 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
                 offset - line_start};
  return false;
}

bool Reader::fail_at_peek(std::string_view message) {
  // Reports one past the byte that peek just found, so the column names that byte counting from 1.
  // The offset is clamped to the input size when at the end.
  return fail_at(std::min(pos_ + 1, in_.size()), message);
}

bool Reader::fail_here(std::string_view message) { return fail_at(pos_, message); }

// The caller has already consumed the first letter. pos_ moves past a mismatching byte, so the
// error column points at that byte.
bool Reader::literal(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ == in_.size()) return fail_here("EOF while parsing a value");
    if (in_[pos_++] != expected) return fail_here("expected ident");
  }
  return true;
}

bool Reader::number(Number& out) {
  const std::size_t start = pos_;
  const std::size_t end = in_.size();
  NumberText t;
  // Reading past the end yields kEnd, which is never a digit, sign, point or exponent letter, so
  // the scan stops there.
  auto at = [&](std::size_t i) { return i < end ? static_cast<unsigned char>(in_[i]) : kEnd; };

  if (at(pos_) == '-') {
    t.negative = true;
    ++pos_;
  }
  if (pos_ == end) return fail_here("EOF while parsing a value");
  int first = at(pos_++);
  if (!is_digit(first)) return fail_here("invalid number");
  std::int64_t int_digits = 1;
  // A leading zero may not be followed by another digit. "01" fails, reported at the second digit.
  if (first == '0') {
    if (is_digit(at(pos_))) return fail_at_peek("invalid number");
  } else {
    t.zero = false;
    while (is_digit(at(pos_))) ++pos_, ++int_digits;
  }
  std::int64_t leading_fraction_zeros = 0;
  if (at(pos_) == '.') {
    t.integral = false;
    ++pos_;
    if (!is_digit(at(pos_)))
      return fail_at_peek(pos_ == end ? "EOF while parsing a value" : "invalid number");
    for (; is_digit(at(pos_)); ++pos_) {
      // Counts the zeros after the point that come before the first non-zero digit, while every
      // digit so far is zero. For "0.00012" the count is 3.
      if (t.zero && at(pos_) == '0') ++leading_fraction_zeros;
      if (at(pos_) != '0') t.zero = false;
    }
  }
  std::int64_t exponent = 0;
  if (at(pos_) == 'e' || at(pos_) == 'E') {
    t.integral = false;
    ++pos_;
    bool positive = true;
    if (at(pos_) == '+' || at(pos_) == '-') positive = at(pos_++) == '+';
    if (pos_ == end) return fail_here("EOF while parsing a value");
    if (!is_digit(at(pos_++))) return fail_here("invalid number");
    exponent = at(pos_ - 1) - '0';
    constexpr std::int64_t kMax = 2147483647;
    for (; is_digit(at(pos_)); ++pos_) {
      exponent = exponent * 10 + (at(pos_) - '0');
      // Once the exponent exceeds kMax, the rest of its digits are skipped. "1e99999999999" fails,
      // while "1e-99999999999" and "0e99999999999" yield a signed zero.
      if (exponent > kMax) {
        ++pos_;
        // Beyond any double: an error when growing, zero when shrinking or already zero.
        if (!t.zero && positive) return fail_here("number out of range");
        while (is_digit(at(pos_))) ++pos_;
        out = t.negative ? -0.0 : 0.0;
        return true;
      }
    }
    if (!positive) exponent = -exponent;
  }
  std::string_view text = in_.substr(start, pos_ - start);

  // Integers are read as u64 first. A negative one becomes i64 when its magnitude is in (0, 2^63].
  // The unsigned subtraction wraps, so a magnitude of 2^63 becomes INT64_MIN. "-0", and integers
  // too large for u64 or i64, fall through to the double path: "-0" gives -0.0.
  if (t.integral) {
    std::string_view digits = text.substr(t.negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc() && p == digits.data() + digits.size()) {
      if (!t.negative) {
        out = magnitude;
        return true;
      }
      if (magnitude != 0 && magnitude <= (std::uint64_t{1} << 63)) {
        out = static_cast<std::int64_t>(0 - magnitude);
        return true;
      }
    }
  }
  double value = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value unchanged on out_of_range, so overflow and underflow are told apart by
  // the estimated decimal magnitude. "1e400" gives 1+400 > 0 and fails. "1e-400" gives 1-400 and
  // becomes 0.0. "0.001e-330" gives -2-330 and becomes 0.0.
  if (ec == std::errc::result_out_of_range) {
    t.magnitude = (first != '0' ? int_digits : -leading_fraction_zeros) + exponent;
    if (t.magnitude > 0) return fail_here("number out of range");
    value = t.negative ? -0.0 : 0.0;
  } else if (ec != std::errc() || p != text.data() + text.size()) {
    return fail_here("invalid number");  // not reached: the scan above admits only valid numbers
  }
  out = value;
  return true;
}

// With fewer than four bytes left, pos_ jumps to the end, so the error is reported there.
// Otherwise all four bytes are consumed before an invalid digit is reported, which puts the column
// after the escape.
bool Reader::hex4(std::uint16_t& out) {
  if (in_.size() - pos_ < 4) {
    pos_ = in_.size();
    return fail_here("EOF while parsing a string");
  }
  int value = 0;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    int d = hex_digit(in_[pos_ + i]);
    valid = valid && d >= 0;
    value = value * 16 + (d < 0 ? 0 : d);
  }
  pos_ += 4;
  if (!valid) return fail_here("invalid escape");
  out = static_cast<std::uint16_t>(value);
  return true;
}

// Runs with pos_ just past the backslash and appends the decoded bytes to scratch_.
bool Reader::escape() {
  if (pos_ == in_.size()) return fail_here("EOF while parsing a string");
  char c = in_[pos_++];
  switch (c) {
    case '"': scratch_ += '"'; return true;
    case '\\': scratch_ += '\\'; return true;
    case '/': scratch_ += '/'; return true;
    case 'b': scratch_ += '\b'; return true;
    case 'f': scratch_ += '\f'; return true;
    case 'n': scratch_ += '\n'; return true;
    case 'r': scratch_ += '\r'; return true;
    case 't': scratch_ += '\t'; return true;
    case 'u': break;
    default: return fail_here("invalid escape");
  }
  std::uint16_t high = 0;
  if (!hex4(high)) return false;
  // A trailing surrogate cannot start a pair. Any code point below 0xD800 or above 0xDFFF is
  // encoded directly.
  if (high >= 0xDC00 && high <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  if (high < 0xD800 || high > 0xDBFF) {
    append_utf8(scratch_, high);
    return true;
  }
  // A leading surrogate must be followed by the escape of a trailing one.
  for (char expected : {'\\', 'u'}) {
    if (pos_ == in_.size()) return fail_here("EOF while parsing a string");
    if (in_[pos_++] != expected) return fail_here("unexpected end of hex escape");
  }
  std::uint16_t low = 0;
  if (!hex4(low)) return false;
  if (low < 0xDC00 || low > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  append_utf8(scratch_, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00));
  return true;
}

// Runs with pos_ on the opening quote. A string without escapes is returned as a view straight
// into the input. Once an escape appears, everything so far is copied into scratch_ and every
// later chunk is appended there.
bool Reader::string(std::string_view& out) {
  ++pos_;  // the opening quote
  scratch_.clear();
  bool copied = false;
  std::size_t start = pos_;
  while (true) {
    while (pos_ < in_.size()) {
      unsigned char c = in_[pos_];
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++pos_;
    }
    if (pos_ == in_.size()) return fail_here("EOF while parsing a string");
    char c = in_[pos_];
    if (c == '"') {
      std::string_view chunk = in_.substr(start, pos_ - start);
      if (copied) scratch_.append(chunk);
      ++pos_;
      out = copied ? std::string_view(scratch_) : chunk;
      // UTF-8 is checked on the final text, after escapes are decoded.
      return is_valid_utf8(out) || fail_here("invalid unicode code point");
    }
    scratch_.append(in_.substr(start, pos_ - start));
    copied = true;
    ++pos_;
    // pos_ has already moved past the raw control byte, so the column points at it.
    if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    if (!escape()) return false;
    start = pos_;
  }
}

bool Reader::enter() {
  // Checked before the bracket is consumed, so hitting the limit leaves pos_ on the bracket.
  if (depth_ + 1 >= kDepthLimit) return fail_at_peek("recursion limit exceeded");
  ++depth_;
  ++pos_;
  return true;
}

// Called before each element, with first set to true at the start. At ']' it sets more to false
// without consuming the bracket, which end_array consumes. After the first element a comma is
// required, so "[1,]" fails with "trailing comma" at the ']'.
bool Reader::next_element(bool& first, bool& more) {
  int c = peek();
  more = true;
  if (c == kEnd) return fail_at_peek("EOF while parsing a list");
  if (c == ']') {
    more = false;
    return true;
  }
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') return fail_at_peek("expected `,` or `]`");
  bump();
  c = peek();
  if (c == ']') return fail_at_peek("trailing comma");
  if (c == kEnd) return fail_at_peek("EOF while parsing a value");
  return true;
}

// A comma here means elements remain that the caller does not take. It is reported as "trailing
// comma" when ']' follows, and as "trailing characters" otherwise.
bool Reader::end_array() {
  int c = peek();
  if (c == ']') {
    bump();
    return true;
  }
  if (c == kEnd) return fail_at_peek("EOF while parsing a list");
  if (c == ',') {
    bump();
    return fail_at_peek(peek() == ']' ? "trailing comma" : "trailing characters");
  }
  return fail_at_peek("trailing characters");
}

// Works like next_element, but on success leaves pos_ on the key's opening quote, ready for
// string.
bool Reader::next_key(bool& first, bool& more) {
  int c = peek();
  more = true;
  if (c == kEnd) return fail_at_peek("EOF while parsing an object");
  if (c == '}') {
    more = false;
    return true;
  }
  if (first) {
    first = false;
  } else {
    if (c != ',') return fail_at_peek("expected `,` or `}`");
    bump();
    c = peek();
    if (c == '}') return fail_at_peek("trailing comma");
    if (c == kEnd) return fail_at_peek("EOF while parsing a value");
  }
  return c == '"' || fail_at_peek("key must be a string");
}

bool Reader::colon() {
  int c = peek();
  if (c == ':') {
    bump();
    return true;
  }
  return fail_at_peek(c == kEnd ? "EOF while parsing an object" : "expected `:`");
}

bool Reader::end_object() {
  int c = peek();
  if (c == '}') {
    bump();
    return true;
  }
  if (c == kEnd) return fail_at_peek("EOF while parsing an object");
  return fail_at_peek(c == ',' ? "trailing comma" : "trailing characters");
}

// After the top-level value, only whitespace may remain.
bool Reader::finish() { return peek() == kEnd || fail_at_peek("trailing characters"); }

// Checks a value of any kind and discards it, passing itself to array and object as the element
// and member reader.
bool Reader::skip_value() {
  int c = peek();
  switch (c) {
    case kEnd: return fail_at_peek("EOF while parsing a value");
    case 'n': bump(); return literal("ull");
    case 't': bump(); return literal("rue");
    case 'f': bump(); return literal("alse");
    case '"': {
      std::string_view s;
      return string(s);
    }
    case '[': return array([&] { return skip_value(); });
    case '{': return object([&](std::string_view) { return colon() && skip_value(); });
    default: {
      if (c != '-' && !is_digit(c)) return fail_at_peek("expected value");
      Number n;
      return number(n);
    }
  }
}

// Reads the whole offending scalar so the message can show it, and a failure inside that token
// takes precedence. Containers are not read, so for them the error is reported at the bracket.
bool Reader::fail_invalid_type(std::string_view expected) {
  Found found;
  Number n;
  std::string_view text;
  switch (peek()) {
    case 'n':
      bump();
      if (!literal("ull")) return false;
      found = Found::of(Found::Kind::Null);
      break;
    case 't':
      bump();
      if (!literal("rue")) return false;
      found = Found::boolean(true);
      break;
    case 'f':
      bump();
      if (!literal("alse")) return false;
      found = Found::boolean(false);
      break;
    case '"':
      if (!string(text)) return false;
      found = Found::string(text);
      break;
    case '[': found = Found::of(Found::Kind::Sequence); break;
    case '{': found = Found::of(Found::Kind::Map); break;
    default:
      if (peek() != '-' && !is_digit(peek())) return fail_at_peek("expected value");
      if (!number(n)) return false;
      found = Found::number(n);
  }
  return fail_invalid_type(found, expected);
}

bool Reader::fail_invalid_type(const Found& found, std::string_view expected) {
  return fail_here("invalid type: " + describe(found) + ", expected " + std::string(expected));
}

bool Reader::fail_invalid_value(const Found& found, std::string_view expected) {
  return fail_here("invalid value: " + describe(found) + ", expected " + std::string(expected));
}

}  // namespace json
