/*
 * Runs the real OsFs and the in-memory MemoryFs on one table of situations, which must give the
 * same text. It then tests OsFs alone: writes through links, in place for pipes, devices and files
 * with other names, keeping permissions, owners and attributes, and leaving nothing behind on
 * failure. It also tests reads of regular files only under a size limit, reads beneath a held
 * folder, and refusing links that another user swaps in. Anything that changes identity, limits,
 * signal handling or the seccomp filter runs in a run_forked child, so the change stays there. The
 * many chown calls to other users need a root runner.
 */
#include "cli/ports/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/ports/fd.h"
#include "fakes/child_setup.h"
#include "fakes/forked.h"
#include "fakes/memory_fs.h"
#include "fakes/sigpipe.h"
#include "fakes/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fakes::kNobody;
using fakes::kNogroup;
using fakes::kRoot;
using fakes::kSomeoneElse;
using ports::FileSystem;

// lstat, not stat, so a link reports its own mode; the S_ISLNK checks depend on that.
mode_t mode_of(const fs::path& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// Sets the process's umask for one test.
class UmaskGuard {
 public:
  // umask is process-wide and returns the previous mask, which the destructor puts back.
  explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// What the file system answers in one situation, which the real one and the in-memory one must
// agree on: commands are tested over the fake and run over the real one.
struct SituationCase {
  std::string name;
  // Builds the same starting state in the temp folder and in the fake.
  std::function<void(const fakes::TempDir&, fakes::MemoryFs&)> arrange;
  // Acts on one file system given the root folder and returns text to compare; it runs once on
  // each, and each has separate state.
  std::function<std::string(FileSystem&, const fs::path& root)> act;
  std::string outcome;
};

// "ok" or the error's display, so results compare as plain text.
std::string shown(const cli::IoResult<void>& result) { return result ? "ok" : result.error().display(); }
// A successful read shows its content, a failed one its error.
std::string shown(const cli::IoResult<std::string>& result) {
  return result ? *result : result.error().display();
}

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const SituationCase& c, std::ostream* os) { *os << c.name; }

class FileSystemSituations : public testing::TestWithParam<SituationCase> {};

TEST_P(FileSystemSituations, RealAndInMemoryAgree) {
  const SituationCase& c = GetParam();
  fakes::TempDir dir;
  // The fake's current folder is the temp folder, so the same absolute paths reach both.
  fakes::MemoryFs memory(dir.path());
  c.arrange(dir, memory);
  ports::OsFs real;
  EXPECT_EQ(c.act(real, dir.path()), c.outcome) << "real file system";
  EXPECT_EQ(c.act(memory, dir.path()), c.outcome) << "in-memory file system";
}

void nothing(const fakes::TempDir&, fakes::MemoryFs&) {}
void a_folder(const fakes::TempDir& dir, fakes::MemoryFs& memory) {
  fs::create_directory(dir / "styles");
  memory.add_dir(dir / "styles");
}
void a_file(const fakes::TempDir& dir, fakes::MemoryFs& memory) {
  dir.write("tessaril.json", "{}");
  memory.add_file(dir / "tessaril.json", "{}");
}

// big.json of that many bytes.
auto a_big_file(std::size_t size) {
  return [size](const fakes::TempDir& dir, fakes::MemoryFs& memory) {
    dir.write("big.json", std::string(size, ' '));
    memory.add_file(dir / "big.json", std::string(size, ' '));
  };
}
// The size read, or the error with the big file's path as BIG.
std::string size_or_error(const cli::IoResult<std::string>& read) {
  // Only the size is shown, since the content is all spaces.
  if (read) return std::to_string(read->size()) + " bytes";
  std::string error = read.error().display();
  // The real and fake errors name the temp path, which differs per run, so everything up to
  // "/big.json" (9 characters) becomes "BIG": ".../big.json is larger than 10485760 bytes" becomes
  // "BIG is larger than 10485760 bytes".
  const std::size_t at = error.find("/big.json");
  return at == std::string::npos ? error : "BIG" + error.substr(at + 9);
}

// gtest names each case from its name field, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ports, FileSystemSituations,
    testing::Values(
        SituationCase{
            "WriteIntoMissingFolder", nothing,
            [](FileSystem& f, const fs::path& r) { return shown(f.write(r / "missing/a.css", "x")); },
            "No such file or directory (os error 2)"},
        SituationCase{"WriteOverFolder", a_folder,
                      [](FileSystem& f, const fs::path& r) { return shown(f.write(r / "styles", "x")); },
                      "Is a directory (os error 21)"},
        SituationCase{
            "WriteBelowFile", a_file,
            [](FileSystem& f, const fs::path& r) { return shown(f.write(r / "tessaril.json/a", "x")); },
            "Not a directory (os error 20)"},
        SituationCase{"ReadMissing", nothing,
                      [](FileSystem& f, const fs::path& r) { return shown(f.read(r / "tessaril.lock")); },
                      "No such file or directory (os error 2)"},
        SituationCase{"ReadFolder", a_folder,
                      [](FileSystem& f, const fs::path& r) { return shown(f.read(r / "styles")); },
                      "Is a directory (os error 21)"},
        SituationCase{"CreateExistingFolder", a_folder,
                      [](FileSystem& f, const fs::path& r) { return shown(f.create_dir_all(r / "styles")); },
                      "ok"},
        SituationCase{"CreateFoldersAndWrite", nothing,
                      [](FileSystem& f, const fs::path& r) {
                        // A trailing separator is taken as the folder itself, and the missing
                        // parent "styles" is created too.
                        auto made = f.create_dir_all(r / "styles/button/");
                        if (!made) return shown(made);
                        auto written = f.write(r / "styles/button/button.css", "a{}");
                        if (!written) return shown(written);
                        // " +dir" is added only when the parent folder exists afterwards.
                        return shown(f.read(r / "styles/button/button.css")) +
                               (f.exists(r / "styles") ? " +dir" : "");
                      },
                      "a{} +dir"},
        SituationCase{
            "CreateFolderOverFile", a_file,
            [](FileSystem& f, const fs::path& r) { return shown(f.create_dir_all(r / "tessaril.json")); },
            "File exists (os error 17)"},
        SituationCase{
            "CreateFolderBelowFile", a_file,
            [](FileSystem& f, const fs::path& r) { return shown(f.create_dir_all(r / "tessaril.json/x")); },
            "Not a directory (os error 20)"},
        SituationCase{"FolderExists", a_folder,
                      [](FileSystem& f, const fs::path& r) {
                        return std::string(f.exists(r / "styles") ? "yes" : "no");
                      },
                      "yes"},
        SituationCase{"MissingDoesNotExist", nothing,
                      [](FileSystem& f, const fs::path& r) {
                        return std::string(f.exists(r / "x.json") ? "yes" : "no");
                      },
                      "no"},
        SituationCase{"WriteNameEndingInSeparator", nothing,
                      [](FileSystem& f, const fs::path& r) { return shown(f.write(r / "missing/", "x")); },
                      "Is a directory (os error 21)"},
        SituationCase{"WriteFolderNameEndingInSeparator", a_folder,
                      [](FileSystem& f, const fs::path& r) { return shown(f.write(r / "styles/", "x")); },
                      "Is a directory (os error 21)"},
        SituationCase{
            "WriteDeepBelowFile", a_file,
            [](FileSystem& f, const fs::path& r) { return shown(f.write(r / "tessaril.json/a/b.css", "x")); },
            "Not a directory (os error 20)"},
        SituationCase{"FileNameEndingInSeparatorDoesNotExist", a_file,
                      [](FileSystem& f, const fs::path& r) {
                        // A file named with a trailing separator counts as missing, in the fake
                        // through ends_in_separator.
                        return std::string(f.exists(r / "tessaril.json/") ? "yes" : "no");
                      },
                      "no"},
        SituationCase{"FolderNameEndingInSeparatorExists", a_folder,
                      [](FileSystem& f, const fs::path& r) {
                        return std::string(f.exists(r / "styles/") ? "yes" : "no");
                      },
                      "yes"},
        SituationCase{"ReadThroughFile", a_file,
                      [](FileSystem& f, const fs::path& r) { return shown(f.read(r / "tessaril.json/x")); },
                      "Not a directory (os error 20)"},
        SituationCase{"ReadFileNameEndingInSeparator", a_file,
                      [](FileSystem& f, const fs::path& r) { return shown(f.read(r / "tessaril.json/")); },
                      "Not a directory (os error 20)"},
        SituationCase{"ReadAtTheLimit", a_big_file(ports::kReadLimit),
                      [](FileSystem& f, const fs::path& r) { return size_or_error(f.read(r / "big.json")); },
                      "10485760 bytes"},
        SituationCase{"ReadOverTheLimit", a_big_file(ports::kReadLimit + 1),
                      [](FileSystem& f, const fs::path& r) { return size_or_error(f.read(r / "big.json")); },
                      "BIG is larger than 10485760 bytes"},
        SituationCase{"ReadBelowMissingFolder", nothing,
                      [](FileSystem& f, const fs::path& r) { return shown(f.read(r / "missing/a.css")); },
                      "No such file or directory (os error 2)"}),
    [](const testing::TestParamInfo<SituationCase>& info) { return info.param.name; });

