// Reading beneath a folder held open: the local registry's files, which must come from the
// folder as it was when held, whatever another user renames or links meanwhile.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ports/fd.h"
#include "cli/ports/fs.h"
#include "reading.h"

namespace ports {
namespace {

using cli::fail;
using cli::IoError;
using cli::IoResult;
using cli::last_os_error;

using Parts = std::vector<std::string>;

// How often a name is looked for while its parts keep turning into links.
constexpr int kLooks = 8;

// The parts of a path, without empty ones and ".": "a//./b/" is a, b.
Parts parts_of(std::string_view text) {
  Parts parts;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('/'), text.size());
    const std::string_view part = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!part.empty() && part != ".") parts.emplace_back(part);
  }
  return parts;
}

std::string joined(const Parts& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "/") + part;
  return text.empty() ? "." : text;
}

bool became_link(int error) { return error == ELOOP || error == ENOTDIR; }

// The file at `parts` below `root` for reading, where no part is a link and none is "..". In one
// call where the kernel has one for it, else one part after the other.
IoResult<UniqueFd> open_without_links(int root, const Parts& parts) {
  open_how how{};
  how.flags = reading::kFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  const std::string path = joined(parts);
  UniqueFd fd(static_cast<int>(::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how)));
  if (fd.valid()) return fd;
  // Older kernels, and sandboxes that do not know the call.
  if (errno != ENOSYS && errno != EPERM) return fail(last_os_error());
  if (parts.empty()) {
    UniqueFd self(::openat(root, ".", reading::kFlags));
    if (!self.valid()) return fail(last_os_error());
    return self;
  }
  UniqueFd held;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const int flags = last ? reading::kFlags : O_PATH | O_DIRECTORY | O_CLOEXEC;
    UniqueFd next(::openat(held.valid() ? held.get() : root, parts[i].c_str(), flags | O_NOFOLLOW));
    if (!next.valid()) return fail(last_os_error());
    if (last) return next;
    held = std::move(next);
  }
  return fail(IoError::from_errno(EISDIR));
}

// The parts of `text`, an absolute path, below `folder`, if it lies there. Both are compared as
// text, no link followed: a ".." takes away the part before it, even where the kernel would
// follow that part as a link to a folder first and go up from where it leads.
std::optional<Parts> below(const std::string& text, const std::string& folder) {
  const Path place = Path(text).lexically_normal();
  const Path base = Path(folder).lexically_normal();
  auto at = place.begin();
  for (const Path& part : base) {
    if (part.empty()) continue;  // the trailing separator of "/a/"
    if (at == place.end() || *at != part) return std::nullopt;
    ++at;
  }
  Parts rest;
  for (; at != place.end(); ++at)
    if (!at->empty()) rest.push_back(at->native());
  return rest;
}

class OsHeldFolder final : public HeldFolder {
 public:
  OsHeldFolder(UniqueFd root, Path given, reading::Between between)
      : root_(std::move(root)), given_(std::move(given)), between_(std::move(between)) {}

  IoResult<std::string> read(std::string_view name) override {
    const Parts asked = parts_of(name);
    // Only a name without links or ".." can be opened as it is.
    std::optional<Parts> candidate;
    if (std::find(asked.begin(), asked.end(), "..") == asked.end()) candidate = asked;
    for (int look = 1; look <= kLooks; ++look) {
      if (!candidate) {
        auto walked = walk(asked);
        if (!walked) return fail(std::move(walked).error());
        if (walked->outcome == Outcome::Outside) return outside(name);
        if (walked->outcome == Outcome::Changed) continue;
        candidate = std::move(walked->parts);
      }
      reading::at(between_, Step::Opening);
      auto opened = open_without_links(root_.get(), *candidate);
      if (!opened) {
        // A part turned into a link since it was looked at: look again.
        if (became_link(opened.error().os_code())) {
          candidate.reset();
          continue;
        }
        return fail(std::move(opened).error());
      }
      struct stat st;
      if (::fstat(opened->get(), &st) != 0) return fail(last_os_error());
      return reading::whole(*opened, st, [&] { return shown(*candidate); });
    }
    // Changing all the time: it cannot be shown to stay inside.
    return fail(IoError::from_errno(EXDEV));
  }

