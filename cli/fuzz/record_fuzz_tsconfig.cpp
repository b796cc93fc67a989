#include <cstddef>
#include <cstdint>

#include "cli/detect.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto record = detect::read_record(input);
  if (!record) record_fuzz::check_error(record.error(), input);
  const auto mapping = detect::root_mapping(input);
  record_fuzz::require(!mapping || record.ok(), "a mapping from a document that does not read");
  if (mapping) {
    record_fuzz::require(
        mapping->components_dir == "components" || mapping->components_dir == "src/components",
        "unexpected components folder");
    // Reached only when the record read, since the check above aborts otherwise.
    record_fuzz::require(record->compiler_options && record->compiler_options->paths &&
                             record->compiler_options->paths->contains(mapping->alias_prefix + "/*"),
                         "mapping from a key that is not there");
  }
  return 0;
}
