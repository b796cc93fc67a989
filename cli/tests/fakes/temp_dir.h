#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// A new empty folder for one test, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder every one is made in, $TMPDIR or else /tmp; each is named the prefix and six
  // random characters.
  static std::filesystem::path base();
  static constexpr std::string_view kPrefix = "tessaril-test-";

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

  // Writes a file below the folder, creating its parents.
  void write(const std::filesystem::path& relative, std::string_view bytes) const;
  std::string read(const std::filesystem::path& relative) const;
  // The names in a folder below this one (default: this one), sorted; hidden ones included.
  std::vector<std::string> names(const std::filesystem::path& relative = {}) const;

 private:
  std::filesystem::path path_;
};

}  // namespace fakes
