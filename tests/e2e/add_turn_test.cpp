// add while another run holds the project, and while its package manager runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/lock.h"
#include "fakes/add_texts.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kWaiting = "waiting for another tessaril add in this project\u2026\n";

// Whether the condition comes true within ten seconds, looked at every few milliseconds.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// One run of `tessaril add` started without waiting for it: standard input empty, standard
// output dropped, standard error into a file.
class StartedAdd {
 public:
  StartedAdd(const fs::path& project, std::vector<std::string> args, std::vector<std::string> env,
             const fs::path& err_file) {
    args.insert(args.begin(), {TESSARIL_EXE, "add"});
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    for (std::string& variable : env) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int none = ::open("/dev/null", O_RDWR);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (none < 0 || err < 0 || ::dup2(none, 0) < 0 || ::dup2(none, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(project.c_str()) != 0)
      ::_exit(125);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(126);
  }
  ~StartedAdd() {
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  StartedAdd(const StartedAdd&) = delete;
  StartedAdd& operator=(const StartedAdd&) = delete;

  pid_t pid() const { return pid_; }
  // The wait status once the run has ended, or nothing after ten seconds.
  std::optional<int> wait() {
    int status = 0;
    if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return std::nullopt;
    ended_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// The file's bytes, or nothing when there is no file yet.
std::string text_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AddTurn : public e2e::TempDirTest {
 protected:
  void SetUp() override { e2e::write_project(folder); }

  fs::path logged(const std::string& name) const { return tools.folder() / name; }

  e2e::StandIns tools;
};

// Waits for the run, which must end with exit status 0.
void expect_success(StartedAdd& run) {
  const std::optional<int> status = run.wait();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST_F(AddTurn, ARunThatMustWaitSaysSoThenGoesOn) {
  // The first run's install waits until the test lets it finish; a later one ends at once.
  tools.write("npm", "[ -e '" + logged("go").string() + "' ] && exit 0\n: > '" + logged("started").string() +
                         "'\nwhile [ ! -e '" + logged("go").string() + "' ]; do sleep 0.01; done\n");
  StartedAdd first(folder.path(), {"button"}, tools.env(), logged("first.err"));
  ASSERT_TRUE(eventually([&] { return fs::exists(logged("started")); }));
  StartedAdd second(folder.path(), {"switch"}, tools.env(), logged("second.err"));
  EXPECT_TRUE(eventually([&] { return text_of(logged("second.err")) == kWaiting; }))
      << text_of(logged("second.err"));
  tools.folder().write("go", "");

  expect_success(first);
  expect_success(second);
  EXPECT_EQ(text_of(logged("first.err")), "");
  EXPECT_EQ(text_of(logged("second.err")), kWaiting);
  const lock::Lock lock = lock::Lock::parse(folder.read("tessaril.lock"));
  EXPECT_EQ(lock.components, (std::set<std::string, std::less<>>{"button", "switch"}));
  EXPECT_EQ(lock.files.size(), 8u);
}

TEST_F(AddTurn, ARunThatOnlyInstallsWaitsToo) {
  // Each install notes its start and end; the first one holds on until the test lets it go.
  const std::string log = logged("npm.log").string(), go = logged("go").string();
  tools.write("npm", "echo start >> '" + log + "'\nif [ ! -e '" + logged("started").string() +
                         "' ]; then\n  : > '" + logged("started").string() + "'\n  while [ ! -e '" + go +
                         "' ]; do sleep 0.01; done\nfi\necho end >> '" + log + "'\n");
  StartedAdd first(folder.path(), {"button", "--no-styles"}, tools.env(), logged("first.err"));
  ASSERT_TRUE(eventually([&] { return fs::exists(logged("started")); }));
  StartedAdd second(folder.path(), {"switch", "--no-styles"}, tools.env(), logged("second.err"));
  EXPECT_TRUE(eventually([&] { return text_of(logged("second.err")) == kWaiting; }))
      << text_of(logged("second.err"));
  tools.folder().write("go", "");

  expect_success(first);
  expect_success(second);
  EXPECT_EQ(text_of(logged("npm.log")), "start\nend\nstart\nend\n");
  EXPECT_EQ(text_of(logged("first.err")), "");
  EXPECT_EQ(text_of(logged("second.err")), kWaiting);
  EXPECT_FALSE(fs::exists(folder / "tessaril.lock"));
}

TEST_F(AddTurn, StartedWithChildEndsIgnoredThePackageManagersOwnEndDecides) {
  // Some service managers and scripts pass on SIGCHLD ignored.
  const std::string failed =
      "tessaril: failed to install @tessaril-ui/react, class-variance-authority with npm: `npm` exited with ";
  const struct {
    std::string npm_ends;
    int status;
    std::string err;
  } cases[] = {
      {"exit 0", 0, ""},
      {"exit 3", 10, failed + "exit status: 3\n"},
      {"kill -TERM $$", 10, failed + "signal: 15 (SIGTERM)\n"},
  };
  std::string path;
  for (const std::string& variable : tools.env())
    if (variable.starts_with("PATH=")) path = variable.substr(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.npm_ends);
    tools.write("npm", c.npm_ends + "\n");
    fakes::TempDir project;
    e2e::write_project(project);
    const fakes::ForkedRun run = e2e::run_prepared(project.path(), {"add", "button"}, [&] {
      const int none = ::open("/dev/null", O_RDONLY);
      return none >= 0 && ::dup2(none, STDIN_FILENO) >= 0 && ::signal(SIGCHLD, SIG_IGN) != SIG_ERR &&
             ::setenv("PATH", path.c_str(), 1) == 0;
    });
    EXPECT_TRUE(WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == c.status) << run.wait_status;
    EXPECT_EQ(run.out, fakes::kButtonReport);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(fs::exists(project / "tessaril.lock"), c.status == 0);
  }
}

TEST_F(AddTurn, AnAddEndedBySignalEndsItsPackageManagerFirst) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(logged("npm.pid"));
    tools.write("npm", "echo $$ > '" + logged("npm.pid").string() + ".new'\nmv '" +
                           logged("npm.pid").string() + ".new' '" + logged("npm.pid").string() +
                           "'\nexec sleep 30\n");
    StartedAdd add(folder.path(), {"button"}, tools.env(), logged("add.err"));
    ASSERT_TRUE(eventually([&] { return fs::exists(logged("npm.pid")); }));
    const pid_t npm = std::stoi(text_of(logged("npm.pid")));

    ASSERT_EQ(::kill(add.pid(), signal), 0);
    const std::optional<int> status = add.wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
    // Ended, and waited for by add: not even a process that is gone but not yet waited for.
    const bool npm_left = ::kill(npm, 0) == 0 || errno != ESRCH;
    EXPECT_FALSE(npm_left);
    if (npm_left) ::kill(npm, SIGKILL);
    EXPECT_EQ(text_of(logged("add.err")), "");
    EXPECT_FALSE(fs::exists(folder / "tessaril.lock"));
  }
}

TEST_F(AddTurn, CtrlCAtTheTerminalEndsAddAtOnceAsEver) {
  // The terminal sends Ctrl-C to the package manager too. This one outlives it (and the
  // terminal's hang-up) and notes whether add ended while it ran, looking for five seconds.
  const std::string log = logged("npm.log").string();
  tools.write("npm",
              "trap '' INT HUP\n"
              "parent() { read -r _ _ _ parent _ < /proc/$$/stat; echo \"$parent\"; }\n"
              "echo installing >&2\n"
              "i=0\n"
              "while [ \"$(parent)\" = \"$PPID\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done\n"
              "if [ \"$(parent)\" = \"$PPID\" ]; then echo waited > '" +
                  log + "'; else echo orphaned > '" + log + "'; fi\n");
  e2e::Invocation inv = {.args = {"add", "button"}, .env = tools.env()};
  inv.input = "\x03";
  inv.type_after = "installing";
  inv.in = e2e::Stream::Terminal;
  inv.err = e2e::Stream::Terminal;
  const e2e::Outcome o = run(inv);
  EXPECT_EQ(o.signal, SIGINT) << o.terminal;
  EXPECT_EQ(text_of(logged("npm.log")), "orphaned\n");
}

}  // namespace