 private:
  enum class Outcome { Found, Outside, Changed };
  struct Walked {
    Outcome outcome;
    Parts parts;  // where a Found name really is, below the folder
  };

  // Follows the name's links one part at a time from descriptors held below the folder. A part,
  // a relative link and ".." go where the kernel would take them from the folder itself, and ".."
  // of the folder leads out of it. An absolute link is taken by its text alone (below), not
  // followed from the root as the kernel would: it stays inside only when its text names a place
  // below the folder's real path or the path it was held by, and anything else leads out.
  IoResult<Walked> walk(const Parts& name) {
    std::deque<std::string> pending(name.begin(), name.end());
    std::vector<UniqueFd> folders;  // one for each of `parts`
    Parts parts;
    int links = 0;
    while (!pending.empty()) {
      std::string part = std::move(pending.front());
      pending.pop_front();
      if (part == "..") {
        if (parts.empty()) return Walked{Outcome::Outside, {}};
        parts.pop_back();
        folders.pop_back();
        continue;
      }
      const int at = folders.empty() ? root_.get() : folders.back().get();
      struct stat st;
      if (::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(last_os_error());
      if (S_ISLNK(st.st_mode)) {
        if (++links > reading::kMaxLinkDepth) return fail(IoError::from_errno(ELOOP));
        auto text = reading::link_text(at, part);
        if (!text) return Walked{Outcome::Changed, {}};
        Parts target = parts_of(*text);
        if (text->starts_with('/')) {
          auto inside = within(*text);
          if (!inside) return Walked{Outcome::Outside, {}};
          target = std::move(*inside);
          parts.clear();
          folders.clear();
        }
        pending.insert(pending.begin(), target.begin(), target.end());
        continue;
      }
      if (pending.empty()) {
        parts.push_back(std::move(part));
        return Walked{Outcome::Found, std::move(parts)};
      }
      if (!S_ISDIR(st.st_mode)) return fail(IoError::from_errno(ENOTDIR));
      UniqueFd next(::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next.valid()) return Walked{Outcome::Changed, {}};
      folders.push_back(std::move(next));
      parts.push_back(std::move(part));
    }
    return Walked{Outcome::Found, std::move(parts)};
  }

  // The parts below the folder of an absolute link's text that names a place in it, by the
  // folder's real path or by the path it was held by.
  std::optional<Parts> within(const std::string& text) {
    if (auto inside = below(text, real_text())) return inside;
    auto current = reading::current_dir();
    const Path absolute = given_.is_absolute() || !current ? given_ : *current / given_;
    return below(text, absolute.native());
  }

  // Where the held folder is now, as the kernel names it; by its path where /proc is missing.
  const std::string& real_text() {
    if (real_) return *real_;
    auto named = reading::link_text(AT_FDCWD, "/proc/self/fd/" + std::to_string(root_.get()));
    if (named && named->starts_with('/')) return real_.emplace(std::move(*named));
    auto resolved = reading::real_path(given_.empty() ? Path(".") : given_);
    return real_.emplace(resolved ? resolved->native() : given_.native());
  }

  Path shown(const Parts& parts) {
    const std::string& folder = real_text();
    return Path(folder + (folder.ends_with('/') ? "" : "/") + joined(parts));
  }

  // A name that leads out of the folder. Where it leads to nothing at all, that is what the
  // system says of it, as for any missing file.
  IoResult<std::string> outside(std::string_view name) {
    auto resolved = reading::real_path((given_.empty() ? Path(".") : given_) / Path(name));
    if (!resolved) return fail(std::move(resolved).error());
    return fail(IoError::from_errno(EXDEV));
  }

  UniqueFd root_;
  Path given_;
  reading::Between between_;
  std::optional<std::string> real_;
};

}  // namespace

namespace reading {

std::unique_ptr<HeldFolder> held_folder(UniqueFd root, Path given, Between between) {
  return std::make_unique<OsHeldFolder>(std::move(root), std::move(given), std::move(between));
}

}  // namespace reading

}  // namespace ports
