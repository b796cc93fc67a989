// tessaril.lock across runs that end early, run at the same moment, or spell a folder otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "add_support.h"
#include "cli/lock.h"
#include "fakes/add_texts.h"
#include "fakes/child_setup.h"
#include "fakes/forked.h"
#include "fakes/init_file.h"
#include "fakes/registry_server.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::built_in_file;
using e2e::button_registry;
using e2e::CopiedFile;
using e2e::kButtonFiles;
using e2e::on_terminal;

const std::vector<CopiedFile> kSwitchFiles = {
    {"src/styles/tessaril/switch/styles.css", "switch", "styles.css"},
    {"components/switch.recipe.ts", "switch", "switch.recipe.ts"},
    {"components/switch.tsx", "switch", "switch.tsx"},
    {"components/switch.contract.json", "switch", "contract.json"},
};

const std::string kEdited = "has local edits";
const std::string kButtonInstalled =
    "COMPONENT  VERSION  INSTALLED\n"
    "button     0.1.0    yes\n"
    "switch     0.1.0    -\n";
// What a run that would write the lock says of one that does not parse.
const std::string kLockRefused = "tessaril: " + fakes::kLockNotValid + "\n";

lock::Lock lock_in(const fakes::TempDir& project) {
  return lock::Lock::parse(fs::exists(project / "tessaril.lock") ? project.read("tessaril.lock") : "");
}

// Every file holds the registry's bytes, and the lock records it with them and its component.
void expect_recorded(const fakes::TempDir& project, const std::vector<CopiedFile>& files) {
  const lock::Lock lock = lock_in(project);
  for (const CopiedFile& f : files) {
    const std::string bytes = built_in_file(f.component, f.file);
    EXPECT_EQ(project.read(f.dest), bytes) << f.dest;
    const auto entry = lock.files.find(f.dest);
    ASSERT_NE(entry, lock.files.end()) << f.dest;
    EXPECT_EQ(entry->second, lock::fnv1a_hex(bytes)) << f.dest;
    EXPECT_TRUE(lock.components.contains(f.component)) << f.dest;
  }
}

// `add <args> --styles-only`: no package manager is started.
e2e::Invocation add(std::vector<std::string> args, const fs::path& dir) {
  args.push_back("--styles-only");
  return e2e::add(std::move(args), dir);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Runs `add <args> --styles-only` in the folder from a forked child that first applies `prepare`,
// for what the harness cannot set up: signals and limits. Standard input is not a terminal.
fakes::ForkedRun add_after(const fs::path& folder, const std::vector<std::string>& args,
                           const std::function<bool()>& prepare) {
  std::vector<std::string> all = {"add"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("--styles-only");
  return e2e::run_prepared(folder, std::move(all), [&] { return fakes::stdin_from_null() && prepare(); });
}

// The built-in registry served from a folder and over HTTP on 127.0.0.1: "full" has every file,
// "partial" lacks the button's tsx.
class AddEndedEarly : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = std::make_unique<fakes::TempDir>();
    button_registry(*site_, "full");
    button_registry(*site_, "partial");
    fs::remove(*site_ / "partial/components/button/button.tsx");
    server_ = std::make_unique<fakes::RegistryServer>(site_->path(), "http");
  }
  static void TearDownTestSuite() {
    server_.reset();
    site_.reset();
  }

  static std::unique_ptr<fakes::TempDir> site_;
  static std::unique_ptr<fakes::RegistryServer> server_;
};

std::unique_ptr<fakes::TempDir> AddEndedEarly::site_;
std::unique_ptr<fakes::RegistryServer> AddEndedEarly::server_;