// exists follows links: a link to nothing is false, a link to its own folder true.
TEST(OsFs, LinkToNothingDoesNotExist) {
  fakes::TempDir dir;
  fs::create_symlink("nowhere.css", dir / "dangling.css");
  fs::create_directory_symlink(dir.path(), dir / "self");
  ports::OsFs os;
  EXPECT_FALSE(os.exists(dir / "dangling.css"));
  EXPECT_TRUE(os.exists(dir / "self"));
}

TEST(OsFs, CurrentDirIsAbsolute) {
  auto cwd = ports::OsFs().current_dir();
  ASSERT_TRUE(cwd);
  EXPECT_TRUE(cwd->is_absolute());
  // Compared in canonical form, since either path may lead through links.
  EXPECT_EQ(fs::canonical(*cwd), fs::canonical(fs::current_path()));
}

TEST(OsFs, ReadsLargeFilesWhole) {
  fakes::TempDir dir;
  std::string content;
  // 50000 numbered lines make 288890 bytes, under the read limit, all of which must come back.
  for (int i = 0; i < 50000; ++i) content += std::to_string(i) + '\n';
  dir.write("big.txt", content);
  auto read = ports::OsFs().read(dir / "big.txt");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, content);
}

TEST(OsFs, NewFileGetsTheUsualPermissions) {
  fakes::TempDir dir;
  // With umask 022 a new file gets 0666 minus 022, that is 0644.
  UmaskGuard umask(022);
  ASSERT_TRUE(ports::OsFs().write(dir / "tessaril.json", "{}\n"));
  EXPECT_EQ(dir.read("tessaril.json"), "{}\n");
  EXPECT_EQ(mode_of(dir / "tessaril.json") & 07777, 0644u);
  // The folder holds only the file, so no temporary file is left behind.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"tessaril.json"});
}

