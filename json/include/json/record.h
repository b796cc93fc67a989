#pragma once
// Typed reading: records described once, leaf readers chosen by type, whole-document entry.
//
//   struct Theme { std::string brand; };
//   struct Entry {
//     std::string version;
//     std::vector<std::string> packages;   // defaulted below: may be absent
//     std::optional<std::string> contract;
//     std::map<std::string, std::string> aliases;
//     Format format;
//     Theme theme;
//   };
//
//   // In the type's own namespace (found by argument-dependent lookup; reopen the namespace
//   // if the type lives elsewhere), declared before the first json::parse of the type:
//   inline auto json_record(json::Tag<Theme>) {
//     return json::record("Theme", json::field("brand", &Theme::brand));
//   }
//   inline auto json_record(json::Tag<Entry>) {
//     return json::record("Entry",                      // "struct Entry" in messages
//                         json::field("version", &Entry::version),
//                         json::field_or_default("packages", &Entry::packages),
//                         json::field("contract", &Entry::contract),
//                         json::field("aliases", &Entry::aliases),
//                         json::field("format", &Entry::format),
//                         json::field("theme", &Entry::theme));
//   }
//   inline auto json_variants(json::Tag<Format>) {
//     return json::variants<Format>({{"css", Format::Css}, {"scss", Format::Scss}});
//   }
//
//   json::Result<Entry> r = json::parse<Entry>(bytes);
//   if (!r) return fail(r.error().text());  // "missing field `version` at line 1 column 2"
//
// A record is read from an object (keys matched exactly after unescaping; other keys skipped,
// their values still read strictly; a repeated named key is "duplicate field"; after '}' the
// first absent field in declaration order is "missing field") or from an array of its field
// values in declaration order (too few: "invalid length N, expected struct X with M
// elements"; one more: "trailing characters"). `field` is required, except that a
// std::optional field absent from an object is empty; `field_or_default` keeps the record's
// default when absent, in either form.
//
// Leaf types: std::string ("a string"), bool ("a boolean"), double ("f64"), any integer type
// ("u32", "u8", "i64", ...), std::vector and std::set ("a sequence"), std::map with string
// keys ("a map", a repeated key keeps its later value), std::optional (null or the inner
// type), Unit (only null), Ignored (any value, dropped), Value (the generic tree), records and
// enums declared as above. An enum is read from its name as a string or from an object with
// that name as its single key and null as its value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/error.h"
#include "json/reader.h"
#include "json/value.h"

namespace json {

template <class T>
struct Tag {};

// Reads null and nothing else.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};
// Reads any value and keeps nothing.
struct Ignored {
  friend bool operator==(Ignored, Ignored) = default;
};

template <class T, class M>
struct Field {
  std::string_view name;
  M T::*member;
  bool keep_default;
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view name, M T::*member) {
  return {name, member, false};
}
template <class T, class M>
constexpr Field<T, M> field_or_default(std::string_view name, M T::*member) {
  return {name, member, true};
}

template <class T, class... Fs>
struct Record {
  std::string_view name;
  std::tuple<Fs...> fields;
};

template <class T, class... M>
constexpr Record<T, Field<T, M>...> record(std::string_view name, Field<T, M>... fields) {
  static_assert(sizeof...(M) > 0, "a record has at least one field");
  return {name, {fields...}};
}

template <class E>
struct Variant {
  std::string_view name;
  E value;
};

template <class E, std::size_t N>
constexpr std::array<Variant<E>, N> variants(const Variant<E> (&list)[N]) {
  return std::to_array(list);
}

template <class T>
concept Described = requires {
  json_record(Tag<T>{});
};
template <class T>
concept Enumerated = requires {
  json_variants(Tag<T>{});
};

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr std::string_view integer_name() {
  constexpr std::string_view kNames[2][4] = {{"u8", "u16", "u32", "u64"}, {"i8", "i16", "i32", "i64"}};
  return kNames[std::is_signed_v<T>][sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3];
}
bool fail_duplicate(Reader& r, std::string_view field);
bool fail_missing(Reader& r, std::string_view field);
bool fail_length(Reader& r, std::size_t length, std::string_view record, std::size_t fields);
bool fail_record_type(Reader& r, std::string_view record);
bool fail_unknown_variant(Reader& r, std::string_view text, const std::string_view* names, std::size_t count);
bool read_signed(Reader& r, std::int64_t min, std::int64_t max, std::string_view expected, std::int64_t& out);
bool read_unsigned(Reader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out);
// An enum's object form after its '{': the name (checked by the caller), ':', null, '}'.
bool read_variant_key(Reader& r, std::string_view& name);
bool end_variant_object(Reader& r);
}  // namespace detail

bool read_value(Reader& r, std::string& out);
bool read_value(Reader& r, bool& out);
bool read_value(Reader& r, double& out);
bool read_value(Reader& r, Unit& out);
bool read_value(Reader& r, Ignored& out);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool read_value(Reader& r, T& out) {
  constexpr std::string_view expected = detail::integer_name<T>();
  if constexpr (std::is_signed_v<T>) {
    std::int64_t v = 0;
    if (!detail::read_signed(r, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), expected, v))
      return false;
    out = static_cast<T>(v);
  } else {
    std::uint64_t v = 0;
    if (!detail::read_unsigned(r, std::numeric_limits<T>::max(), expected, v)) return false;
    out = static_cast<T>(v);
  }
  return true;
}

