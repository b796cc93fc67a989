// json_probe KIND FILE: reads FILE as one of the tool's JSON records (config, registry, lock,
// tsconfig) or as a generic value tree (value) and prints "OK" or "ERR <message at line L
// column C>", exiting 0 or 1. The records are read without the tool's own handling of their
// errors: a lock or tsconfig that does not read still shows why. Usage or file errors exit 2.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/config.h"
#include "cli/detect.h"
#include "cli/lock.h"
#include "cli/ports/fs.h"
#include "cli/registry_index.h"
#include "json/value.h"

namespace {

template <class T>
std::optional<json::Error> error_of(const json::Result<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

// Empty outer optional: an unknown kind.
std::optional<std::optional<json::Error>> probe(std::string_view kind, std::string_view bytes) {
  if (kind == "config") return error_of(config::read_record(bytes));
  if (kind == "registry") return error_of(registry::read_record(bytes));
  if (kind == "lock") return error_of(lock::read_record(bytes));
  if (kind == "tsconfig") return error_of(detect::read_record(bytes));
  if (kind == "value") return error_of(json::parse_value(bytes));
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: json_probe config|registry|lock|tsconfig|value FILE\n";
  if (argc != 3) {
    std::cerr << kUsage;
    return 2;
  }
  ports::OsFs fs;
  auto bytes = fs.read(argv[2]);
  if (!bytes) {
    std::cerr << "json_probe: " << argv[2] << ": " << bytes.error().display() << "\n";
    return 2;
  }
  auto outcome = probe(argv[1], *bytes);
  if (!outcome) {
    std::cerr << kUsage;
    return 2;
  }
  if (!*outcome) {
    std::cout << "OK\n";
    return 0;
  }
  std::cout << "ERR " << (*outcome)->text() << "\n";
  return 1;
}