TEST(OsFs, ReplacedFileKeepsItsPermissions) {
  fakes::TempDir dir;
  UmaskGuard umask(022);
  // Each mode, read-only 0444 included, must survive the write unchanged.
  for (mode_t mode : {0600, 0755, 0444}) {
    // The old content is longer than "new", so any leftover tail would show in the read.
    dir.write("tessaril.lock", "old content that is longer than the new one");
    fs::permissions(dir / "tessaril.lock", static_cast<fs::perms>(mode));
    ASSERT_TRUE(ports::OsFs().write(dir / "tessaril.lock", "new"));
    EXPECT_EQ(dir.read("tessaril.lock"), "new");
    EXPECT_EQ(mode_of(dir / "tessaril.lock") & 07777, mode);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"tessaril.lock"});
  }
}

TEST(OsFs, WritesThroughLinksToTheirTarget) {
  fakes::TempDir dir;
  dir.write("real/index.css", "old");
  fs::create_directory(dir / "src");
  fs::create_symlink("../real/index.css", dir / "src/index.css");
  // entry.css leads through src/index.css to real/index.css; src/new.css leads to a file that does
  // not exist yet.
  fs::create_symlink("src/index.css", dir / "entry.css");  // a link to a link
  fs::create_symlink("../real/new.css", dir / "src/new.css");

  ports::OsFs os;
  ASSERT_TRUE(os.write(dir / "entry.css", "patched"));
  ASSERT_TRUE(os.write(dir / "src/new.css", "created"));

  // All three names stay links: the bytes went to the targets, and new.css was created at its
  // target.
  EXPECT_TRUE(S_ISLNK(mode_of(dir / "entry.css")));
  EXPECT_TRUE(S_ISLNK(mode_of(dir / "src/index.css")));
  EXPECT_TRUE(S_ISLNK(mode_of(dir / "src/new.css")));
  EXPECT_EQ(dir.read("real/index.css"), "patched");
  EXPECT_EQ(dir.read("real/new.css"), "created");
  EXPECT_EQ(dir.names("real"), (std::vector<std::string>{"index.css", "new.css"}));
}

TEST(OsFs, LinkCycleFails) {
  fakes::TempDir dir;
  fs::create_symlink("b", dir / "a");
  fs::create_symlink("a", dir / "b");
  auto written = ports::OsFs().write(dir / "a", "x");
  ASSERT_FALSE(written);
  // Each link leads to the other, which gives ELOOP.
  EXPECT_EQ(written.error().display(), "Too many levels of symbolic links (os error 40)");
}

TEST(OsFs, PathEndingInASeparatorFailsAsTheSystemSays) {
  fakes::TempDir dir;
  dir.write("a.css", "old");
  fs::create_symlink("nowhere", dir / "dangling");
  // For a write, "a.css/" gives "Is a directory" although a.css is a file, while "missing/x/"
  // fails first on the missing parent.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing/", "Is a directory (os error 21)"},
      {"dangling/", "Is a directory (os error 21)"},
      {"missing/x/", "No such file or directory (os error 2)"},
      {"a.css/", "Is a directory (os error 21)"},
  };
  for (const auto& [name, error] : cases)
    EXPECT_EQ(shown(ports::OsFs().write(dir / name, "x")), error) << name;
  EXPECT_EQ(dir.read("a.css"), "old");
  // Nothing was created and a.css was left as it was.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.css", "dangling"}));
}

// A link whose target can only be a folder is answered as the system answers a write through it.
TEST(OsFs, ALinkToANameEndingInASeparatorFailsAsTheSystemSays) {
  fakes::TempDir dir;
  dir.write("real.css", "old");
  fs::create_directory(dir / "folder");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"real.css/", "Not a directory (os error 20)"},
      {"missing/", "Is a directory (os error 21)"},
      {"folder/", "Is a directory (os error 21)"},
      {"..", "Is a directory (os error 21)"},
  };
  for (const auto& [target, error] : cases) {
    // out.css is replaced each round, so each case sees only its own link; ".." leads to the temp
    // folder's parent.
    fs::remove(dir / "out.css");
    fs::create_symlink(target, dir / "out.css");
    EXPECT_EQ(shown(ports::OsFs().write(dir / "out.css", "x")), error) << target;
  }
  EXPECT_EQ(dir.read("real.css"), "old");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "out.css", "real.css"}));
  // "folder" stays empty, so the link through "folder/" created nothing there.
  EXPECT_EQ(dir.names("folder"), std::vector<std::string>{});
}

TEST(OsFs, PipesAndDevicesAreWrittenInPlace) {
  fakes::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  // The reader is opened first and non-blocking, so the writer's open finds a reader and does not
  // wait.
  ports::UniqueFd reader(::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  ports::OsFs os;
  ASSERT_TRUE(os.write(dir / "fifo", "through the pipe"));
  char received[64] = {};
  // 16 is the length of "through the pipe": the bytes went into the pipe, which stays a FIFO.
  EXPECT_EQ(::read(reader.get(), received, sizeof received), 16);
  EXPECT_EQ(std::string(received), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(mode_of(dir / "fifo")));
  // /dev/null takes the write and stays a character device rather than being replaced by a regular
  // file.
  EXPECT_TRUE(os.write("/dev/null", "gone"));
  EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));
}

TEST(OsFs, APipeIsWrittenForItsReadersOnly) {
  // The reader takes a few bytes and goes: the write must then fail, not wait for a reader that
  // the writer itself would be, nor hand its bytes to nobody.
  fakes::TempDir dir;
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string taken;
  // This reader takes 10 bytes and closes its end, while the 200000-byte write still needs more
  // than a pipe holds.
  std::thread reader([&] {
    ports::UniqueFd end(::open(fifo.c_str(), O_RDONLY | O_CLOEXEC));
    char some[10];
    if (end.valid() && ::read(end.get(), some, sizeof some) > 0) taken.assign(some, sizeof some);
  });
  fakes::ForkedRun run = fakes::run_forked([&] {
    ::alarm(10);  // a write that waits for itself ends here
    // With SIGPIPE ignored, the write gets EPIPE as an error instead of the child being killed.
    fakes::SigpipeIgnored ignored;
    auto written = ports::OsFs().write(fifo, std::string(200000, 'x'));
    const std::string text = written ? "ok" : written.error().display();
    return ports::write_all(STDOUT_FILENO, text) ? 0 : 4;
  });
  reader.join();
  // An exited child shows that neither the alarm nor SIGPIPE ended it.
  EXPECT_TRUE(WIFEXITED(run.wait_status)) << "wait status " << run.wait_status;
  EXPECT_EQ(run.out, "Broken pipe (os error 32)");
  EXPECT_EQ(taken, std::string(10, 'x'));
}

