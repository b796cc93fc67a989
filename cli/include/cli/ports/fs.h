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
  // Replaces the file's content, creating the file if needed; creates no folder.
  virtual cli::IoResult<void> write(const Path& path, std::string_view bytes) = 0;
  // Whether the path's metadata can be read, following links; every failure is false.
  virtual bool exists(const Path& path) = 0;
};

// Writing a file follows the system's own rules: a file this process may not open for writing is
// refused with the system's error. Within them a regular file is replaced whole wherever that
// cannot be told apart from writing it in place: the bytes go to a temporary file in the same
// folder, which takes the old file's owner, group and mode and is renamed over it, so a failed
// write leaves the old bytes. A file with other names, access lists or user attributes, one
// whose owner or group the writer cannot give it, and one in a folder that refuses new files is
// truncated and written in place. Links are written through to their target; terminals, pipes
// and devices are written in place; a new file is made through a temporary file where the
// folder allows it.
//
// Constructing one readies the process for that: SIGXFSZ is ignored, so a write over the file
// size limit fails like any other, and every signal that would end the process removes a pending
// temporary file first. A signal the process ignores stays ignored.
class OsFs final : public FileSystem {
 public:
  OsFs();
  cli::IoResult<Path> current_dir() override;
  cli::IoResult<void> create_dir_all(const Path& path) override;
  cli::IoResult<std::string> read(const Path& path) override;
  cli::IoResult<void> write(const Path& path, std::string_view bytes) override;
  bool exists(const Path& path) override;
};

}  // namespace ports
