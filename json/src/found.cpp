#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "json/reader.h"
#include "json/value.h"
#include "utf8.h"

namespace json {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "escaped_code_points.inc"

bool is_escaped(char32_t cp) {
  // The ranges must be sorted by first and must not overlap. upper_bound finds the first range
  // that starts after cp, so only the range before it can contain cp.
  auto it = std::upper_bound(std::begin(kEscapedCodePoints), std::end(kEscapedCodePoints), cp,
                             [](char32_t c, const CodePointRange& r) { return c < r.first; });
  return it != std::begin(kEscapedCodePoints) && cp <= std::prev(it)->last;
}

// `\` escaped, \0 \t \r \n, and \u{hex} for every code point that does not print on its own;
// `"` too where the text stands between double quotes.
void append_debug_escaped(std::string& out, std::string_view text, bool in_double_quotes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    // next_code_point moves i past the whole sequence. The bytes from start to i are the original
    // encoding, which is copied unchanged when no escape is needed.
    char32_t cp = next_code_point(text, i);
    switch (cp) {
      // Inside a switch, continue goes on to the next loop iteration, so these cases skip the
      // general path below.
      case U'\0': out += "\\0"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\\': out += "\\\\"; continue;
      case U'"':
        if (in_double_quotes) {
          out += "\\\"";
          continue;
        }
        break;
      default: break;
    }
    if (!is_escaped(cp)) {
      out.append(text.substr(start, i - start));
      continue;
    }
    out += "\\u{";
    int shift = 20;
    while (shift > 0 && ((cp >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
    out += '}';
  }
}

// The text in double quotes, escaped as above.
void append_debug_quoted(std::string& out, std::string_view text) {
  out += '"';
  append_debug_escaped(out, text, true);
  out += '"';
}

}  // namespace

Found Found::number(const Number& n) {
  Found f;
  if (const auto* u = std::get_if<std::uint64_t>(&n)) {
    f.kind = Kind::Unsigned;
    f.u = *u;
  } else if (const auto* i = std::get_if<std::int64_t>(&n)) {
    f.kind = Kind::Signed;
    f.i = *i;
  } else {
    f.kind = Kind::Float;
    f.d = std::get<double>(n);
  }
  return f;
}

std::string escape_debug(std::string_view text) {
  std::string out;
  append_debug_escaped(out, text, false);
  return out;
}

std::string describe(const Found& found) {
  std::string out;
  switch (found.kind) {
    case Found::Kind::String:
      out = "string ";
      append_debug_quoted(out, found.text);
      break;
    case Found::Kind::Unsigned: out = "integer `" + std::to_string(found.u) + "`"; break;
    case Found::Kind::Signed: out = "integer `" + std::to_string(found.i) + "`"; break;
    // format_double always gives a decimal point or an exponent, so 1 is shown as "floating point
    // `1.0`".
    case Found::Kind::Float: out = "floating point `" + format_double(found.d) + "`"; break;
    case Found::Kind::Bool: out = found.b ? "boolean `true`" : "boolean `false`"; break;
    case Found::Kind::Null: out = "null"; break;
    case Found::Kind::Sequence: out = "sequence"; break;
    case Found::Kind::Map: out = "map"; break;
  }
  return out;
}

}  // namespace json