TEST_F(AddEndedEarly, ASecondRunRefreshesEveryCopyWithoutAsking) {
  ASSERT_TRUE(server_->running());
  const std::string local = site_->path().string();
  const std::string remote = server_->base();
  // An old lock larger than any button file: under a file size limit between the two, every
  // file is copied and only the lock cannot be written.
  lock::Lock padded;
  padded.record_component("zeta");
  padded.record(std::string(10'000, 'z'), "z");
  const rlimit limit = {9'000, 9'000};

  const auto interrupted_during_copy = [](int signal) {
    return [signal](const fakes::TempDir& project) {
      fs::create_directories(project / "components");
      const fakes::ForkedRun run = add_after(project.path(), {"button"}, [&] {
        ::signal(signal, SIG_DFL);
        // The moment the recipe, the second file, is being written.
        return fakes::signal_on_new_file(project / "components", signal);
      });
      EXPECT_EQ(fakes::outcome_of(run), -signal) << run.err;
    };
  };
  const struct {
    const char* name;
    std::function<void(const fakes::TempDir&)> fail;  // the run that ends early, and how it ended
    std::vector<std::string> second;                  // the registry of the second run
    std::size_t recorded;  // of the button's files, in order, recorded after the failure
    bool edited;           // the contract was the user's before, asked about at both runs
  } cases[] = {
      {"registry file missing",
       [&](const fakes::TempDir& project) {
         const e2e::Outcome o = e2e::run(add({"button", "--registry", local + "/partial"}, project.path()));
         EXPECT_EQ(o.status, 7);
         EXPECT_EQ(o.out, fakes::kButtonReport);
         EXPECT_EQ(o.err, "tessaril: No such file or directory (os error 2)\n");
       },
       {"--registry", local + "/full"},
       2,
       false},
      {"HTTP 404 part-way",
       [&](const fakes::TempDir& project) {
         const e2e::Outcome o = e2e::run(add({"button", "--registry", remote + "/partial"}, project.path()));
         EXPECT_EQ(o.status, 7);
         EXPECT_EQ(o.err, "tessaril: http status: 404\n");
       },
       {"--registry", remote + "/full"},
       2,
       false},
      {"Ctrl-C at the question",
       [&](const fakes::TempDir& project) {
         e2e::Invocation inv = on_terminal(add({"button"}, project.path()), "\x03");
         inv.type_after = "components/button.contract.json " + kEdited;
         const e2e::Outcome o = e2e::run(inv);
         EXPECT_EQ(o.signal, SIGINT) << o.terminal;
         EXPECT_FALSE(o.timed_out);
       },
       {},
       3,
       true},
      {"SIGINT during the copy", interrupted_during_copy(SIGINT), {}, 2, false},
      {"SIGTERM during the copy", interrupted_during_copy(SIGTERM), {}, 2, false},
      {"SIGHUP during the copy", interrupted_during_copy(SIGHUP), {}, 2, false},
      {"lock cannot be written",
       [&](const fakes::TempDir& project) {
         project.write("tessaril.lock", padded.to_bytes());
         const fakes::ForkedRun run =
             add_after(project.path(), {"button"}, [&] { return ::setrlimit(RLIMIT_FSIZE, &limit) == 0; });
         EXPECT_EQ(fakes::outcome_of(run), 4);
         EXPECT_EQ(run.err, "tessaril: File too large (os error 27)\n");
         EXPECT_EQ(project.read("tessaril.lock"), padded.to_bytes());
       },
       {},
       0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir project;
    e2e::write_project(project);
    if (c.edited) project.write("components/button.contract.json", "mine");
    c.fail(project);
    const std::vector<CopiedFile> recorded(kButtonFiles.begin(), kButtonFiles.begin() + c.recorded);
    expect_recorded(project, recorded);
    if (c.recorded > 0) {
      EXPECT_EQ(lock_in(project).files.size(), c.recorded);
    }

    // On a terminal, where a file taken for an edit would be asked about; the user's own edit
    // is, and they let it go.
    std::vector<std::string> args = {"button"};
    args.insert(args.end(), c.second.begin(), c.second.end());
    const e2e::Outcome again = e2e::run(on_terminal(add(args, project.path()), c.edited ? "o\n" : ""));
    EXPECT_EQ(again.status, 0) << again.terminal;
    EXPECT_EQ(count(again.terminal, kEdited), c.edited ? 1u : 0u) << again.terminal;
    expect_recorded(project, kButtonFiles);
    EXPECT_EQ(e2e::run({.args = {"list"}, .dir = project.path()}).out, kButtonInstalled);
  }
}

TEST(AddAtTheSameTime, BothComponentsStayOnRecord) {
  std::vector<CopiedFile> both = kButtonFiles;
  both.insert(both.end(), kSwitchFiles.begin(), kSwitchFiles.end());
  for (int pair = 0; pair < 20; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    fakes::TempDir project;
    e2e::write_project(project);
    e2e::Started button(project.path(), {"add", "button", "--styles-only"});
    e2e::Started toggle(project.path(), {"add", "switch", "--styles-only"});
    ASSERT_GT(button.pid(), 0);
    ASSERT_GT(toggle.pid(), 0);
    EXPECT_EQ(button.wait(), 0);
    EXPECT_EQ(toggle.wait(), 0);
    expect_recorded(project, both);
    EXPECT_EQ(lock_in(project).files.size(), both.size());
    // No file of the tool's own is left beside the project's.
    EXPECT_EQ(project.names(), (std::vector<std::string>{"components", "package.json", "src", "tessaril.json",
                                                         "tessaril.lock"}));
  }
}

class AddLockKeys : public e2e::TempDirTest {
 protected:
  void SetUp() override { e2e::write_project(folder); }
};

TEST_F(AddLockKeys, EverySpellingOfAFileFindsItsOneEntry) {
  ASSERT_EQ(run(add({"button"}, folder.path())).status, 0);
  const std::string recorded = folder.read("tessaril.lock");
  const std::string stylesheet = kButtonFiles[0].dest;
  const std::string project = fs::canonical(folder.path()).string();
  const std::string earlier_copy = "/* what an earlier release copied */\n";

  const struct {
    std::string key;   // how the lock spells the stylesheet
    std::string path;  // --path, if any
  } cases[] = {
      {stylesheet, "./src/styles/tessaril"},
      {stylesheet, "src/styles//tessaril"},
      {stylesheet, "src/./styles/tessaril/"},
      {stylesheet, project + "/src/styles/tessaril"},
      {"src/styles//tessaril/button/styles.css", ""},
      {"./src/styles/tessaril/button/styles.css", ""},
      {project + "/" + stylesheet, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.path);
    // The stylesheet as an earlier release copied and recorded it: other bytes than the
    // registry's now, so only its entry tells it from an edit.
    folder.write(stylesheet, earlier_copy);
    lock::Lock earlier = lock::Lock::parse(recorded);
    earlier.files.erase(stylesheet);
    earlier.record(c.key, earlier_copy);
    folder.write("tessaril.lock", earlier.to_bytes());
    std::vector<std::string> args = {"button"};
    if (!c.path.empty()) args.insert(args.end(), {"--path", c.path});

    std::vector<std::string> dry_args = args;
    dry_args.push_back("--dry-run");
    const e2e::Outcome plan = run(add(dry_args, folder.path()));
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(count(plan.out, "  refresh\n"), 4u) << plan.out;
    EXPECT_EQ(count(plan.out, "  keep\n"), 0u) << plan.out;

    const e2e::Outcome copied = run(on_terminal(add(args, folder.path()), ""));
    EXPECT_EQ(copied.status, 0) << copied.terminal;
    EXPECT_EQ(count(copied.terminal, kEdited), 0u) << copied.terminal;
    EXPECT_EQ(folder.read(stylesheet), built_in_file("button", "styles.css"));
    EXPECT_EQ(folder.read("tessaril.lock"), recorded);  // one entry, in one spelling
  }
}

// A project made by init, and a stand-in npm that notes each run and prints nothing.
class AddLockRead : public e2e::TempDirTest {
 protected:
  void SetUp() override {
    e2e::write_project(folder);
    tools.write("npm", "echo \"$*\" >> '" + (tools.folder() / "npm.log").string() + "'\n");
  }
  std::string npm_log() const {
    return fs::exists(tools.folder() / "npm.log") ? tools.folder().read("npm.log") : std::string();
  }

  e2e::StandIns tools;
};

TEST_F(AddLockRead, OnlyARunThatWritesTheLockRefusesOneThatDoesNotParse) {
  const std::string garbage = "lock?\n";
  const std::string installed_all = "install @tessaril-ui/react class-variance-authority\n";
  const std::string installed_headless = "install @tessaril-ui/react\n";
  const std::string disabled = fakes::init_file_with("\"enabled\": true", "\"enabled\": false");
  const struct {
    const char* name;
    std::string lock;
    std::optional<std::string> config;  // tessaril.json, if any
    std::vector<std::string> extra;     // after "add button"
    int status;
    std::string err;
    std::string npm;  // what the package manager was asked
    bool copied;
  } cases[] = {
      // Nothing to lose: read as the empty lock.
      {"zero bytes", "", fakes::kDefaultInitFile, {}, 0, "", installed_all, true},
      {"null", "null\n", fakes::kDefaultInitFile, {}, 0, "", installed_all, true},
      {"empty object", "{}", fakes::kDefaultInitFile, {}, 0, "", installed_all, true},
      // Files planned: writing the lock would lose what it holds.
      {"garbage", garbage, fakes::kDefaultInitFile, {}, 5, kLockRefused, "", false},
      {"conflict markers",
       "<<<<<<< HEAD\n{}\n=======\n{}\n>>>>>>> theirs\n",
       fakes::kDefaultInitFile,
       {},
       5,
       kLockRefused,
       "",
       false},
      // No file planned: the lock is neither read nor written.
      {"garbage, no tessaril.json", garbage, std::nullopt, {}, 0, "", installed_headless, false},
      {"garbage, styles disabled", garbage, disabled, {}, 0, "", installed_headless, false},
      {"garbage, --no-styles",
       garbage,
       fakes::kDefaultInitFile,
       {"--no-styles"},
       0,
       "",
       installed_headless,
       false},
      {"garbage, broken tessaril.json",
       garbage,
       "{\"styles\": 1}",
       {},
       5,
       "tessaril: invalid type: integer `1`, expected struct Styles at line 1 column 12\n",
       installed_headless,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir project;
    project.write("package.json", "{}");
    if (c.config) project.write("tessaril.json", *c.config);
    project.write("tessaril.lock", c.lock);
    fs::remove(tools.folder() / "npm.log");
    std::vector<std::string> args = {"add", "button"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());

    const e2e::Outcome o = e2e::run({.args = args, .dir = project.path(), .env = tools.env()});
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(npm_log(), c.npm);
    if (c.copied) {
      expect_recorded(project, kButtonFiles);
    } else {
      EXPECT_EQ(project.read("tessaril.lock"), c.lock);
      EXPECT_FALSE(fs::exists(project / "components"));
    }
  }
}

TEST_F(AddLockRead, ALockWithConflictMarkersIsReportedNotReplaced) {
  const std::string conflict =
      "<<<<<<< HEAD\n"
      "{\"components\": [\"button\"], \"files\": {}}\n"
      "=======\n"
      "{\"components\": [\"switch\"], \"files\": {}}\n"
      ">>>>>>> theirs\n";
  folder.write("tessaril.lock", conflict);

  const e2e::Outcome o = run({.args = {"add", "button"}, .env = tools.env()});
  EXPECT_EQ(o.status, 5);
  EXPECT_EQ(o.out, fakes::kButtonReport);
  EXPECT_EQ(o.err, kLockRefused);
  EXPECT_FALSE(fs::exists(tools.folder() / "npm.log"));  // nothing installed
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"package.json", "tessaril.json", "tessaril.lock"}));
  EXPECT_EQ(folder.read("tessaril.lock"), conflict);

  const e2e::Outcome dry = run(add({"button", "--dry-run"}, folder.path()));
  EXPECT_EQ(dry.status, 5);
  EXPECT_EQ(dry.out, "");
  EXPECT_EQ(dry.err, kLockRefused);

  // list only tells what is installed: a lock it cannot read shows nothing installed.
  const e2e::Outcome listed = run({.args = {"list"}});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out,
            "COMPONENT  VERSION  INSTALLED\n"
            "button     0.1.0    -\n"
            "switch     0.1.0    -\n");
  EXPECT_EQ(folder.read("tessaril.lock"), conflict);
}

