/*
 * Reads, stores and writes the generic JSON value. read_value dispatches on the Reader's next byte
 * and recurses into arrays and objects. Each object's members are then settled, so that find can
 * binary-search them and a repeated key keeps its last occurrence. parse_value succeeds only when
 * read_value and then finish both succeed; otherwise it returns the Reader's error. dump visits
 * the stored variant and writes compact JSON, using append_quoted for strings and keys and
 * format_double for floating-point numbers.
 */
#include "json/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "json/reader.h"

namespace json {
namespace {

// A strict key order is all std::stable_sort needs to keep members with equal keys in their
// document order.
bool key_less(const Member& a, const Member& b) { return a.key < b.key; }

// Sorts the members by key; of equal keys the later one stays.
void settle(Object& members) {
  // Most objects are written with their keys in order already; they need neither sorting nor
  // merging.
  const auto not_ascending = [](const Member& a, const Member& b) { return !(a.key < b.key); };
  // not_ascending holds at the first pair whose keys are equal or descending. Finding none means
  // the keys are strictly ascending and so have no repeats; keys "a","b","b" stop at the pair of
  // "b"s.
  if (std::adjacent_find(members.begin(), members.end(), not_ascending) == members.end()) return;
  std::stable_sort(members.begin(), members.end(), key_less);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // After the stable sort, a run of equal keys is in document order, so only its last member is
    // kept: b(1), a, b(3) sorts to a, b(1), b(3) and leaves a, b(3).
    if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
    if (kept != i) members[kept] = std::move(members[i]);
    ++kept;
  }
  // Drops the moved-from tail left by the compaction.
  members.resize(kept);
}

void append_dump(std::string& out, const Value& value) {
  struct Writer {
    std::string& out;
    void operator()(std::nullptr_t) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(std::uint64_t u) { out += std::to_string(u); }
    void operator()(std::int64_t i) { out += std::to_string(i); }
    // JSON has no literal for infinities or NaN, so they are written as null.
    void operator()(double d) { out += std::isfinite(d) ? format_double(d) : "null"; }
    void operator()(const std::string& s) { append_quoted(out, s); }
    void operator()(const Array& a) {
      out += '[';
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i > 0) out += ',';
        append_dump(out, a[i]);
      }
      out += ']';
    }
    void operator()(const Object& o) {
      out += '{';
      for (std::size_t i = 0; i < o.size(); ++i) {
        if (i > 0) out += ',';
        append_quoted(out, o[i].key);
        out += ':';
        append_dump(out, o[i].value);
      }
      out += '}';
    }
  };
  std::visit(Writer{out}, value.data());
}

}  // namespace

bool Value::is_number() const { return kind() == Kind::U64 || kind() == Kind::I64 || kind() == Kind::Double; }

// u64 and i64 values are converted with rounding, so 18446744073709551615 becomes
// 1.8446744073709552e+19; a kind that is not a number gives nullopt.
std::optional<double> Value::as_double() const {
  switch (kind()) {
    case Kind::U64: return static_cast<double>(std::get<std::uint64_t>(data_));
    case Kind::I64: return static_cast<double>(std::get<std::int64_t>(data_));
    case Kind::Double: return std::get<double>(data_);
    default: return std::nullopt;
  }
}

// The binary search needs members sorted by key with no repeats, as settle leaves objects built by
// read_value. A non-object or a missing key gives nullptr.
const Value* Value::find(std::string_view key) const {
  const Object* members = if_object();
  if (members == nullptr) return nullptr;
  auto it = std::lower_bound(members->begin(), members->end(), key,
                             [](const Member& m, std::string_view k) { return m.key < k; });
  return it != members->end() && it->key == key ? &it->value : nullptr;
}

bool read_value(Reader& r, Value& out) {
  int c = r.peek();
  switch (c) {
    case Reader::kEnd: return r.fail_at_peek("EOF while parsing a value");
    case 'n':
      // Only the first byte is consumed here; literal checks the remaining bytes, and its result
      // decides success.
      r.bump();
      out = Value();
      return r.literal("ull");
    case 't':
      r.bump();
      out = Value(true);
      return r.literal("rue");
    case 'f':
      r.bump();
      out = Value(false);
      return r.literal("alse");
    case '"': {
      std::string_view s;
      if (!r.string(s)) return false;
      // The view from string can point into the input, so it is copied into an owned string.
      out = Value(std::string(s));
      return true;
    }
    case '[': {
      Array elements;
      // Each element is read in place into a new slot; array handles the separators and the
      // closing bracket.
      if (!r.array([&] { return read_value(r, elements.emplace_back()); })) return false;
      out = Value(std::move(elements));
      return true;
    }
    case '{': {
      Object members;
      bool ok = r.object([&](std::string_view key) {
        Member& m = members.emplace_back();
        m.key = key;
        return r.colon() && read_value(r, m.value);
      });
      if (!ok) return false;
      // Settling here lets find binary-search and makes the later of two equal keys win.
      settle(members);
      out = Value(std::move(members));
      return true;
    }
    default: {
      // Only a minus sign or a digit can start a number; "+1" and ".5" stop here.
      if (c != '-' && (c < '0' || c > '9')) return r.fail_at_peek("expected value");
      Number n;
      if (!r.number(n)) return false;
      // The alternative the Reader chose (u64, i64 or double) becomes the Value's kind.
      std::visit([&](auto v) { out = Value(v); }, n);
      return true;
    }
  }
}

Result<Value> parse_value(std::string_view bytes) {
  Reader r(bytes);
  Value value;
  if (read_value(r, value) && r.finish()) return value;
  return r.take_error();
}

std::string dump(const Value& value) {
  std::string out;
  append_dump(out, value);
  return out;
}

// Escapes the quote, the reverse solidus and bytes below 0x20. Bytes 0x80 and above pass through
// unchanged, which keeps UTF-8 intact.
void append_quoted(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string format_double(double d) {
  // The shortest digits that read back, from the scientific form "-d.ddde+XX".
  char buf[64];
  // Scientific form without a precision gives the shortest digits that read back to d.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, end - buf);
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits(sci.substr(0, e));
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // Zero and minus zero both give the digits "0". The sign is already in out, so -0.0 prints as
  // "-0.0".
  if (digits == "0") return out + "0.0";
  const int length = static_cast<int>(digits.size());
  std::string_view exp = sci.substr(e + 1);  // "+XX" or "-XX"
  int magnitude = 0;
  std::from_chars(exp.data() + 1, exp.data() + exp.size(), magnitude);
  // For d.ddd times 10^e, point is e+1: "1.5e+00" gives digits "15" and point 1.
  const int point = (exp[0] == '-' ? -magnitude : magnitude) + 1;  // value = 0.digits * 10^point
  // Integral values of up to 16 digits get zero padding and ".0": "1e+02" gives digits "1" and
  // point 3, so "100.0".
  if (point >= length && point <= 16) {
    out += digits;
    out.append(point - length, '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, point);
    out += '.';
    out += digits.substr(point);
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(-point, '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += point - 1 < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(point - 1));
  }
  return out;
}

}  // namespace json
