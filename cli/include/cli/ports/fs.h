#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct stat;

#include "cli/io_error.h"

namespace ports {

using Path = std::filesystem::path;

// The most read of one file, as of one HTTP body: no project or registry file comes near it,
// and an endless one (a device behind a link, a sparse file) must not take all memory.
inline constexpr std::size_t kReadLimit = 10485760;

// Who owns a file, as far as trusting what it says goes.
enum class Owner {
  Runner,  // the user the tool runs as
  Root,
  Other,
};

struct OwnedFile {
  std::string bytes;
  Owner owner;
};

// A folder held open from FileSystem::hold_folder until destroyed. Its reads stay within the
// folder it was when held, whatever its name, or a name above it, is changed to meanwhile.
class HeldFolder {
 public:
  virtual ~HeldFolder() = default;
  // The file at `name`, a path below the folder, as FileSystem::read gives it, errors naming
  // the file by its real path. Links on the way are followed where they lead within the folder;
  // one that leads out of it, or a name that keeps turning into a link while it is looked at,
  // is EXDEV.
  virtual cli::IoResult<std::string> read(std::string_view name) = 0;
};

// A run's turn at a folder, held from FileSystem::take_turn until destroyed.
class Turn {
 public:
  virtual ~Turn() = default;
};

// Files and folders. Whole files are read and written as bytes.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual cli::IoResult<Path> current_dir() = 0;
  // Creates the folder and every missing parent; an existing folder is no error.
  virtual cli::IoResult<void> create_dir_all(const Path& path) = 0;
  // A regular file of at most kReadLimit bytes, links followed. A folder is the system's
  // EISDIR; a pipe, a device or a larger file is an error naming the path, and nothing waits
  // for a pipe's writer.
  virtual cli::IoResult<std::string> read(const Path& path) = 0;
  // As read, with the owner of the very file read. Ownership comes first, from the name itself
  // and then from the file it leads to: another user's file is not read, whatever kind of file
  // it is, and comes back as Owner::Other with no bytes.
  virtual cli::IoResult<OwnedFile> read_owned(const Path& path) = 0;
  // The folder at path, links followed, held for reading beneath it.
  virtual cli::IoResult<std::unique_ptr<HeldFolder>> hold_folder(const Path& path) = 0;
  // The absolute path with every link, "." and ".." resolved; the path must exist.
  virtual cli::IoResult<Path> real_path(const Path& path) = 0;
  // Replaces the file's content, creating the file if needed; creates no folder.
  virtual cli::IoResult<void> write(const Path& path, std::string_view bytes) = 0;
  // Whether the path's metadata can be read, following links; every failure is false.
  virtual bool exists(const Path& path) = 0;
  // Waits until no other run holds the folder's turn, then holds it until the turn is destroyed.
  // Advisory: only runs that take turns wait for each other. Nothing is made in the folder.
  virtual cli::IoResult<std::unique_ptr<Turn>> take_turn(const Path& folder) = 0;
  // As take_turn without the wait: no turn (null) while another run holds it.
  virtual cli::IoResult<std::unique_ptr<Turn>> try_take_turn(const Path& folder) = 0;
};

// The error of read for a file over kReadLimit.
cli::IoError over_read_limit(const Path& path);

// The moments of OsFs at which another process may change the files it works on; a test picks
// one to change them at.
enum class Step {
  Checked,  // a write has looked at its destination and opened nothing yet
  Filled,   // the temporary file holds the bytes and is not renamed yet
  InPlace,  // a write in place is about to truncate the checked file
  Opening,  // a read beneath a held folder is about to open the file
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
// Where a write lands is decided once: the links are followed to the final name, whose folder is
// then held open, and everything after works from that folder on the file found there. Should the
// name lead elsewhere by the time the file is opened or replaced (another user swapped a link in),
// nothing is replaced and the write fails naming the path; a new file is never made through a link
// that appears meanwhile. In a sticky folder that others may write, a link is followed only when it
// belongs to this user or to the folder's owner, as the kernel's protected_symlinks rule has it.
// The kernel's own links to open files are never replaced, since the open file's name may be gone,
// hidden or another file's by now. This process's own descriptor (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) is written through itself, as the shell's `>&N` writes it: a socket, pipe,
// terminal or device and a file opened to append take the bytes as they come, any other file is
// written over from its start and cut to their length once room for them is made, and one open
// only for reading is refused. Another process's descriptor (/proc/<pid>/fd/N) is opened by the
// kernel and written in place.
//
// Its first write readies the process for that: SIGXFSZ is ignored, so a write over the file
// size limit fails like any other, and every signal that would end the process removes a pending
// temporary file first. A signal the process ignores stays ignored. A run that writes nothing
// (list, a dry run) does not pay for it.
//
// A file that is the process's own standard output or error (`--out /dev/stdout` in a script
// whose output is appended to a log) is written through that stream, as the shell opened it:
// replacing it would send the shell's later output to a deleted file.
class OsFs final : public FileSystem {
 public:
  OsFs() = default;
  // For tests only: `between` runs at each Step.
  explicit OsFs(std::function<void(Step)> between) : between_(std::move(between)) {}

  cli::IoResult<Path> current_dir() override;
  cli::IoResult<void> create_dir_all(const Path& path) override;
  cli::IoResult<std::string> read(const Path& path) override;
  cli::IoResult<OwnedFile> read_owned(const Path& path) override;
  // The folder's own name is followed as write follows a file's name; reads beneath it stay
  // inside (HeldFolder::read).
  cli::IoResult<std::unique_ptr<HeldFolder>> hold_folder(const Path& path) override;
  cli::IoResult<Path> real_path(const Path& path) override;
  cli::IoResult<void> write(const Path& path, std::string_view bytes) override;
  bool exists(const Path& path) override;
  // An exclusive flock on the folder opened for reading; the system lets it go with the process.
  cli::IoResult<std::unique_ptr<Turn>> take_turn(const Path& folder) override;
  cli::IoResult<std::unique_ptr<Turn>> try_take_turn(const Path& folder) override;

 private:
  // The standard stream (output, then error) open on the file st describes, or -1.
  int standard_stream_on(const struct stat& st) const;

  // What the standard streams are open on, by device and inode (none: not open), as of the
  // first write: the process never reopens them.
  struct StreamFile {
    bool open = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };

  std::function<void(Step)> between_;
  bool readied_ = false;
  std::array<StreamFile, 2> streams_;  // standard output, then error
};

}  // namespace ports