TEST_F(AddLockKeys, AFileReachedByAnotherSpellingIsRefreshedWithoutAsking) {
  // The built-in registry in a folder, so that its stylesheet can change between the runs.
  fakes::TempDir site;
  const std::string registry = button_registry(site, "registry");
  fakes::TempDir links;
  fs::create_directory_symlink(folder.path(), links / "project");
  const std::string via_link = (links / "project").string();
  const std::string absolute = folder.path().string();
  const std::string name = folder.path().filename().string();

  const struct {
    std::string first;   // --path of the run that copies the stylesheet, if any
    std::string second;  // --path of the run after the registry changed
  } cases[] = {
      {"", "src/styles/../styles/tessaril"},
      {"../" + name + "/src/styles/tessaril", ""},
      {absolute + "/src/styles/tessaril", via_link + "/src/styles/tessaril"},
      {via_link + "/src/styles/tessaril", "src/styles/tessaril/../tessaril"},
  };
  int release = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " then " + c.second);
    fs::remove_all(folder / "src");
    fs::remove_all(folder / "components");
    fs::remove(folder / "tessaril.lock");
    const auto add_with = [&](const std::string& path) {
      std::vector<std::string> args = {"button", "--registry", registry};
      if (!path.empty()) args.insert(args.end(), {"--path", path});
      return add(args, folder.path());
    };
    ASSERT_EQ(run(add_with(c.first)).status, 0);

    const std::string released = "/* release " + std::to_string(++release) + " */\n";
    site.write("registry/components/button/styles.css", released);
    const e2e::Outcome again = run(on_terminal(add_with(c.second), ""));
    EXPECT_EQ(again.status, 0) << again.terminal;
    EXPECT_EQ(count(again.terminal, kEdited), 0u) << again.terminal;
    EXPECT_EQ(folder.read(kButtonFiles[0].dest), released);
    const lock::Lock lock = lock_in(folder);
    EXPECT_EQ(lock.files.size(), kButtonFiles.size());
    EXPECT_EQ(lock.files.at(kButtonFiles[0].dest), lock::fnv1a_hex(released));
  }
}

