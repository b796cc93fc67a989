#include <string_view>

#include "cli/commands/add.h"

namespace commands::add {
namespace {

// The raw-file host that serves the registry folder of every tagged release.
constexpr std::string_view kReleaseHost = "raw.tessaril.dev";
constexpr std::string_view kReleaseRepository = "tessaril-ui/tessaril";

// "0.1.0" or "v0.1.0": after one optional "v", an ASCII digit first and a dot somewhere.
bool names_release(std::string_view value) {
  if (value.starts_with('v')) value.remove_prefix(1);
  return !value.empty() && value.front() >= '0' && value.front() <= '9' &&
         value.find('.') != std::string_view::npos;
}

}  // namespace

ports::RegistrySource classify_registry(const std::optional<std::string>& registry) {
  if (!registry) return {ports::RegistrySource::Embedded{}};
  const std::string& value = *registry;
  if (value.starts_with("http://") || value.starts_with("https://"))
    return {ports::RegistrySource::Https{value}};
  if (names_release(value)) {
    return {ports::RegistrySource::Https{"https://" + std::string(kReleaseHost) + "/" +
                                         std::string(kReleaseRepository) + "/" + value + "/registry"}};
  }
  return {ports::RegistrySource::Local{ports::Path(value)}};
}

}  // namespace commands::add