template <class T>
bool read_value(Reader& r, std::optional<T>& out) {
  if (r.peek() == 'n') {
    r.bump();
    out.reset();
    return r.literal("ull");
  }
  out.emplace();
  return read_value(r, *out);
}

namespace detail {
template <class Element>
bool read_sequence(Reader& r, Element element) {
  int c = r.peek();
  if (c == '[') return r.array(element);
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  return r.fail_invalid_type("a sequence");
}
}  // namespace detail

template <class T, class A>
bool read_value(Reader& r, std::vector<T, A>& out) {
  out.clear();
  return detail::read_sequence(r, [&] { return read_value(r, out.emplace_back()); });
}

template <class T, class C, class A>
bool read_value(Reader& r, std::set<T, C, A>& out) {
  out.clear();
  return detail::read_sequence(r, [&] {
    T element{};
    if (!read_value(r, element)) return false;
    out.insert(std::move(element));
    return true;
  });
}

template <class T, class C, class A>
bool read_value(Reader& r, std::map<std::string, T, C, A>& out) {
  out.clear();
  int c = r.peek();
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  if (c != '{') return r.fail_invalid_type("a map");
  return r.object([&](std::string_view key) {
    T& slot = out[std::string(key)];
    return r.colon() && read_value(r, slot);
  });
}

template <Enumerated E>
bool read_value(Reader& r, E& out) {
  const auto list = json_variants(Tag<E>{});
  auto pick = [&](std::string_view text) {
    for (const auto& v : list) {
      if (v.name == text) {
        out = v.value;
        return true;
      }
    }
    std::array<std::string_view, std::tuple_size_v<decltype(list)>> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = list[i].name;
    return detail::fail_unknown_variant(r, text, names.data(), names.size());
  };
  int c = r.peek();
  std::string_view text;
  if (c == '"') return r.string(text) && pick(text);
  if (c == '{') {
    return r.enter() && detail::read_variant_key(r, text) && pick(text) && detail::end_variant_object(r);
  }
  return r.fail_at_peek(c == Reader::kEnd ? "EOF while parsing a value" : "expected value");
}

namespace detail {
template <class T, class... Fs, std::size_t... I>
bool read_field(Reader& r, const Record<T, Fs...>& rec, std::size_t index, T& out,
                std::index_sequence<I...>) {
  bool ok = false;
  (void)((I == index ? (ok = read_value(r, out.*(std::get<I>(rec.fields).member)), true) : false) || ...);
  return ok;
}

template <class T, class... Fs, std::size_t... I>
bool read_record_array(Reader& r, const Record<T, Fs...>& rec, T& out, std::index_sequence<I...>) {
  bool first = true;
  bool ok = true;
  std::size_t missing = sizeof...(Fs);
  auto one = [&](const auto& f, std::size_t index) {
    if (!ok || missing != sizeof...(Fs)) return;
    bool more = false;
    if (!r.next_element(first, more)) {
      ok = false;
    } else if (!more) {
      if (!f.keep_default) missing = index;
    } else {
      ok = read_value(r, out.*(f.member));
    }
  };
  (one(std::get<I>(rec.fields), I), ...);
  if (!ok) return false;
  r.leave();
  if (!r.end_array()) return false;
  return missing == sizeof...(Fs) || fail_length(r, missing, rec.name, sizeof...(Fs));
}

template <class T, class... Fs, std::size_t... I>
bool read_record_object(Reader& r, const Record<T, Fs...>& rec, T& out, std::index_sequence<I...> seq) {
  constexpr std::size_t n = sizeof...(Fs);
  const std::array<std::string_view, n> names{std::get<I>(rec.fields).name...};
  std::array<bool, n> seen{};
  bool read = r.object([&](std::string_view key) {
    std::size_t index = 0;
    while (index < n && names[index] != key) ++index;
    if (index == n) return r.colon() && r.skip_value();
    if (seen[index]) return fail_duplicate(r, names[index]);
    seen[index] = true;
    return r.colon() && read_field(r, rec, index, out, seq);
  });
  if (!read) return false;
  bool ok = true;
  auto check = [&](const auto& f, std::size_t index) {
    using M = std::remove_reference_t<decltype(out.*(f.member))>;
    if (!ok || seen[index] || f.keep_default) return;
    if constexpr (IsOptional<M>::value) {
      (out.*(f.member)).reset();
    } else {
      ok = fail_missing(r, f.name);
    }
  };
  (check(std::get<I>(rec.fields), I), ...);
  return ok;
}

template <class T, class... Fs>
bool read_record(Reader& r, const Record<T, Fs...>& rec, T& out) {
  out = T{};
  int c = r.peek();
  if (c == '[') return r.enter() && read_record_array(r, rec, out, std::index_sequence_for<Fs...>{});
  if (c == '{') return read_record_object(r, rec, out, std::index_sequence_for<Fs...>{});
  if (c == Reader::kEnd) return r.fail_at_peek("EOF while parsing a value");
  return fail_record_type(r, rec.name);
}
}  // namespace detail

template <Described T>
bool read_value(Reader& r, T& out) {
  return detail::read_record(r, json_record(Tag<T>{}), out);
}

// One whole document read as T: a value of T, whitespace around it, nothing else.
template <class T>
Result<T> parse(std::string_view bytes) {
  Reader r(bytes);
  T value{};
  if (read_value(r, value) && r.finish()) return value;
  return r.take_error();
}

}  // namespace json