// The lock after the button's files were copied, the stylesheet to `stylesheet_key` with
// `stylesheet`, the others to the components folder of the project.
std::string button_lock_with(const std::string& stylesheet_key, const std::string& stylesheet) {
  lock::Lock lock;
  lock.record_component("button");
  for (const CopiedFile& f : kButtonFiles) {
    if (f.file == "styles.css")
      lock.record(stylesheet_key, stylesheet);
    else
      lock.record(f.dest, built_in_file("button", f.file));
  }
  return lock.to_bytes();
}

// A monorepo: the project in repo/app, its styles in repo/shared/styles, as `init --path
// ../shared/styles` sets it up.
class AddOutsideTheProject : public testing::Test {
 protected:
  void SetUp() override {
    root.write("repo/app/package.json", "{}");
    fs::create_directories(root / "repo/shared");
    const e2e::Outcome init =
        e2e::run({.args = {"init", "--yes", "--path", "../shared/styles"}, .dir = root / "repo/app"});
    ASSERT_EQ(init.status, 0) << init.err;
  }

  const std::string shared_key = "../shared/styles/button/styles.css";
  const std::string first = "/* the first release */\n";
  const std::string second = "/* the second release */\n";
  fakes::TempDir root, site;
};

TEST_F(AddOutsideTheProject, AMovedRepositoryStillKnowsTheToolsCopies) {
  const std::string r1 = button_registry(site, "r1", first), r2 = button_registry(site, "r2", second);
  const e2e::Outcome copied = e2e::run(add({"button", "--registry", r1}, root / "repo/app"));
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(copied.err, "");
  EXPECT_EQ(root.read("repo/app/tessaril.lock"), button_lock_with(shared_key, first));

  fs::rename(root / "repo", root / "moved");
  const e2e::Outcome again = e2e::run(on_terminal(add({"button", "--registry", r2}, root / "moved/app"), ""));
  EXPECT_EQ(again.status, 0) << again.terminal;
  EXPECT_EQ(again.out, fakes::kButtonReport);
  EXPECT_EQ(count(again.terminal, kEdited), 0u) << again.terminal;
  EXPECT_EQ(root.read("moved/shared/styles/button/styles.css"), second);
  EXPECT_EQ(root.read("moved/app/tessaril.lock"), button_lock_with(shared_key, second));
}

