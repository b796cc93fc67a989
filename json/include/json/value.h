#pragma once
// The generic value tree. Objects keep their members sorted by the bytes of their keys, each
// key once (a repeated key keeps its later value), so every walk is in ascending byte order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/error.h"

namespace json {

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;  // sorted by key bytes, keys unique

class Value {
 public:
  using Data =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;
  enum class Kind { Null, Bool, U64, I64, Double, String, Array, Object };  // the order of Data

  Value();
  Value(Data data);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  const Data& data() const { return data_; }
  Data& data() { return data_; }

  bool is_null() const { return kind() == Kind::Null; }
  bool is_number() const;
  const std::string* if_string() const { return std::get_if<std::string>(&data_); }
  const Object* if_object() const { return std::get_if<Object>(&data_); }
  // Any of the three number kinds as a double; nothing for other kinds.
  std::optional<double> as_double() const;
  // The member's value in an object; nullptr when absent or when this is no object.
  const Value* find(std::string_view key) const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Data data_;
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

inline Value::Value() : data_(nullptr) {}
inline Value::Value(Data data) : data_(std::move(data)) {}

// One whole document: a value, whitespace around it, nothing else.
Result<Value> parse_value(std::string_view bytes);

// The value on one line, compact, members in key order, strings escaped as JSON requires,
// numbers as written by format_number.
std::string dump(const Value& value);
// Appends s as a JSON string: in double quotes, with `"`, `\` and control characters escaped
// (\b \f \n \r \t or \u00XX), every other byte as it is.
void append_quoted(std::string& out, std::string_view s);
// The shortest text that reads back to d, always with a decimal point or an exponent:
// 1.0, -0.0, 0.1, 100.0, 1e-7, 1.5e-6, 1e+16, 1.8446744073709552e+19.
std::string format_double(double d);

class Reader;
bool read_value(Reader& reader, Value& out);

}  // namespace json
