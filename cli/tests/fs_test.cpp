#include "cli/ports/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/ports/fd.h"
#include "fakes/forked.h"
#include "fakes/memory_fs.h"
#include "fakes/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ports::FileSystem;

mode_t mode_of(const fs::path& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// Sets the process's umask for one test.
class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// What the file system answers in one situation, which the real one and the in-memory one must
// agree on: commands are tested over the fake and run over the real one.
struct SituationCase {
  std::string name;
  std::function<void(const fakes::TempDir&, fakes::MemoryFs&)> arrange;
  std::function<std::string(FileSystem&, const fs::path& root)> act;
  std::string outcome;
};

std::string shown(const cli::IoResult<void>& result) { return result ? "ok" : result.error().display(); }
std::string shown(const cli::IoResult<std::string>& result) {
  return result ? *result : result.error().display();
}

void PrintTo(const SituationCase& c, std::ostream* os) { *os << c.name; }

class FileSystemSituations : public testing::TestWithParam<SituationCase> {};

TEST_P(FileSystemSituations, RealAndInMemoryAgree) {
  const SituationCase& c = GetParam();
  fakes::TempDir dir;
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
                        auto made = f.create_dir_all(r / "styles/button/");
                        if (!made) return shown(made);
                        auto written = f.write(r / "styles/button/button.css", "a{}");
                        if (!written) return shown(written);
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
        SituationCase{"ReadBelowMissingFolder", nothing,
                      [](FileSystem& f, const fs::path& r) { return shown(f.read(r / "missing/a.css")); },
                      "No such file or directory (os error 2)"}),
    [](const testing::TestParamInfo<SituationCase>& info) { return info.param.name; });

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
  EXPECT_EQ(fs::canonical(*cwd), fs::canonical(fs::current_path()));
}

TEST(OsFs, ReadsLargeFilesWhole) {
  fakes::TempDir dir;
  std::string content;
  for (int i = 0; i < 50000; ++i) content += std::to_string(i) + '\n';
  dir.write("big.txt", content);
  auto read = ports::OsFs().read(dir / "big.txt");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, content);
}

TEST(OsFs, NewFileGetsTheUsualPermissions) {
  fakes::TempDir dir;
  UmaskGuard umask(022);
  ASSERT_TRUE(ports::OsFs().write(dir / "tessaril.json", "{}\n"));
  EXPECT_EQ(dir.read("tessaril.json"), "{}\n");
  EXPECT_EQ(mode_of(dir / "tessaril.json") & 07777, 0644u);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"tessaril.json"});
}

TEST(OsFs, ReplacedFileKeepsItsPermissions) {
  fakes::TempDir dir;
  UmaskGuard umask(022);
  for (mode_t mode : {0600, 0755, 0444}) {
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
  fs::create_symlink("src/index.css", dir / "entry.css");  // a link to a link
  fs::create_symlink("../real/new.css", dir / "src/new.css");

  ports::OsFs os;
  ASSERT_TRUE(os.write(dir / "entry.css", "patched"));
  ASSERT_TRUE(os.write(dir / "src/new.css", "created"));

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
  EXPECT_EQ(written.error().display(), "Too many levels of symbolic links (os error 40)");
}

TEST(OsFs, PathEndingInASeparatorFailsAsTheSystemSays) {
  fakes::TempDir dir;
  dir.write("a.css", "old");
  fs::create_symlink("nowhere", dir / "dangling");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing/", "Is a directory (os error 21)"},
      {"dangling/", "Is a directory (os error 21)"},
      {"missing/x/", "No such file or directory (os error 2)"},
      {"a.css/", "Is a directory (os error 21)"},
  };
  for (const auto& [name, error] : cases)
    EXPECT_EQ(shown(ports::OsFs().write(dir / name, "x")), error) << name;
  EXPECT_EQ(dir.read("a.css"), "old");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.css", "dangling"}));
}

TEST(OsFs, PipesAndDevicesAreWrittenInPlace) {
  fakes::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  ports::UniqueFd reader(::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  ports::OsFs os;
  ASSERT_TRUE(os.write(dir / "fifo", "through the pipe"));
  char received[64] = {};
  EXPECT_EQ(::read(reader.get(), received, sizeof received), 16);
  EXPECT_EQ(std::string(received), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(mode_of(dir / "fifo")));
  EXPECT_TRUE(os.write("/dev/null", "gone"));
  EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));
}

TEST(OsFs, FullDeviceReportsNoSpace) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  auto written = ports::OsFs().write("/dev/full", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().display(), "No space left on device (os error 28)");
}

// A write that fails part-way, as on a full disk: the file size limit is set in a child
// process, which reports the error's display on its standard output.
std::string write_over_size_limit(const fs::path& path, std::size_t limit, const std::string& bytes) {
  fakes::ForkedRun run = fakes::run_forked([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap = {limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 3;
    auto written = ports::OsFs().write(path, bytes);
    const std::string text = written ? "ok" : written.error().display();
    return ports::write_all(STDOUT_FILENO, text) ? 0 : 4;
  });
  EXPECT_TRUE(WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 0) << run.err;
  return run.out;
}

TEST(OsFs, FailedWriteLeavesTheOldFileWhole) {
  fakes::TempDir dir;
  const std::string old(3000, 'o');
  dir.write("src/index.css", old);
  fs::permissions(dir / "src/index.css", fs::perms(0640));
  EXPECT_EQ(write_over_size_limit(dir / "src/index.css", 1000, std::string(5000, 'n')),
            "File too large (os error 27)");
  EXPECT_EQ(dir.read("src/index.css"), old);
  EXPECT_EQ(mode_of(dir / "src/index.css") & 07777, 0640u);
  EXPECT_EQ(dir.names("src"), std::vector<std::string>{"index.css"});
}

TEST(OsFs, FailedWriteOfANewFileLeavesNothing) {
  fakes::TempDir dir;
  EXPECT_EQ(write_over_size_limit(dir / "tessaril.lock", 100, std::string(500, 'n')),
            "File too large (os error 27)");
  EXPECT_TRUE(dir.names().empty());
}

TEST(OsFs, FailedWriteThroughALinkLeavesTheTargetWhole) {
  fakes::TempDir dir;
  dir.write("real/app.css", "old");
  fs::create_symlink("real/app.css", dir / "app.css");
  EXPECT_EQ(write_over_size_limit(dir / "app.css", 10, std::string(100, 'n')),
            "File too large (os error 27)");
  EXPECT_EQ(dir.read("real/app.css"), "old");
  EXPECT_EQ(dir.names("real"), std::vector<std::string>{"app.css"});
}

TEST(OsFs, WriteWithinTheLimitSucceeds) {
  fakes::TempDir dir;
  dir.write("a.css", "old");
  EXPECT_EQ(write_over_size_limit(dir / "a.css", 1000, "new"), "ok");
  EXPECT_EQ(dir.read("a.css"), "new");
}

}  // namespace
