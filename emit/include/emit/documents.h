#pragma once
#include <string_view>

#include "emit/pipeline.h"
#include "json/value.h"

namespace emit {

// The design-token documents the tool carries, as JSON text.
struct BuiltinDocuments {
  std::string_view foundation;   // plain
  std::string_view states;       // plain
  std::string_view color_modes;  // theme modes
  std::string_view semantic;     // theme modes
  std::string_view density;      // density modes
};

BuiltinDocuments builtin_documents();

// The carried documents, parsed, each in the part of the token stylesheet it belongs to.
TokenSources builtin_sources();

// One carried document. The tool carries only valid JSON: anything else ends the process.
json::Value parse_builtin(std::string_view text);

}  // namespace emit
