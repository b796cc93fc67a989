/*
 * Fuzz target for the lock: a record error must carry its position, Lock::parse must give the
 * record or the empty lock, and whatever parse yields must survive to_bytes and read back equal.
 */
#include <cstddef>
#include <cstdint>

#include "cli/lock.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto record = lock::read_record(input);
  if (!record) record_fuzz::check_error(record.error(), input);
  const lock::Lock parsed = lock::Lock::parse(input);
  // Input that fails to read must parse to the default lock.
  record_fuzz::require(parsed == (record ? *record : lock::Lock{}),
                       "parse is not the record or the empty lock");
  // What the tool writes reads back as the same lock.
  const std::string written = parsed.to_bytes();
  const auto again = lock::read_record(written);
  record_fuzz::require(again.ok(), "written lock does not read");
  record_fuzz::require(*again == parsed, "written lock reads back differently");
  return 0;
}
