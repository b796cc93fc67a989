// Any bytes read as typed records: a message or a record, never a crash; a document a record
// accepts is always well-formed JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "json/value.h"

namespace fuzz {

// A Shade reads from one of these three names, either as a string or as the only key of an object
// whose value is null.
enum class Shade { Light, Dark, Auto };
struct Part {
  std::uint8_t level = 0;
  std::vector<std::string> names;
  std::optional<std::string> note;
};
// Mixes many leaf kinds in one record: integers, bool, double, enum, map, set, nested records,
// Value and Unit; only version, shade and main are required.
struct Doc {
  std::uint32_t version = 0;
  bool on = false;
  double ratio = 0;
  Shade shade = Shade::Auto;
  std::map<std::string, std::string> aliases;
  std::set<std::string> tags;
  std::map<std::string, Part> parts;
  Part main;
  json::Value extra;
  json::Unit nothing;
};

inline auto json_variants(json::Tag<Shade>) {
  return json::variants<Shade>({{"light", Shade::Light}, {"dark", Shade::Dark}, {"auto", Shade::Auto}});
}
// Only level is required: names keeps its default when absent, and note, being optional, is left
// empty.
inline auto json_record(json::Tag<Part>) {
  return json::record("Part", json::field("level", &Part::level),
                      json::field_or_default("names", &Part::names), json::field("note", &Part::note));
}
inline auto json_record(json::Tag<Doc>) {
  return json::record(
      "Doc", json::field("version", &Doc::version), json::field_or_default("on", &Doc::on),
      json::field_or_default("ratio", &Doc::ratio), json::field("shade", &Doc::shade),
      json::field_or_default("aliases", &Doc::aliases), json::field_or_default("tags", &Doc::tags),
      json::field_or_default("parts", &Doc::parts), json::field("main", &Doc::main),
      json::field_or_default("extra", &Doc::extra), json::field_or_default("nothing", &Doc::nothing));
}

template <class T>
void check(std::string_view bytes, bool well_formed) {
  json::Result<T> r = json::parse<T>(bytes);
  // A typed read must never accept bytes that the value tree rejects, and every failure must carry
  // a message; either breach aborts so the fuzzer reports it.
  if (r.ok() && !well_formed) std::abort();
  if (!r.ok() && r.error().message.empty()) std::abort();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The value tree's verdict is computed once and shared by the three typed checks.
  bool well_formed = json::parse_value(bytes).ok();
  fuzz::check<fuzz::Doc>(bytes, well_formed);
  fuzz::check<fuzz::Part>(bytes, well_formed);
  fuzz::check<fuzz::Shade>(bytes, well_formed);
  return 0;
}
