// Uses every registry but a remote one's requests in a fresh process, then reports whether
// libcurl got mapped: the remote registry must load it only when it sends a request. Run by
// HttpsRegistryLoading.OtherRegistriesNeverLoadLibcurl; exits 0 when libcurl stayed out.
#include <iostream>
#include <string>

#include "cli/commands/add.h"
#include "cli/ports/registry.h"
#include "fakes/memory_fs.h"
#include "libcurl_mapped.h"

int main() {
  ports::EmbeddedRegistry embedded;
  if (!embedded.index().ok() || !embedded.file("button", "styles.css").ok()) {
    std::cout << "the built-in registry failed\n";
    return 2;
  }
  fakes::MemoryFs fs;
  if (ports::LocalRegistry("reg", fs).index().ok()) {
    std::cout << "an empty local registry answered\n";
    return 2;
  }
  ports::HttpsRegistry unused("https://127.0.0.1:1/reg");
  // Opening the registry that add would read is not a request either.
  ports::OsRegistryOpener opener(fs);
  opener.open(commands::add::classify_registry(std::string("https://127.0.0.1:1/reg")));
  if (libcurl_is_mapped()) {
    std::cout << "libcurl is mapped\n";
    return 1;
  }
  std::cout << "libcurl not mapped\n";
  return 0;
}
