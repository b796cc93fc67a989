#include <gtest/gtest.h>

#include "cli/commands/add.h"

namespace {

using commands::add::classify_registry;
using ports::RegistrySource;

// Release URLs are this base plus the value plus /registry, e.g. "v0.1.0" gives kReleases +
// "v0.1.0/registry".
const std::string kReleases = "https://raw.tessaril.dev/tessaril-ui/tessaril/";

// These helpers build the expected variants, so the table keeps one line per case.
RegistrySource local(const char* folder) { return {RegistrySource::Local{folder}}; }
RegistrySource https(std::string base) { return {RegistrySource::Https{std::move(base)}}; }

TEST(ClassifyRegistry, NoValueIsTheBuiltInRegistry) {
  EXPECT_EQ(classify_registry(std::nullopt), RegistrySource{RegistrySource::Embedded{}});
}

TEST(ClassifyRegistry, ByValue) {
  const struct {
    const char* value;
    RegistrySource expected;
  } cases[] = {
      {"http://127.0.0.1:8080/reg", https("http://127.0.0.1:8080/reg")},
      {"https://example.test/reg/", https("https://example.test/reg/")},
      {"http://", https("http://")},
      // Release versions: a digit after at most one "v", and a dot.
      {"v0.1.0", https(kReleases + "v0.1.0/registry")},
      {"0.1.0", https(kReleases + "0.1.0/registry")},
      {"1.", https(kReleases + "1./registry")},
      {"v2.0-beta", https(kReleases + "v2.0-beta/registry")},
      // Everything else is a folder.
      {"1", local("1")},
      {"v1", local("v1")},
      {"vv1.0", local("vv1.0")},
      {"V1.0", local("V1.0")},
      {".5", local(".5")},
      {"v.5", local("v.5")},
      {"v", local("v")},
      {"./registry", local("./registry")},
      {"../registry", local("../registry")},
      {"HTTP://example.test", local("HTTP://example.test")},
      {"Https://example.test", local("Https://example.test")},
      {"\xd9\xa1.0", local("\xd9\xa1.0")},  // ARABIC-INDIC DIGIT ONE is no ASCII digit
      {"", local("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(classify_registry(std::string(c.value)), c.expected);
  }
}

}  // namespace
