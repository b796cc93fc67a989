/*
 * Makes a unique folder with mkdtemp under $TMPDIR or /tmp, keeps its canonical path, and removes
 * it with everything in it when destroyed. write, read and names throw (std::runtime_error or
 * filesystem errors) rather than return errors, so a broken setup fails the test at once.
 */
#include "fakes/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fakes {

std::filesystem::path TempDir::base() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

TempDir::TempDir() {
  // mkdtemp replaces the six X's in the buffer itself, so pattern holds the created name
  // afterwards.
  std::string pattern = (base() / kPrefix).string() + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  // The path the tool finds it by (its working folder, a real path): a TMPDIR may lead through
  // a link.
  path_ = std::filesystem::canonical(pattern);
}

TempDir::~TempDir() {
  // Errors are swallowed because a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::filesystem::path& relative, std::string_view bytes) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // trunc makes shorter content replace longer content fully.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string TempDir::read(const std::filesystem::path& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (path_ / relative).string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> TempDir::names(const std::filesystem::path& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_ / relative)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator gives no fixed order and tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fakes
