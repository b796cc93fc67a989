#pragma once
// A value or an error, propagated with early returns. The tool reports every recoverable
// failure this way; exceptions never cross a module boundary. Asking for the side a result does
// not hold throws (std::bad_variant_access, std::bad_optional_access): a broken invariant.
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace cli {

template <class E>
struct Unexpected {
  E error;
};

template <class E>
Unexpected<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <class G>
  Expected(Unexpected<G> u) : state_(std::in_place_index<1>, E(std::move(u.error))) {}
  // An I/O result passes up as a command result without unpacking.
  template <class G>
  requires(!std::is_same_v<G, E> && std::is_constructible_v<E, G>) Expected(Expected<T, G> other)
      : state_(other.ok() ? std::variant<T, E>(std::in_place_index<0>, std::move(other).value())
                          : std::variant<T, E>(std::in_place_index<1>, E(std::move(other).error()))) {}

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

  E& error() & { return std::get<1>(state_); }
  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  template <class G>
  Expected(Unexpected<G> u) : error_(std::in_place, E(std::move(u.error))) {}
  template <class G>
  requires(!std::is_same_v<G, E> && std::is_constructible_v<E, G>) Expected(Expected<void, G> other) {
    if (!other.ok()) error_.emplace(std::move(other).error());
  }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  E& error() & { return error_.value(); }
  const E& error() const& { return error_.value(); }
  E&& error() && { return std::move(error_).value(); }

 private:
  std::optional<E> error_;
};

}  // namespace cli
