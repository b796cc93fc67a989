#pragma once
// Errors of the reader are values: every entry point returns a Result, never throws.
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace json {

// A reader error: the message and where reading stopped. The line counts from 1; the column
// counts the bytes of that line up to and including the byte the error names, 0 meaning before
// the first byte of the line.
struct Error {
  std::string message;
  std::size_t line = 1;
  std::size_t column = 0;

  // "<message> at line L column C": the form in which every reader error is shown.
  std::string text() const;

  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace json