TEST(OsFs, FullDeviceReportsNoSpace) {
  ASSERT_TRUE(fs::exists("/dev/full")) << "the test needs /dev/full";
  // /dev/full refuses every write with ENOSPC.
  auto written = ports::OsFs().write("/dev/full", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().display(), "No space left on device (os error 28)");
}

TEST(OsFs, ReadsOnlyRegularFilesWithoutWaiting) {
  fakes::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  // Read through a link, /dev/zero would give bytes without end.
  fs::create_symlink("/dev/zero", dir / "zero");
  dir.write("sparse", "");
  // off_t{200} << 30 sets a 200 GiB size that uses no disk space but is over the read limit.
  ASSERT_EQ(::truncate((dir / "sparse").c_str(), off_t{200} << 30), 0);
  const ports::UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Bound through the folder's descriptor: a socket's path must fit in sun_path, which a long
  // TMPDIR outgrows.
  const ports::UniqueFd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.valid());
  const std::string socket_path = "/proc/self/fd/" + std::to_string(folder.get()) + "/socket";
  // Strictly less, so the zeroed address keeps a terminating zero.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Errors name the path as given, that is the temp folder and the name.
  const std::string at = dir.path().string() + "/";
  const struct {
    const char* name;
    std::string outcome;
  } cases[] = {
      {"fifo", at + "fifo is not a regular file"},
      {"zero", at + "zero is not a regular file"},
      {"sparse", at + "sparse is larger than 10485760 bytes"},
      {"socket", "No such device or address (os error 6)"},
  };
  // In a child that an alarm ends, should a read wait for a writer after all.
  const fakes::ForkedRun run = fakes::run_forked([&] {
    ::alarm(10);
    std::string outcomes;
    for (const auto& c : cases) outcomes += shown(ports::OsFs().read(dir / c.name)) + "\n";
    return ports::write_all(STDOUT_FILENO, outcomes) ? 0 : 4;
  });
  std::string expected;
  for (const auto& c : cases) expected += c.outcome + "\n";
  EXPECT_TRUE(WIFEXITED(run.wait_status)) << "wait status " << run.wait_status;
  EXPECT_EQ(run.out, expected);
}

TEST(OsFs, TellsWhoOwnsTheFileRead) {
  fakes::TempDir dir;
  // 0755 lets nobody reach the files inside.
  fs::permissions(dir.path(), fs::perms(0755));
  const struct {
    const char* name;
    uid_t owner;
    const char* for_root;
    const char* for_nobody;
  } cases[] = {
      {"root.json", 0, "runner", "root"},
      {"nobody.json", kNobody, "other", "runner"},
      {"someone.json", 12345, "other", "other"},
  };
  for (const auto& c : cases) {
    dir.write(c.name, "{}");
    // Every file may be read by both runners, whatever the umask: only its owner differs.
    ASSERT_EQ(::chmod((dir / c.name).c_str(), 0644), 0);
    // The group is set to the same number as the user.
    ASSERT_EQ(::chown((dir / c.name).c_str(), c.owner, c.owner), 0);
  }
  // Run both in this process and in the child; stops at the first error and returns its display.
  const auto owners = [&] {
    std::string names;
    for (const auto& c : cases) {
      auto file = ports::OsFs().read_owned(dir / c.name);
      if (!file) return file.error().display();
      names += file->owner == ports::Owner::Runner ? "runner "
               : file->owner == ports::Owner::Root ? "root "
                                                   : "other ";
    }
    return names;
  };
  std::string for_root, for_nobody;
  for (const auto& c : cases) {
    for_root += std::string(c.for_root) + " ";
    for_nobody += std::string(c.for_nobody) + " ";
  }
  EXPECT_EQ(owners(), for_root);
  const fakes::ForkedRun as_nobody = fakes::run_forked([&] {
    // 3 marks a failure to become nobody; err carries the details.
    if (!fakes::become_nobody()) return 3;
    return ports::write_all(STDOUT_FILENO, owners()) ? 0 : 4;
  });
  EXPECT_EQ(as_nobody.out, for_nobody) << as_nobody.err;
}

TEST(OsFs, RealPathResolvesEveryLink) {
  fakes::TempDir dir;
  dir.write("sub/c.css", "c");
  fs::create_symlink("b", dir / "a");
  // a leads to b, and b leads through "sub/.." back to sub/c.css, so each link and the ".." must
  // be resolved.
  fs::create_symlink("sub/../sub/c.css", dir / "b");
  fs::create_directory_symlink(dir / "sub", dir / "linked");
  const std::string real = fs::canonical(dir.path()).string();
  ports::OsFs os;
  EXPECT_EQ(os.real_path(dir / "a").value(), real + "/sub/c.css");
  // A link to a folder, then ".", still gives the real file's path.
  EXPECT_EQ(os.real_path(dir / "linked/./c.css").value(), real + "/sub/c.css");
  EXPECT_EQ(os.real_path(dir / "linked").value(), real + "/sub");
  EXPECT_EQ(os.real_path(dir / "missing").error().display(), "No such file or directory (os error 2)");
}

