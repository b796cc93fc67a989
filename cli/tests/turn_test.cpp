/*
 * Checks OsFs::take_turn, which holds an exclusive lock on a folder. Whether the lock is held is
 * asked from a forked child with a non-blocking flock on its own opening of the folder. The turn
 * is let go when it leaves scope or when the holding process ends, and it leaves no file in the
 * folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "cli/ports/fs.h"
#include "fakes/forked.h"
#include "fakes/temp_dir.h"

namespace {

// Whether another process could take the folder's turn at once, asked without waiting.
bool free_for_another_process(const std::filesystem::path& folder) {
  // The child's return is its status. 0 took the lock, 1 found it held, and 3 or 4 are probe
  // failures that the expectation below reports.
  const fakes::ForkedRun probe = fakes::run_forked([&] {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return 3;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    return errno == EWOULDBLOCK ? 1 : 4;
  });
  const int status = fakes::outcome_of(probe);
  EXPECT_TRUE(status == 0 || status == 1) << "probe failed: " << status;
  return status == 0;
}

TEST(OsFsTurn, OthersWaitWhileItIsHeldAndNothingIsLeftInTheFolder) {
  fakes::TempDir project;
  project.write("tessaril.json", "{}");
  ports::OsFs fs;
  {
    auto turn = fs.take_turn(project.path());
    ASSERT_TRUE(turn.ok()) << turn.error().display();
    EXPECT_FALSE(free_for_another_process(project.path()));
  }
  EXPECT_TRUE(free_for_another_process(project.path()));
  // Only tessaril.json remains, so taking the turn made no lock file in the folder.
  EXPECT_EQ(project.names(), std::vector<std::string>{"tessaril.json"});
}

TEST(OsFsTurn, AProcessThatEndsLetsItsTurnGo) {
  fakes::TempDir project;
  const fakes::ForkedRun holder = fakes::run_forked([&] {
    ports::OsFs fs;
    auto turn = fs.take_turn(project.path());
    if (!turn) return 3;
    (void)turn->release();  // never let go here: the process ends holding it, as when a signal ends it
    ::_exit(0);
  });
  // 0 means take_turn succeeded in the child, which then ended still holding the lock.
  EXPECT_EQ(fakes::outcome_of(holder), 0);
  EXPECT_TRUE(free_for_another_process(project.path()));
}

TEST(OsFsTurn, AFolderThatCannotBeOpenedIsItsError) {
  fakes::TempDir project;
  project.write("file", "");
  ports::OsFs fs;
  const struct {
    std::filesystem::path folder;
    int error;
  } cases[] = {{project / "missing", ENOENT}, {project / "file", ENOTDIR}};
  for (const auto& c : cases) {
    auto turn = fs.take_turn(c.folder);
    ASSERT_FALSE(turn.ok()) << c.folder;
    EXPECT_EQ(turn.error(), cli::IoError::from_errno(c.error)) << c.folder;
  }
}

}  // namespace
