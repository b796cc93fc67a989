/*
 * Fuzz target: any bytes go to both config::read_record and Config::parse, which must agree, with
 * errors carrying their position.
 */
#include <cstddef>
#include <cstdint>

#include "cli/config.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  record_fuzz::check_agreement(config::read_record(input), config::Config::parse(input), input);
  return 0;
}
