/*
 * Fuzz target: registry::read_record and RegistryIndex::parse must agree on any bytes, and a
 * failure must carry its position.
 */
#include <cstddef>
#include <cstdint>

#include "cli/registry_index.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  record_fuzz::check_agreement(registry::read_record(input), registry::RegistryIndex::parse(input), input);
  return 0;
}
