// add while another run holds the project, and while its package manager runs.
#include <gtest/gtest.h>
#include <signal.h>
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

#include "add_support.h"
#include "cli/lock.h"
#include "fakes/add_texts.h"
#include "fakes/child_setup.h"
#include "fakes/forked.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

const std::string& kWaiting = fakes::kWaitingForTurn;

// Whether the condition comes true within ten seconds, looked at every few milliseconds.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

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
void expect_success(e2e::Started& run) {
  const std::optional<int> outcome = run.wait();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, 0);
}

TEST_F(AddTurn, ARunThatMustWaitSaysSoThenGoesOnWhetherItCopiesOrOnlyInstalls) {
  // Each install notes its start and end; the first one holds on until the test lets it go.
  const std::string log = logged("npm.log").string(), go = logged("go").string();
  tools.write("npm", "echo start >> '" + log + "'\nif [ ! -e '" + logged("started").string() +
                         "' ]; then\n  : > '" + logged("started").string() + "'\n  while [ ! -e '" + go +
                         "' ]; do sleep 0.01; done\nfi\necho end >> '" + log + "'\n");
  const struct {
    std::vector<std::string> extra;  // after the component
    bool locked;                     // the button's and the switch's files copied and on record
  } cases[] = {
      {{}, true},
      {{"--no-styles"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locked ? "copying" : "only installing");
    for (const char* file : {"npm.log", "go", "started", "first.err", "second.err"}) fs::remove(logged(file));
    fakes::TempDir project;
    e2e::write_project(project);
    const auto args = [&](const std::string& component) {
      std::vector<std::string> all = {"add", component};
      all.insert(all.end(), c.extra.begin(), c.extra.end());
      return all;
    };
    e2e::Started first(project.path(), args("button"), tools.env(), logged("first.err"));
    ASSERT_TRUE(eventually([&] { return fs::exists(logged("started")); }));
    e2e::Started second(project.path(), args("switch"), tools.env(), logged("second.err"));
    EXPECT_TRUE(eventually([&] { return text_of(logged("second.err")) == kWaiting; }))
        << text_of(logged("second.err"));
    tools.folder().write("go", "");

    expect_success(first);
    expect_success(second);
    EXPECT_EQ(text_of(logged("npm.log")), "start\nend\nstart\nend\n");
    EXPECT_EQ(text_of(logged("first.err")), "");
    EXPECT_EQ(text_of(logged("second.err")), kWaiting);
    if (c.locked) {
      const lock::Lock lock = lock::Lock::parse(project.read("tessaril.lock"));
      EXPECT_EQ(lock.components, (std::set<std::string, std::less<>>{"button", "switch"}));
      EXPECT_EQ(lock.files.size(), 8u);
    } else {
      EXPECT_FALSE(fs::exists(project / "tessaril.lock"));
    }
  }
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
      return fakes::stdin_from_null() && ::signal(SIGCHLD, SIG_IGN) != SIG_ERR &&
             ::setenv("PATH", path.c_str(), 1) == 0;
    });
    EXPECT_EQ(fakes::outcome_of(run), c.status);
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
    e2e::Started add(folder.path(), {"add", "button"}, tools.env(), logged("add.err"));
    ASSERT_TRUE(eventually([&] { return fs::exists(logged("npm.pid")); }));
    const pid_t npm = std::stoi(text_of(logged("npm.pid")));

    ASSERT_EQ(::kill(add.pid(), signal), 0);
    const std::optional<int> outcome = add.wait();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, -signal);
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
  e2e::Invocation inv = e2e::on_terminal(e2e::add({"button"}, {}, tools.env()), "\x03");
  inv.type_after = "installing";
  const e2e::Outcome o = run(inv);
  EXPECT_EQ(o.signal, SIGINT) << o.terminal;
  EXPECT_EQ(text_of(logged("npm.log")), "orphaned\n");
}

// The package manager replaces a registry folder that lies among the packages while it installs,
// as it replaces a package's folder: the files are read from the folder standing there once the
// install has ended, as the plan made before it names them, and with the same care as before it.
TEST_F(AddTurn, ARegistryFolderTheInstallReplacesIsReadWhereTheInstallLeftIt) {
  const std::string registry = "node_modules/ui/registry";
  const std::string installed = "/* the installed button */\n";
  const std::string outside =
      "refusing to read 'components/button/styles.css' from the registry: it leads "
      "outside the registry folder";
  const std::string replace = "rm -rf " + registry + "\n";
  const struct {
    const char* name;
    std::string npm;  // after the registry folder is removed
    int status;
    std::string err;
  } cases[] = {
      {"by a folder", "cp -r installed " + registry + "\n", 0, ""},
      {"by another user's link in a shared sticky folder",
       "ln -s \"$PWD/installed\" " + registry + "\nchown -h " + std::to_string(fakes::kNobody) + " " +
           registry + "\n",
       7,
       "tessaril: " + registry +
           " leads through a link of another user in a shared sticky folder, which is not followed\n"},
      {"by a folder with a link out of it",
       "cp -r installed " + registry + "\nln -sf \"$PWD/private.css\" " + registry +
           "/components/button/styles.css\n",
       7, "tessaril: " + outside + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir project;
    e2e::write_project(project);
    e2e::button_registry(project, registry);
    fs::permissions(project / "node_modules/ui", fs::perms(01777));
    // What the install puts in its place: another stylesheet, and an index the run never reads.
    e2e::button_registry(project, "installed", installed);
    project.write("installed/registry.json", "not an index");
    project.write("private.css", "secret\n");
    tools.write("npm", replace + c.npm);

    const e2e::Outcome o =
        e2e::run(e2e::add({"button", "--registry", registry}, project.path(), tools.env()));
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, fakes::kButtonReport);
    EXPECT_EQ(o.err, c.err);
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(project / "src/styles/tessaril/button/styles.css"));
      EXPECT_FALSE(fs::exists(project / "tessaril.lock"));
      continue;
    }
    lock::Lock expected;
    expected.record_component("button");
    for (const e2e::CopiedFile& f : e2e::kButtonFiles) {
      const std::string bytes = f.file == "styles.css" ? installed : e2e::built_in_file("button", f.file);
      EXPECT_EQ(text_of(project / f.dest), bytes) << f.dest;
      expected.record(f.dest, bytes);
    }
    EXPECT_EQ(text_of(project / "tessaril.lock"), expected.to_bytes());
  }
}

}  // namespace