// Who writes in a child process, and under what file size limit.
struct ChildWriter {
  bool as_nobody = false;                 // the unprivileged user nobody, without groups
  std::optional<rlim_t> size_limit = {};  // with SIGXFSZ at its default action, which ends a process
};

// Writes in a forked child, so that its identity and limits stay there, and returns what the
// write answered: "ok" or the error's display.
std::string write_in_child(const fs::path& path, const std::string& bytes, ChildWriter writer) {
  // In the child, 3 means the setup failed, 4 that output could not be written, and 0 that the
  // write's answer was printed; outcome_of must be 0 for the returned text to mean anything.
  fakes::ForkedRun run = fakes::run_forked([&] {
    if (writer.as_nobody && !fakes::become_nobody()) return 3;
    if (writer.size_limit) {
      ::signal(SIGXFSZ, SIG_DFL);
      // The limit is set as both the soft and the hard limit. With SIGXFSZ at its default, the
      // child lives to print "File too large" only if the write keeps that signal from ending it.
      const rlimit cap = {*writer.size_limit, *writer.size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 3;
    }
    auto written = ports::OsFs().write(path, bytes);
    const std::string text = written ? "ok" : written.error().display();
    return ports::write_all(STDOUT_FILENO, text) ? 0 : 4;
  });
  EXPECT_EQ(fakes::outcome_of(run), 0) << run.err;
  return run.out;
}

// A write that fails part-way, as on a full disk.
std::string write_over_size_limit(const fs::path& path, rlim_t limit, const std::string& bytes) {
  return write_in_child(path, bytes, {.size_limit = limit});
}

TEST(OsFs, FailedWriteLeavesTheOldFileWhole) {
  fakes::TempDir dir;
  // The old content, 3000 bytes, is already over the 1000-byte limit, and the 5000 new bytes are
  // refused.
  const std::string old(3000, 'o');
  dir.write("src/index.css", old);
  fs::permissions(dir / "src/index.css", fs::perms(0640));
  EXPECT_EQ(write_over_size_limit(dir / "src/index.css", 1000, std::string(5000, 'n')),
            "File too large (os error 27)");
  EXPECT_EQ(dir.read("src/index.css"), old);
  // The mode and the single name show the old file was left untouched, with no temporary file
  // beside it.
  EXPECT_EQ(mode_of(dir / "src/index.css") & 07777, 0640u);
  EXPECT_EQ(dir.names("src"), std::vector<std::string>{"index.css"});
}

TEST(OsFs, FailedWriteOfANewFileLeavesNothing) {
  fakes::TempDir dir;
  EXPECT_EQ(write_over_size_limit(dir / "tessaril.lock", 100, std::string(500, 'n')),
            "File too large (os error 27)");
  // A failed first write leaves not even an empty file.
  EXPECT_TRUE(dir.names().empty());
}

TEST(OsFs, FailedWriteThroughALinkLeavesTheTargetWhole) {
  fakes::TempDir dir;
  dir.write("real/app.css", "old");
  fs::create_symlink("real/app.css", dir / "app.css");
  EXPECT_EQ(write_over_size_limit(dir / "app.css", 10, std::string(100, 'n')),
            "File too large (os error 27)");
  // The target keeps its content, and no temporary file is left beside it.
  EXPECT_EQ(dir.read("real/app.css"), "old");
  EXPECT_EQ(dir.names("real"), std::vector<std::string>{"app.css"});
}

TEST(OsFs, WriteWithinTheLimitSucceeds) {
  fakes::TempDir dir;
  dir.write("a.css", "old");
  // "new" is 3 bytes, under the 1000-byte limit.
  EXPECT_EQ(write_over_size_limit(dir / "a.css", 1000, "new"), "ok");
  EXPECT_EQ(dir.read("a.css"), "new");
}

// stat follows links, unlike mode_of.
struct stat stat_of(const fs::path& path) {
  struct stat st = {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(OsFs, FileWithOtherNamesKeepsThem) {
  fakes::TempDir dir;
  dir.write("src/index.css", "old");
  fs::create_hard_link(dir / "src/index.css", dir / "entry.css");
  ASSERT_TRUE(ports::OsFs().write(dir / "src/index.css", "patched"));
  EXPECT_EQ(dir.read("entry.css"), "patched");
  // The same inode and a link count of 2 show the file was written in place rather than replaced
  // under one of its names.
  EXPECT_EQ(stat_of(dir / "entry.css").st_ino, stat_of(dir / "src/index.css").st_ino);
  EXPECT_EQ(fs::hard_link_count(dir / "entry.css"), 2u);
  EXPECT_EQ(dir.names("src"), std::vector<std::string>{"index.css"});
}

TEST(OsFs, TheSameBytesOnlyMoveTheModificationTime) {
  fakes::TempDir dir;
  dir.write("tokens.css", "same");
  const fs::path path = dir / "tokens.css";
  // Both times are set far in the past so that any touch moves the modification time.
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
  const struct stat before = stat_of(path);
  ASSERT_TRUE(ports::OsFs().write(path, "same"));
  const struct stat after = stat_of(path);
  // The same inode with a newer modification time: equal bytes are not rewritten, only touched.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_GT(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(dir.read("tokens.css"), "same");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"tokens.css"});

  // Other bytes of the same length are written.
  ASSERT_TRUE(ports::OsFs().write(path, "diff"));
  EXPECT_EQ(dir.read("tokens.css"), "diff");
}

TEST(OsFs, TheSameBytesFollowTheRulesOfWriting) {
  fakes::TempDir dir;
  fs::permissions(dir.path(), fs::perms(0755));
  // The folder and files belong to nobody, who writes in the child.
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNogroup), 0);
  const struct {
    const char* name;
    mode_t mode;
    std::string outcome;
  } cases[] = {
      {"read-only.css", 0444, "Permission denied (os error 13)"},
      {"write-only.css", 0200, "ok"},  // cannot be compared, so it is written
  };
  for (const auto& c : cases) {
    dir.write(c.name, "same");
    ASSERT_EQ(::chown((dir / c.name).c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::chmod((dir / c.name).c_str(), c.mode), 0);
    EXPECT_EQ(write_in_child(dir / c.name, "same", {.as_nobody = true}), c.outcome) << c.name;
    EXPECT_EQ(dir.read(c.name), "same") << c.name;
    // Either way the mode is left as it was.
    EXPECT_EQ(stat_of(dir / c.name).st_mode & 07777, c.mode) << c.name;
  }
}

TEST(OsFs, FileWithExtendedAttributesKeepsThem) {
  fakes::TempDir dir;
  dir.write("index.css", "old");
  const std::string value = "kept";
  // The user.origin attribute set here must survive the write.
  ASSERT_EQ(::setxattr((dir / "index.css").c_str(), "user.origin", value.data(), value.size(), 0), 0)
      << "user extended attributes are needed here";
  ASSERT_TRUE(ports::OsFs().write(dir / "index.css", "patched"));
  char read_back[16] = {};
  EXPECT_EQ(::getxattr((dir / "index.css").c_str(), "user.origin", read_back, sizeof read_back), 4);
  EXPECT_EQ(std::string(read_back), "kept");
  EXPECT_EQ(dir.read("index.css"), "patched");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"index.css"});
}