TEST_F(AddOutsideTheProject, AFolderGivenAbsoluteKeepsAnAbsoluteKey) {
  const std::string r1 = button_registry(site, "r1", first);
  const std::string styles = fs::canonical(root / "repo/shared").string() + "/styles";
  const e2e::Outcome copied =
      e2e::run(add({"button", "--registry", r1, "--path", styles}, root / "repo/app"));
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(copied.err, "");
  EXPECT_EQ(root.read("repo/shared/styles/button/styles.css"), first);
  EXPECT_EQ(root.read("repo/app/tessaril.lock"), button_lock_with(styles + "/button/styles.css", first));
}

TEST_F(AddOutsideTheProject, EarlierReleasesKeysFindTheToolsCopy) {
  const std::string r2 = button_registry(site, "r2", second);
  const std::string absolute = fs::canonical(root / "repo/shared").string() + "/styles/button/styles.css";
  for (const std::string& earlier_key : {shared_key, absolute}) {
    SCOPED_TRACE(earlier_key);
    // What an earlier release copied and recorded: other bytes than the registry's now.
    fs::remove_all(root / "repo/app/components");
    root.write("repo/shared/styles/button/styles.css", first);
    lock::Lock earlier;
    earlier.record_component("button");
    earlier.record(earlier_key, first);
    root.write("repo/app/tessaril.lock", earlier.to_bytes());

    const e2e::Outcome plan = e2e::run(add({"button", "--registry", r2, "--dry-run"}, root / "repo/app"));
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.out, fakes::kButtonReport +
                            "\n"
                            "Refresh plan:\n"
                            "  ../shared/styles/button/styles.css  refresh\n"
                            "  components/button.recipe.ts         new\n"
                            "  components/button.tsx               new\n"
                            "  components/button.contract.json     new\n");

    const e2e::Outcome copied =
        e2e::run(on_terminal(add({"button", "--registry", r2}, root / "repo/app"), ""));
    EXPECT_EQ(copied.status, 0) << copied.terminal;
    EXPECT_EQ(count(copied.terminal, kEdited), 0u) << copied.terminal;
    EXPECT_EQ(root.read("repo/shared/styles/button/styles.css"), second);
    EXPECT_EQ(root.read("repo/app/tessaril.lock"), button_lock_with(shared_key, second));
  }
}

