#pragma once
#include <string_view>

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

}  // namespace emit
