#pragma once
#include <string>
#include <utility>
#include <variant>

#include "cli/expected.h"
#include "cli/io_error.h"

namespace cli {

// The one error type of every command. The order of the kinds is part of the external
// interface: a failed run exits with the kind's index plus 2.
class CliError {
 public:
  enum class Kind {
    Usage,
    InvalidColor,
    Io,
    ConfigInvalid,
    AlreadyExists,
    RegistryUnavailable,
    NoPackageJson,
    UnknownComponent,
    InstallFailed,
  };

  static CliError usage(std::string m) { return CliError(Kind::Usage, std::move(m)); }
  static CliError invalid_color(std::string text) { return CliError(Kind::InvalidColor, std::move(text)); }
  static CliError io(IoError e) { return CliError(std::move(e)); }
  static CliError config_invalid(std::string m) { return CliError(Kind::ConfigInvalid, std::move(m)); }
  static CliError already_exists(std::string m) { return CliError(Kind::AlreadyExists, std::move(m)); }
  static CliError registry_unavailable(std::string m) {
    return CliError(Kind::RegistryUnavailable, std::move(m));
  }
  static CliError no_package_json(std::string m) { return CliError(Kind::NoPackageJson, std::move(m)); }
  static CliError unknown_component(std::string m) { return CliError(Kind::UnknownComponent, std::move(m)); }
  static CliError install_failed(std::string m) { return CliError(Kind::InstallFailed, std::move(m)); }

  // An I/O error becomes CliError::Io wherever it is propagated as is.
  CliError(IoError e) : kind_(Kind::Io), payload_(std::move(e)) {}

  Kind kind() const { return kind_; }
  int exit_status() const { return static_cast<int>(kind_) + 2; }
  // The held text; for Io the I/O error's display.
  std::string display() const;
  // The held I/O error, or nullptr for every other kind.
  const IoError* io_error() const { return std::get_if<IoError>(&payload_); }

  friend bool operator==(const CliError&, const CliError&) = default;

 private:
  CliError(Kind kind, std::string text) : kind_(kind), payload_(std::move(text)) {}
  Kind kind_;
  std::variant<std::string, IoError> payload_;
};

template <class T>
using Result = Expected<T, CliError>;

}  // namespace cli
