// Any bytes: the value tree either reads them or gives one positioned message; what it reads
// writes back to text that reads to the same tree; skipping gives exactly the same verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/record.h"
#include "json/value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  json::Result<json::Value> value = json::parse_value(bytes);
  json::Result<json::Ignored> skipped = json::parse<json::Ignored>(bytes);
  if (value.ok() != skipped.ok()) std::abort();
  if (!value) {
    const json::Error& e = value.error();
    if (e.message.empty() || e.line == 0 || e.line > size + 1 || e.column > size) std::abort();
    if (!(e == skipped.error())) std::abort();
    return 0;
  }
  json::Result<json::Value> again = json::parse_value(json::dump(*value));
  if (!again || !(*again == *value)) std::abort();
  return 0;
}