TEST(OsFs, FileThatRefusesWritesGivesTheSystemsError) {
  // Root may open it, but the kernel takes no bytes for it; nothing is tried beside it in /proc.
  EXPECT_EQ(shown(ports::OsFs().write("/proc/version", "x")), "Input/output error (os error 5)");
  // Root gets EIO from the kernel, and nobody gets EACCES already at open.
  EXPECT_EQ(write_in_child("/proc/version", "x", {.as_nobody = true}), "Permission denied (os error 13)");
}

struct Owned {
  uid_t uid;
  gid_t gid;
  mode_t mode;
};

// What an unprivileged user meets when writing a.css in a folder of the test's making.
struct UnprivilegedCase {
  std::string name;
  Owned folder;
  std::optional<Owned> file;  // none: no file there
  std::optional<rlim_t> size_limit;
  std::string outcome;
  std::optional<std::string> content_after;  // none: no file there
};

TEST(OsFs, UnprivilegedWritesFollowTheFileSystemsRules) {
  // The folder kinds: the user's own, root's, root's open to all, and root's sticky and open to
  // all.
  const Owned users_folder = {kNobody, kNogroup, 0755};
  const Owned roots_folder = {0, 0, 0755};
  const Owned shared_folder = {0, 0, 0777};
  const Owned sticky_folder = {0, 0, 01777};
  const std::string bytes = "new content";
  const std::string refused = "Permission denied (os error 13)";
  const std::string too_large = "File too large (os error 27)";
  const Owned own_file = {kNobody, kNogroup, 0640};
  const Owned roots_file = {0, 0, 0666};
  const Owned own_read_only = {kNobody, kNogroup, 0444};
  const Owned own_other_group = {kNobody, 0, 0664};
  // An own file in a folder the user may not write is still written, in place; a new file there is
  // refused. The 4-byte limit is below the 11 bytes of "new content".
  const std::vector<UnprivilegedCase> cases = {
      {"read-only file in the user's folder", users_folder, own_read_only, {}, refused, "old"},
      {"own file in the user's folder", users_folder, own_file, {}, "ok", bytes},
      {"own file in a folder the user may not write", roots_folder, own_file, {}, "ok", bytes},
      {"another user's file in a shared folder", shared_folder, roots_file, {}, "ok", bytes},
      {"another user's file in a sticky folder", sticky_folder, roots_file, {}, "ok", bytes},
      {"own file of a group the user is not in", shared_folder, own_other_group, {}, "ok", bytes},
      {"own file over the size limit", users_folder, own_file, 4, too_large, "old"},
      {"new file in a folder the user may not write", roots_folder, {}, {}, refused, {}},
      {"new file over the size limit", users_folder, {}, 4, too_large, {}},
  };
  fakes::TempDir dir;
  fs::permissions(dir.path(), fs::perms(0755));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const UnprivilegedCase& c = cases[i];
    // Each case has its own subfolder, named by its index.
    const fs::path folder = dir / std::to_string(i);
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.folder.uid, c.folder.gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder.mode), 0);
    if (c.file) {
      dir.write(folder / "a.css", "old");
      ASSERT_EQ(::chown((folder / "a.css").c_str(), c.file->uid, c.file->gid), 0);
      ASSERT_EQ(::chmod((folder / "a.css").c_str(), c.file->mode), 0);
    }

    EXPECT_EQ(write_in_child(folder / "a.css", bytes, {.as_nobody = true, .size_limit = c.size_limit}),
              c.outcome)
        << c.name;

    // No file expected: the folder must be empty, with no temporary file left either.
    if (!c.content_after) {
      EXPECT_TRUE(dir.names(folder).empty()) << c.name;
      continue;
    }
    EXPECT_EQ(dir.read(folder / "a.css"), *c.content_after) << c.name;
    EXPECT_EQ(dir.names(folder), std::vector<std::string>{"a.css"}) << c.name;
    const struct stat st = stat_of(folder / "a.css");
    // Owner, group and mode of the file written are kept.
    EXPECT_EQ(st.st_uid, c.file->uid) << c.name;
    EXPECT_EQ(st.st_gid, c.file->gid) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.file->mode) << c.name;
  }
}

