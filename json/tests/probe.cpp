/*
 * Turns a kind name and a document into one comparable line. probe picks the target type for the
 * kind, and run parses the document as that type with parse<T>. The put overloads then write the
 * result as compact JSON-like text after "OK ", or the error text follows "ERR ". Sets and maps
 * print in their sorted order, which is how the tables check that repeated elements merge.
 */
#include "probe.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json/record.h"

namespace probe_format {
enum class Format { Css, Scss, Tailwind };
// Maps each JSON name to a Format; these names, in this order, are what the unknown-variant
// message lists.
inline auto json_variants(json::Tag<Format>) {
  return json::variants<Format>(
      {{"css", Format::Css}, {"scss", Format::Scss}, {"tailwind", Format::Tailwind}});
}
}  // namespace probe_format

namespace json::probing {
namespace {

void put(std::string& out, const std::string& s) { append_quoted(out, s); }
void put(std::string& out, bool b) { out += b ? "true" : "false"; }
void put(std::string& out, double d) { out += format_double(d); }
void put(std::string& out, std::uint32_t u) { out += std::to_string(u); }
// std::to_string promotes the byte to int, so 255 prints as a number, not a character.
void put(std::string& out, std::uint8_t u) { out += std::to_string(u); }
void put(std::string& out, Unit) { out += "null"; }
// Ignored carries no content, so a fixed marker shows only that reading succeeded.
void put(std::string& out, Ignored) { out += "<ignored>"; }
void put(std::string& out, const Value& v) { out += dump(v); }
void put(std::string& out, probe_format::Format f) {
  // Indexed by the enumerator's value, so the order must follow the enum's declaration.
  static constexpr const char* kNames[] = {"\"css\"", "\"scss\"", "\"tailwind\""};
  out += kNames[static_cast<int>(f)];
}
// An empty optional prints as null.
template <class T>
void put(std::string& out, const std::optional<T>& o) {
  if (o) {
    put(out, *o);
  } else {
    out += "null";
  }
}
template <class C>
void put_list(std::string& out, const C& items) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ',';
    first = false;
    put(out, item);
  }
  out += ']';
}
void put(std::string& out, const std::vector<std::string>& v) { put_list(out, v); }
void put(std::string& out, const std::set<std::string>& v) { put_list(out, v); }
// std::map iterates by key, so a repeated key that replaced an earlier one shows once, in key
// order.
void put(std::string& out, const std::map<std::string, std::string>& m) {
  out += '{';
  bool first = true;
  for (const auto& [k, v] : m) {
    if (!first) out += ',';
    first = false;
    put(out, k);
    out += ':';
    put(out, v);
  }
  out += '}';
}

template <class T>
std::string run(std::string_view input) {
  Result<T> r = parse<T>(input);
  if (!r) return "ERR " + r.error().text();
  std::string out = "OK ";
  put(out, *r);
  return out;
}

}  // namespace

// A kind not listed returns "unknown kind" with neither prefix, so a misspelt kind in a table
// fails its comparison.
std::string probe(std::string_view kind, std::string_view input) {
  if (kind == "value") return run<Value>(input);
  if (kind == "as string") return run<std::string>(input);
  if (kind == "as u32") return run<std::uint32_t>(input);
  if (kind == "as u8") return run<std::uint8_t>(input);
  if (kind == "as f64") return run<double>(input);
  if (kind == "as bool") return run<bool>(input);
  if (kind == "as seq") return run<std::vector<std::string>>(input);
  if (kind == "as set") return run<std::set<std::string>>(input);
  if (kind == "as map") return run<std::map<std::string, std::string>>(input);
  if (kind == "as option") return run<std::optional<std::string>>(input);
  if (kind == "as unit") return run<Unit>(input);
  if (kind == "as format") return run<probe_format::Format>(input);
  if (kind == "as ignored") return run<Ignored>(input);
  return "unknown kind";
}

}  // namespace json::probing
