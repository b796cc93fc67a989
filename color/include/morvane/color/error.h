#pragma once
// The colour engine's only error and the result type that carries it. The engine reports
// failure as a value; nothing in it throws across a module boundary.
#include <string>
#include <utility>
#include <variant>

namespace morvane::color {

// A colour text the engine could not read, kept exactly as the caller gave it.
struct ColorError {
  std::string text;
  friend bool operator==(const ColorError&, const ColorError&) = default;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(ColorError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  const ColorError& error() const& { return std::get<1>(state_); }
  ColorError&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, ColorError> state_;
};

}  // namespace morvane::color