TEST_F(AddLockKeys, AnEditBehindAFolderNotMadeYetIsTheUsersStill) {
  ASSERT_EQ(run(add({"button"}, folder.path())).status, 0);
  const std::string recorded = folder.read("tessaril.lock");
  const std::string stylesheet = kButtonFiles[0].dest;
  const std::string edited = built_in_file("button", "styles.css") + "/* mine */\n";
  const std::string config = fakes::init_file_with("\"src/styles/tessaril\"", "\"src/x/../styles/tessaril\"");
  const struct {
    std::vector<std::string> path;  // --path, if any
    std::string config;             // tessaril.json
    std::string shown;              // the stylesheet's path as shown
    std::string missing;            // the folder not made unless a file is copied
    std::string plan;               // of the dry run
  } cases[] = {
      {{"--path", "src/nothere/../styles/tessaril"},
       fakes::kDefaultInitFile,
       "src/nothere/../styles/tessaril/button/styles.css",
       "src/nothere",
       "  src/nothere/../styles/tessaril/button/styles.css  keep\n"
       "  components/button.recipe.ts                       refresh\n"
       "  components/button.tsx                             refresh\n"
       "  components/button.contract.json                   refresh\n"},
      {{},
       config,
       "src/x/../styles/tessaril/button/styles.css",
       "src/x",
       "  src/x/../styles/tessaril/button/styles.css  keep\n"
       "  components/button.recipe.ts                 refresh\n"
       "  components/button.tsx                       refresh\n"
       "  components/button.contract.json             refresh\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    folder.write("tessaril.json", c.config);
    std::vector<std::string> args = {"button"};
    args.insert(args.end(), c.path.begin(), c.path.end());
    const std::string question = c.shown + " " + kEdited + " \u2014 [o]verwrite or [k]eep? (k) ";
    const auto expect_untouched = [&] {
      EXPECT_EQ(folder.read(stylesheet), edited);
      EXPECT_EQ(folder.read("tessaril.lock"), recorded);
      EXPECT_FALSE(fs::exists(folder / c.missing));
    };
    folder.write(stylesheet, edited);

    std::vector<std::string> dry_args = args;
    dry_args.push_back("--dry-run");
    const e2e::Outcome plan = run(add(dry_args, folder.path()));
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.err, "");
    EXPECT_EQ(plan.out, fakes::kButtonReport + "\nRefresh plan:\n" + c.plan);

    const e2e::Outcome kept = run(add(args, folder.path()));
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.out, fakes::kButtonReport);
    EXPECT_EQ(kept.err, "");
    expect_untouched();

    const e2e::Outcome asked = run(on_terminal(add(args, folder.path()), "k\n"));
    EXPECT_EQ(asked.status, 0) << asked.terminal;
    EXPECT_EQ(count(asked.terminal, question), 1u) << asked.terminal;
    EXPECT_EQ(count(asked.terminal, kEdited), 1u) << asked.terminal;
    expect_untouched();

    const e2e::Outcome overwritten = run(on_terminal(add(args, folder.path()), "o\n"));
    EXPECT_EQ(overwritten.status, 0) << overwritten.terminal;
    EXPECT_EQ(count(overwritten.terminal, question), 1u) << overwritten.terminal;
    EXPECT_EQ(folder.read(stylesheet), built_in_file("button", "styles.css"));
    EXPECT_EQ(folder.read("tessaril.lock"), recorded);
    // Made as the path names it, as a copy always made it.
    EXPECT_TRUE(fs::is_directory(folder / c.missing));
    fs::remove(folder / c.missing);
  }
}