TEST(OsFs, EndingSignalDuringAWriteRemovesTheTemporaryFile) {
  const struct {
    int signal;
    bool file_exists;
    bool ignored;  // as under nohup
  } cases[] = {
      {SIGINT, true, false},
      {SIGTERM, true, false},
      {SIGHUP, false, false},
      {SIGHUP, true, true},
  };
  for (const auto& c : cases) {
    // strsignal gives a readable name for the trace.
    const std::string label = std::string(strsignal(c.signal)) + (c.ignored ? " ignored" : "");
    fakes::TempDir dir;
    if (c.file_exists) dir.write("a.css", "old");
    fakes::ForkedRun run = fakes::run_forked([&] {
      ::signal(c.signal, c.ignored ? SIG_IGN : SIG_DFL);
      ports::OsFs os;
      // 3 marks a failed setup, 4 a failed write.
      if (!fakes::signal_on_new_file(dir.path(), c.signal)) return 3;
      return os.write(dir / "a.css", "new") ? 0 : 4;
    });
    // An ignored signal lets the write finish with the new bytes.
    if (c.ignored) {
      EXPECT_EQ(fakes::outcome_of(run), 0) << label << run.err;
      EXPECT_EQ(dir.read("a.css"), "new") << label;
      continue;
    }
    // Ended by the signal, which outcome_of reports as the negated signal number; the old file or
    // the empty folder must be all that remains.
    EXPECT_EQ(fakes::outcome_of(run), -c.signal) << label << " " << run.err;
    if (c.file_exists) {
      EXPECT_EQ(dir.read("a.css"), "old") << label;
      EXPECT_EQ(dir.names(), std::vector<std::string>{"a.css"}) << label;
    } else {
      EXPECT_TRUE(dir.names().empty()) << label;
    }
  }
}

// What another user may do in a shared folder while root writes there: put a link to a root-only
// file under the name at one of the moments the write leaves between its steps.
TEST(OsFs, ALinkSwappedInWhileWritingMovesNothing) {
  using ports::Step;
  // The error expected whenever the name changed between the write's steps.
  const std::string changed = " changed while it was being written; it was left as it is";
  const struct {
    const char* name;
    bool existing;    // theme.css is there, nobody's
    bool other_name;  // and has a second name, so it is written in place
    // The step at which the link is swapped in.
    Step swap_at;
    bool written;  // else refused as changed
  } cases[] = {
      {"another user's file, once checked", true, false, Step::Checked, false},
      {"another user's file, before the rename", true, false, Step::Filled, false},
      {"a new file, once checked", false, false, Step::Checked, false},
      {"a new file, before the rename", false, false, Step::Filled, false},
      {"a file written in place, once checked", true, true, Step::Checked, false},
      // The file checked is written, whatever its name leads to by then.
      {"a file written in place, before it is written", true, true, Step::InPlace, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir dir;
    dir.write("private/secret.css", "secret\n");
    fs::permissions(dir / "private/secret.css", fs::perms(0600));
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms(01777));
    const fs::path name = dir / "shared/theme.css";
    if (c.existing) {
      dir.write("shared/theme.css", "old\n");
      // The existing file belongs to nobody, while root writes.
      ASSERT_EQ(::chown(name.c_str(), kNobody, kNogroup), 0);
    }
    if (c.other_name) fs::create_hard_link(name, dir / "shared/other.css");
    const struct stat secret_before = stat_of(dir / "private/secret.css");
    // The link, owned by nobody, is made under a temporary name and renamed over theme.css, so the
    // name changes in one step.
    const auto swap = [&] {
      fs::create_symlink(dir / "private/secret.css", dir / "shared/.swap");
      ASSERT_EQ(::lchown((dir / "shared/.swap").c_str(), kNobody, kNogroup), 0);
      fs::rename(dir / "shared/.swap", name);
    };

    // OsFs calls this at each Step of the write; the swap happens only at the case's step.
    ports::OsFs os([&](Step step) {
      if (step == c.swap_at) swap();
    });
    // Only the in-place write past its check succeeds; every other case is refused with the
    // "changed" message.
    EXPECT_EQ(shown(os.write(name, "new\n")), c.written ? "ok" : name.string() + changed);

    // The root-only file keeps its content, inode, owner and mode.
    EXPECT_EQ(dir.read("private/secret.css"), "secret\n");
    const struct stat secret_after = stat_of(dir / "private/secret.css");
    EXPECT_EQ(secret_after.st_ino, secret_before.st_ino);
    EXPECT_EQ(secret_after.st_uid, 0u);
    EXPECT_EQ(secret_after.st_mode & 07777, 0600u);
    // The name stays the swapped-in link: the write never replaced it.
    EXPECT_TRUE(S_ISLNK(mode_of(name)));
    if (c.other_name) {
      // other.css shows whether the file checked was the one written.
      EXPECT_EQ(dir.read("shared/other.css"), c.written ? "new\n" : "old\n");
      EXPECT_EQ(dir.names("shared"), (std::vector<std::string>{"other.css", "theme.css"}));
    } else {
      EXPECT_EQ(dir.names("shared"), std::vector<std::string>{"theme.css"});
    }
  }
}

