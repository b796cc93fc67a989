/*
 * Shared helpers for typed readers: builders for record errors, integer readers with range checks,
 * helpers for variant objects, and read_value for strings, booleans, doubles, Unit and Ignored.
 * Each one records its error in the Reader and returns false, so callers can chain steps. Numbers
 * are reported as "invalid type" when their kind cannot fit the target, and as "invalid value"
 * when the kind fits but the value is out of range. Errors raised after a token is consumed are
 * placed just past that token.
 */
#include "json/record.h"

#include <string>

namespace json {
namespace detail {

bool fail_duplicate(Reader& r, std::string_view field) {
  r.peek();  // the position is taken after the whitespace that follows the key
  return r.fail_here("duplicate field `" + std::string(field) + "`");
}

bool fail_missing(Reader& r, std::string_view field) {
  return r.fail_here("missing field `" + std::string(field) + "`");
}

bool fail_length(Reader& r, std::size_t length, std::string_view record, std::size_t fields) {
  // For length 1, record "Point" and 2 fields, the message reads "invalid length 1, expected
  // struct Point with 2 elements".
  return r.fail_here("invalid length " + std::to_string(length) + ", expected struct " + std::string(record) +
                     " with " + std::to_string(fields) + (fields == 1 ? " element" : " elements"));
}

bool fail_record_type(Reader& r, std::string_view record) {
  return r.fail_invalid_type("struct " + std::string(record));
}

bool fail_unknown_variant(Reader& r, std::string_view text, const std::string_view* names,
                          std::size_t count) {
  std::string message = "unknown variant `" + std::string(text) + "`, ";
  if (count == 0) {
    message += "there are no variants";
  } else if (count == 1) {
    message += "expected `" + std::string(names[0]) + "`";
  } else if (count == 2) {
    message += "expected `" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
  } else {
    // With names a, b and c, the message reads "expected one of `a`, `b`, `c`".
    message += "expected one of ";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) message += ", ";
      message += "`" + std::string(names[i]) + "`";
    }
  }
  return r.fail_here(message);
}

namespace {
// A number where one is expected: reads it, or fails with "invalid type" for anything else.
bool read_number(Reader& r, std::string_view expected, Number& out) {
  int c = r.peek();
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  if (c != '-' && (c < '0' || c > '9')) return r.fail_invalid_type(expected);
  return r.number(out);
}
}  // namespace

// A u64 above max, or an i64 outside [min, max], is reported as "invalid value". With max 127,
// "200" gives "invalid value: integer `200`". A double such as "1.5" gives "invalid type: floating
// point `1.5`".
bool read_signed(Reader& r, std::int64_t min, std::int64_t max, std::string_view expected,
                 std::int64_t& out) {
  Number n;
  if (!read_number(r, expected, n)) return false;
  if (const auto* u = std::get_if<std::uint64_t>(&n)) {
    if (*u > static_cast<std::uint64_t>(max)) return r.fail_invalid_value(Found::number(n), expected);
    out = static_cast<std::int64_t>(*u);
    return true;
  }
  if (const auto* i = std::get_if<std::int64_t>(&n)) {
    if (*i < min || *i > max) return r.fail_invalid_value(Found::number(n), expected);
    out = *i;
    return true;
  }
  return r.fail_invalid_type(Found::number(n), expected);
}

bool read_unsigned(Reader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out) {
  Number n;
  if (!read_number(r, expected, n)) return false;
  if (const auto* u = std::get_if<std::uint64_t>(&n)) {
    if (*u > max) return r.fail_invalid_value(Found::number(n), expected);
    out = *u;
    return true;
  }
  // Any negative integer is out of range for an unsigned target, so it counts as a bad value
  // rather than a bad type.
  if (std::holds_alternative<std::int64_t>(n)) return r.fail_invalid_value(Found::number(n), expected);
  return r.fail_invalid_type(Found::number(n), expected);
}

// Runs after the object is entered. On success name holds the key, read with string, so it may
// point into the reader's scratch_.
bool read_variant_key(Reader& r, std::string_view& name) {
  int c = r.peek();
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing an object");
  if (c == '}') return r.fail_at_peek("expected value");
  if (c != '"') return r.fail_at_peek("key must be a string");
  return r.string(name);
}

// The value after the key must be null (read as Unit). The depth is then reduced with leave, and
// '}' must close the object, so only {"Name": null} is accepted.
bool end_variant_object(Reader& r) {
  Unit unit;
  if (!r.colon() || !read_value(r, unit)) return false;
  r.leave();
  int c = r.peek();
  if (c == '}') {
    r.bump();
    return true;
  }
  return r.fail_here(c == Reader::kEnd ? "EOF while parsing an object" : "expected value");
}

}  // namespace detail

bool read_value(Reader& r, std::string& out) {
  int c = r.peek();
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  if (c != '"') return r.fail_invalid_type("a string");
  std::string_view s;
  if (!r.string(s)) return false;
  // Copied because the view may point into the reader's scratch_, which the next string read
  // clears.
  out.assign(s);
  return true;
}

bool read_value(Reader& r, bool& out) {
  int c = r.peek();
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  if (c != 't' && c != 'f') return r.fail_invalid_type("a boolean");
  r.bump();
  out = c == 't';
  return r.literal(out ? "rue" : "alse");
}

bool read_value(Reader& r, double& out) {
  Number n;
  if (!detail::read_number(r, "f64", n)) return false;
  // Every number kind is accepted. Integers above 2^53 round to the nearest double.
  std::visit([&](auto v) { out = static_cast<double>(v); }, n);
  return true;
}

bool read_value(Reader& r, Unit&) {
  int c = r.peek();
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  if (c != 'n') return r.fail_invalid_type("unit");
  r.bump();
  return r.literal("ull");
}

bool read_value(Reader& r, Ignored&) { return r.skip_value(); }

}  // namespace json