// init keeps a styles folder as given, and takes the tokens file's path from it: a ".." after a
// folder not made yet must reach the same place in both once add has copied the styles.
TEST_F(AddLockKeys, ATokensPathThroughAFolderMadeByAddStillLeadsToTheStyles) {
  folder.write("package.json", "{}\n");
  fs::remove(folder / "tessaril.json");
  ASSERT_EQ(run({.args = {"init", "--yes", "--path", "nothere/../st"}}).status, 0);
  ASSERT_EQ(run(add({"button"}, folder.path())).status, 0);
  const e2e::Outcome tokens = run({.args = {"tokens"}});
  EXPECT_EQ(tokens.status, 0) << tokens.err;
  EXPECT_EQ(folder.read("st/tokens.css"), e2e::source_file("tests/e2e/expected/tokens.css"));
}

TEST_F(AddLockKeys, AKeyHoldingANulIsWrittenBackAsItStands) {
  ASSERT_EQ(run(add({"button"}, folder.path())).status, 0);
  lock::Lock with_nul = lock::Lock::parse(folder.read("tessaril.lock"));
  // Cut at the NUL it would name a file beside the stylesheets, with these very bytes.
  folder.write("src/styles/evil.css", "evil");
  with_nul.files.emplace(std::string("src/styles\0/evil.css", 20), lock::fnv1a_hex("evil"));
  const std::string written = with_nul.to_bytes();
  ASSERT_NE(written.find("\"src/styles\\u0000/evil.css\": \"" + lock::fnv1a_hex("evil") + "\""),
            std::string::npos)
      << written;
  folder.write("tessaril.lock", written);

  const e2e::Outcome again = run(add({"button"}, folder.path()));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(folder.read("tessaril.lock"), written);
}

TEST(AddInterrupted, CtrlCJustBeforeTheAnswerIsReadEndsTheRunOnRecord) {
  fakes::TempDir project, shown;
  e2e::write_project(project);
  project.write("components/button.contract.json", "mine");
  const fakes::ForkedRun run = e2e::run_prepared(project.path(), {"add", "button", "--styles-only"}, [&] {
    // Standard input a terminal nobody types on; standard error a file whose first change,
    // the question, has the system send SIGINT: after the question is shown, before its
    // answer is read.
    int terminal = -1, typist = -1;
    if (::openpty(&typist, &terminal, nullptr, nullptr, nullptr) != 0) return false;
    const int question = ::open((shown / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    return question >= 0 && ::dup2(terminal, STDIN_FILENO) >= 0 && ::dup2(question, STDERR_FILENO) >= 0 &&
           ::signal(SIGINT, SIG_DFL) != SIG_ERR && fakes::signal_on_change(shown.path(), SIGINT);
  });
  EXPECT_EQ(fakes::outcome_of(run), -SIGINT);
  EXPECT_EQ(run.out, fakes::kButtonReport);
  EXPECT_EQ(shown.read("err"),
            "components/button.contract.json " + kEdited + " \u2014 [o]verwrite or [k]eep? (k) ");
  EXPECT_EQ(project.read("components/button.contract.json"), "mine");
  expect_recorded(project, {kButtonFiles.begin(), kButtonFiles.begin() + 3});
  EXPECT_EQ(lock_in(project).files.size(), 3u);
}

}  // namespace
