#include "emit/documents.h"

#include "invariant.h"
#include "token_documents.h"

namespace emit {
namespace {

std::string_view document(std::string_view file) {
  for (std::size_t i = 0; i < token_documents::file_count; ++i) {
    if (token_documents::files[i].path == file) return token_documents::files[i].bytes;
  }
  invariant_broken("every design-token document is built in");
}

}  // namespace

BuiltinDocuments builtin_documents() {
  return {document("foundation.json"), document("states.json"), document("color-modes.json"),
          document("semantic.json"), document("density.json")};
}

}  // namespace emit