// The kernel's protected_symlinks rule, kept by the write itself whatever the kernel is set to.
TEST(OsFs, InASharedStickyFolderOnlyTheUsersOrTheFolderOwnersLinksAreFollowed) {
  const struct {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    std::vector<uid_t> links;  // pre.css, then each link it leads through, owned so
    bool as_nobody;
    bool followed;
  } cases[] = {
      {"another user's link", 01777, kRoot, {kNobody}, false, false},
      {"the user's own link", 01777, kRoot, {kRoot}, false, true},
      {"a link of the folder's owner", 01777, kNobody, {kNobody}, false, true},
      {"another user's link further along", 01777, kRoot, {kRoot, kNobody}, false, false},
      {"a sticky folder that its group may write", 01770, kRoot, {kNobody}, false, false},
      {"a sticky folder only its owner may write", 01755, kRoot, {kNobody}, false, true},
      {"a shared folder that is not sticky", 0777, kRoot, {kNobody}, false, true},
      {"as nobody, the folder owner's link", 01777, kRoot, {kRoot}, true, true},
      {"as nobody, the user's own link", 01777, kRoot, {kNobody}, true, true},
      {"as nobody, another user's link", 01777, kRoot, {kSomeoneElse}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    // The target belongs to whoever runs the write.
    const uid_t runner = c.as_nobody ? kNobody : kRoot;
    dir.write("shared/target.css", "old\n");
    ASSERT_EQ(::chown((shared / "target.css").c_str(), runner, runner), 0);
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      const fs::path link = shared / ("link" + std::to_string(i) + ".css");
      // link0 leads to link1 and so on, and the last link leads to target.css; each link gets the
      // owner listed for it.
      fs::create_symlink(i + 1 == c.links.size() ? "target.css" : "link" + std::to_string(i + 1) + ".css",
                         link);
      ASSERT_EQ(::lchown(link.c_str(), c.links[i], c.links[i]), 0);
    }

    const fs::path written = shared / "link0.css";
    EXPECT_EQ(write_in_child(written, "new\n", {.as_nobody = c.as_nobody}),
              c.followed ? "ok"
                         : written.string() +
                               " leads through a link of another user in a shared sticky folder, which is "
                               "not followed");
    // The target changes only when the chain was followed, and link0 stays a link either way.
    EXPECT_EQ(dir.read("shared/target.css"), c.followed ? "new\n" : "old\n");
    EXPECT_TRUE(S_ISLNK(mode_of(written)));
  }
}

// Makes openat2 unknown to this process, as on kernels before 5.6 and in sandboxes that do not
// know the call. For a forked child only: it cannot be undone. The filter is for x86-64.
bool without_openat2() {
  // Loads the system call number; for openat2 it returns ENOSYS, and for every other call it
  // allows. The architecture is not checked.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  // No-new-privileges must be set before an unprivileged process may install a seccomp filter.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(OsFs, ReadingBeneathAHeldFolderStaysInIt) {
  fakes::TempDir dir;
  dir.write("reg/real/a.css", "a");
  dir.write("outside/secret.css", "secret");
  fs::create_symlink("real/a.css", dir / "reg/link.css");
  fs::create_directory_symlink("real", dir / "reg/linked");
  fs::create_symlink(dir / "reg/real/a.css", dir / "reg/absolute.css");
  fs::create_symlink("../outside/secret.css", dir / "reg/out.css");
  fs::create_symlink(dir / "outside/secret.css", dir / "reg/absolute-out.css");
  fs::create_symlink("../nowhere.css", dir / "reg/out-to-nothing.css");
  fs::create_symlink("loop.css", dir / "reg/loop.css");
  // EXDEV (18) is expected for anything that leads out of the held folder.
  const std::string outside = "Invalid cross-device link (os error 18)";
  const struct {
    const char* name;
    std::string outcome;
  } cases[] = {
      {"real/a.css", "a"},
      {"link.css", "a"},
      {"linked/a.css", "a"},
      {"absolute.css", "a"},
      {"real/../link.css", "a"},
      {"real/missing.css", "No such file or directory (os error 2)"},
      {"real/a.css/b.css", "Not a directory (os error 20)"},
      {"real", "Is a directory (os error 21)"},
      {"out.css", outside},
      {"absolute-out.css", outside},
      {"../outside/secret.css", outside},
      {"out-to-nothing.css", "No such file or directory (os error 2)"},
      {"loop.css", "Too many levels of symbolic links (os error 40)"},
  };
  // Holds the folder afresh each time, so the parent and the child each hold their own.
  const auto outcomes = [&] {
    std::string all;
    auto held = ports::OsFs().hold_folder(dir / "reg");
    if (!held) return held.error().display();
    for (const auto& c : cases) all += shown((*held)->read(c.name)) + "\n";
    return all;
  };
  std::string expected;
  for (const auto& c : cases) expected += c.outcome + "\n";
  EXPECT_EQ(outcomes(), expected);
  // Where the kernel has no call for it, one part after the other.
  const fakes::ForkedRun part_by_part = fakes::run_forked([&] {
    // The same reads must give the same outcomes when the reads beneath the folder go part by
    // part.
    if (!without_openat2()) return 3;
    return ports::write_all(STDOUT_FILENO, outcomes()) ? 0 : 4;
  });
  EXPECT_EQ(part_by_part.out, expected) << part_by_part.err;
}

// What another user may do to the names above a held folder: the reads stay in it.
TEST(OsFs, AHeldFolderIsReadWhereverItsNameGoes) {
  fakes::TempDir dir;
  dir.write("shared/reg/a.css", "registry");
  dir.write("private/a.css", "secret");
  ports::OsFs os;
  // The folder is held before its names are changed.
  auto held = os.hold_folder(dir / "shared/reg");
  ASSERT_TRUE(held);
  // The folder is moved away, a link to private/ takes its name, and the parent is renamed, yet
  // the held folder still reads its own a.css.
  fs::rename(dir / "shared/reg", dir / "shared/moved");
  fs::create_directory_symlink(dir / "private", dir / "shared/reg");
  fs::rename(dir / "shared", dir / "elsewhere");
  EXPECT_EQ(shown((*held)->read("a.css")), "registry");
}

}  // namespace
