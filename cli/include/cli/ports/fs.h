#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/io_error.h"

namespace ports {

using Path = std::filesystem::path;

// Files and folders. Whole files are read and written as bytes.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual cli::IoResult<Path> current_dir() = 0;
  // Creates the folder and every missing parent; an existing folder is no error.
  virtual cli::IoResult<void> create_dir_all(const Path& path) = 0;
  virtual cli::IoResult<std::string> read(const Path& path) = 0;
  // Replaces the file's content; creates no folder. A failure leaves an existing file as it was.
  virtual cli::IoResult<void> write(const Path& path, std::string_view bytes) = 0;
  // Whether the path's metadata can be read, following links; every failure is false.
  virtual bool exists(const Path& path) = 0;
};

// A regular file (or a new one) is replaced whole: the bytes go to a temporary file in the same
// folder that is renamed over it, so a failed write leaves the old file as it was. Links are
// written through to their target; terminals, pipes and devices are written in place.
class OsFs final : public FileSystem {
 public:
  cli::IoResult<Path> current_dir() override;
  cli::IoResult<void> create_dir_all(const Path& path) override;
  cli::IoResult<std::string> read(const Path& path) override;
  cli::IoResult<void> write(const Path& path, std::string_view bytes) override;
  bool exists(const Path& path) override;
};

}  // namespace ports
