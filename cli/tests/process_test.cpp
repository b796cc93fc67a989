/*
 * Runs real child processes through OsProcessRunner and checks the text of each outcome: success,
 * exit code, killing signal, a start failure carrying the operating-system message, and a refused
 * argument. Tests that change signal dispositions or must capture the child's standard streams run
 * in a forked copy of the test process, so the test binary's own dispositions and streams stay as
 * they were.
 */
#include "cli/ports/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/forked.h"
#include "fakes/sigpipe.h"
#include "fakes/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs sh -c with the script in dir and returns ok or the error's display text, so cases compare
// as plain strings.
std::string run_shell(const std::string& script, const fs::path& dir = ".") {
  auto ran = ports::OsProcessRunner().run("sh", {"-c", script}, dir);
  return ran ? "ok" : ran.error().display();
}

// $$ is the shell's own process id, so kill makes sh die by that signal and the runner reports the
// signal rather than an exit code.
TEST(OsProcessRunner, ReportsHowTheChildEnded) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"exit 0", "ok"},
      {"exit 1", "`sh` exited with exit status: 1"},
      {"exit 255", "`sh` exited with exit status: 255"},
      {"kill -KILL $$", "`sh` exited with signal: 9 (SIGKILL)"},
      {"kill -TERM $$", "`sh` exited with signal: 15 (SIGTERM)"},
  };
  for (const auto& [script, outcome] : cases) EXPECT_EQ(run_shell(script), outcome) << script;
}

TEST(OsProcessRunner, MissingProgramIsAStartError) {
  auto ran = ports::OsProcessRunner().run("tessaril-no-such-program", {}, ".");
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().display(), "No such file or directory (os error 2)");
}

// The folder is never created, so starting the child fails with the same error as a missing
// program.
TEST(OsProcessRunner, MissingWorkingFolderIsAStartError) {
  fakes::TempDir dir;
  EXPECT_EQ(run_shell("exit 0", dir / "gone"), "No such file or directory (os error 2)");
}

TEST(OsProcessRunner, ChildGetsTheDefaultSigpipeBack) {
  // Like the tool, this process ignores SIGPIPE while the child starts.
  fakes::SigpipeIgnored ignored;
  // An ignored SIGPIPE would survive exec, so sh would ignore the kill, reach the end of the
  // script and report ok; the signal outcome shows the runner restored the default.
  EXPECT_EQ(run_shell("kill -PIPE $$"), "`sh` exited with signal: 13 (SIGPIPE)");
}

// The default action for SIGXFSZ also dumps core, so only the start of the message is checked; if
// the child still ignored the signal, sh would reach exit 0, the result would be ok and the forked
// run would return 1.
TEST(OsProcessRunner, ChildGetsTheDefaultSigxfszBack) {
  // Like the tool, the forked copy of this process ignores SIGXFSZ while the child starts.
  fakes::ForkedRun run = fakes::run_forked([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const std::string ended = run_shell("kill -XFSZ $$; exit 0");
    return ended.starts_with("`sh` exited with signal: 25 (SIGXFSZ)") ? 0 : 1;
  });
  EXPECT_EQ(fakes::outcome_of(run), 0);
}

// Standard output stays empty because what the child writes there lands on standard error along
// with its diagnostics. The extra arguments become $0 and $@ of the script verbatim, so a b stays
// one word, the empty one survives and * is not expanded.
TEST(OsProcessRunner, ChildOutputGoesToStandardError) {
  fakes::TempDir dir;
  fakes::ForkedRun run = fakes::run_forked([&] {
    auto ran = ports::OsProcessRunner().run(
        "sh", {"-c", "pwd; printf '[%s]' \"$@\"; echo; echo diagnostics >&2", "sh", "a b", "", "*"},
        dir.path());
    return ran ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(run.wait_status));
  EXPECT_EQ(WEXITSTATUS(run.wait_status), 0);
  EXPECT_EQ(run.out, "");
  // The temporary folder is canonicalised so a symlink in its path still matches what pwd prints.
  EXPECT_EQ(run.err, fs::canonical(dir.path()).string() + "\n[a b][][*]\ndiagnostics\n");
}

TEST(OsProcessRunner, ArgumentWithNulIsRefused) {
  // The length 15 keeps the embedded NUL and the text after it inside the string, and the runner
  // refuses the argument without starting anything.
  auto ran = ports::OsProcessRunner().run("sh", {"-c", std::string("exit 0\0; exit 1", 15)}, ".");
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().display(), "nul byte found in provided data");
}

// W_EXITCODE builds raw statuses, and WCOREFLAG sets the core-dump bit that appends (core dumped).
// A real-time signal such as SIGRTMIN + 1 has no name, so only its number is shown.
TEST(DescribeWaitStatus, NamesKnownSignalsAndCoreDumps) {
  const std::vector<std::pair<int, std::string>> cases = {
      {W_EXITCODE(1, 0), "exit status: 1"},
      {W_EXITCODE(0, SIGKILL), "signal: 9 (SIGKILL)"},
      {W_EXITCODE(0, SIGSEGV) | WCOREFLAG, "signal: 11 (SIGSEGV) (core dumped)"},
      {W_EXITCODE(0, SIGABRT) | WCOREFLAG, "signal: 6 (SIGABRT) (core dumped)"},
      {W_EXITCODE(0, SIGIO), "signal: 29 (SIGIO)"},
      {W_EXITCODE(0, SIGRTMIN + 1), "signal: " + std::to_string(SIGRTMIN + 1)},
  };
  for (const auto& [status, text] : cases) EXPECT_EQ(ports::describe_wait_status(status), text);
}

}  // namespace
