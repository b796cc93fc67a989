/*
 * Runs the add command end to end over fakes: an in-memory file system that records writes and
 * turns, registry openers, captured output, a recording process runner, scripted prompts and
 * scripted interrupts. A run resolves components and prints its report, then takes the project
 * folder's turn and reads the lock. After that it installs packages, copies component files and
 * records their hashes in the lock, and may last offer stylesheet wiring. The tests pin that
 * order, what each option skips, what is printed or written before each kind of failure, and how
 * local, release and remote registries are read. A hostile index is refused before anything is
 * printed, installed or written.
 */
#include "cli/commands/add.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "add_support.h"
#include "cli/lock.h"
#include "cli/wiring.h"
#include "fakes/add_texts.h"
#include "fakes/captured_output.h"
#include "fakes/init_file.h"
#include "fakes/memory_fs.h"
#include "fakes/memory_registry.h"
#include "fakes/recording_runner.h"
#include "fakes/scripted_interrupts.h"
#include "fakes/scripted_prompt.h"

namespace commands::add {
namespace {

// Aliases for shared expected texts: the full button report, the report without styled-file
// packages, and the wiring hint.
const std::string& kButtonReport = fakes::kButtonReport;
const std::string& kWithoutStyles = fakes::kButtonReportWithoutStyles;
const std::string& kHint = fakes::kWiringHint;

const std::string& kButtonJsonHead = fakes::kButtonJsonHead;

// Builds the init file with its default enabled-true, css text replaced by the given flag and
// format. For example, ("scss", false) yields "enabled": false, "format": "scss".
std::string config_with_format(std::string_view format, bool enabled = true) {
  return fakes::init_file_with("\"enabled\": true, \"format\": \"css\"",
                               std::string("\"enabled\": ") + (enabled ? "true" : "false") +
                                   ", \"format\": \"" + std::string(format) + "\"");
}

// Sets only the requested components; every other option keeps its default.
cli::AddOptions options_for(std::vector<std::string> components) {
  cli::AddOptions options;
  options.components = std::move(components);
  return options;
}

// Fixture project at /app with package.json and the default configuration. The registry opener
// reads through the same fake file system, and embedded supplies the built-in registry's bytes
// that copies are compared against.
class AddRun : public testing::Test {
 protected:
  void SetUp() override {
    fs.add_file("/app/package.json", "{}");
    fs.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
  }
  // interactive defaults to false, so no prompt is expected unless a test asks for one.
  cli::Result<void> add(const cli::AddOptions& options, bool interactive = false) {
    return run(fs, registries, output, runner, prompt, interrupts, interactive, options);
  }
  // A plain function pointer, so that tests can pass captureless lambdas that each change one
  // option.
  cli::Result<void> add_button(void (*adjust)(cli::AddOptions&) = nullptr) {
    cli::AddOptions options = options_for({"button"});
    if (adjust) adjust(options);
    return add(options);
  }
  // The single run a default button add makes: npm, because the fixture has no other manager's
  // lock file.
  std::vector<fakes::RecordingRunner::Run> npm_install() const {
    return {{"npm", {"install", "@tessaril-ui/react", "class-variance-authority"}, "/app"}};
  }

  fakes::MemoryFs fs{"/app"};
  ports::OsRegistryOpener registries{fs};
  ports::EmbeddedRegistry embedded;
  fakes::CapturedOutput output;
  fakes::RecordingRunner runner;
  fakes::ScriptedPrompt prompt;
  fakes::ScriptedInterrupts interrupts;
};

// The duplicate request resolves to one button. The run prints the report, installs with npm and
// copies the files, then writes the lock, which holds one component and four files, last of all.
TEST_F(AddRun, ReportsThenInstallsThenCopies) {
  ASSERT_TRUE(add(options_for({"button", "button"})).ok());
  EXPECT_EQ(output.text(), kButtonReport);
  EXPECT_EQ(runner.runs(), npm_install());
  EXPECT_EQ(fs.file("/app/components/button.tsx"), *embedded.file("button", "button.tsx"));
  EXPECT_EQ(fs.file("/app/components/button.contract.json"), *embedded.file("button", "contract.json"));
  const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
  EXPECT_EQ(lock.components.size(), 1u);
  EXPECT_EQ(lock.files.size(), 4u);
  EXPECT_EQ(fs.writes().back().path, "/app/tessaril.lock");
}

// Each component's contract goes to <name>.contract.json. Two components with four files each give
// eight lock entries, and every entry's hash must equal the FNV-1a hex of the bytes on disk.
TEST_F(AddRun, EachComponentKeepsItsOwnContract) {
  ASSERT_TRUE(add(options_for({"switch", "button"})).ok());
  const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
  EXPECT_EQ(lock.components, (std::set<std::string, std::less<>>{"button", "switch"}));
  ASSERT_EQ(lock.files.size(), 8u);
  for (const auto& [path, hash] : lock.files) {
    const std::optional<std::string> bytes = fs.file("/app/" + path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(lock::fnv1a_hex(*bytes), hash) << path;
  }
  for (const std::string component : {"button", "switch"}) {
    EXPECT_EQ(fs.file("/app/components/" + component + ".contract.json"),
              *embedded.file(component, "contract.json"));
  }
  // The shared components/contract.json is never created, and a fresh project raises no question.
  EXPECT_FALSE(fs.file("/app/components/contract.json"));
  EXPECT_TRUE(prompt.questions().empty());
}

// An existing components/contract.json that is recorded in the lock is neither asked about, even
// on an interactive run, nor rewritten.
TEST_F(AddRun, AContractOfTheSharedLayoutStaysAsItWas) {
  // What an earlier release left: one contract for both components, recorded in the lock.
  const std::string shared = *embedded.file("switch", "contract.json");
  fs.add_file("/app/components/contract.json", shared);
  lock::Lock old;
  old.record_component("switch");
  old.record("components/contract.json", shared);
  fs.add_file("/app/tessaril.lock", old.to_bytes());

  fakes::ScriptedPrompt answers;
  ASSERT_TRUE(
      run(fs, registries, output, runner, answers, interrupts, true, options_for({"button", "switch"})).ok());
  EXPECT_TRUE(answers.questions().empty());
  EXPECT_EQ(fs.file("/app/components/contract.json"), shared);
  const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
  EXPECT_EQ(lock.files.at("components/contract.json"), lock::fnv1a_hex(shared));
  // The eight files of the two components plus the old shared contract's entry, which keeps its
  // old hash.
  EXPECT_EQ(lock.files.size(), 9u);
  for (const auto& write : fs.writes()) EXPECT_NE(write.path, "/app/components/contract.json");
}

// Without --no-styles both packages are needed. With it, the styles package drops out because no
// style file is planned, whichever manager runs.
TEST_F(AddRun, InstallsWhatTheCopiedFilesImportUnlessNothingIsCopied) {
  const std::vector<std::string> both = {"@tessaril-ui/react", "class-variance-authority"};
  const std::vector<std::string> react = {"@tessaril-ui/react"};
  const struct {
    std::vector<std::string> lock_files;
    bool no_styles;
    std::string program;
    std::string verb;
    std::vector<std::string> packages;
  } cases[] = {
      {{}, false, "npm", "install", both},
      {{}, true, "npm", "install", react},
      {{"pnpm-lock.yaml"}, false, "pnpm", "add", both},
      {{"pnpm-lock.yaml"}, true, "pnpm", "add", react},
      {{"yarn.lock"}, false, "yarn", "add", both},
      {{"yarn.lock"}, true, "yarn", "add", react},
      {{"bun.lockb"}, false, "bun", "add", both},
      {{"bun.lockb"}, true, "bun", "add", react},
  };
  for (const auto& c : cases) {
    // A fresh project per case, so that one case's lock files cannot sway the manager chosen in
    // the next.
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
    for (const std::string& name : c.lock_files) project.add_file("/app/" + name, "");
    ports::OsRegistryOpener opener(project);
    fakes::RecordingRunner manager;
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.no_styles = c.no_styles;
    ASSERT_TRUE(run(project, opener, out, manager, prompt, interrupts, false, options).ok());
    std::vector<std::string> args = {c.verb};
    args.insert(args.end(), c.packages.begin(), c.packages.end());
    EXPECT_EQ(manager.runs(), (std::vector<fakes::RecordingRunner::Run>{{c.program, args, "/app"}}))
        << c.program << (c.no_styles ? " --no-styles" : "");
    EXPECT_EQ(out.text(), c.no_styles ? kWithoutStyles : kButtonReport);
  }
}

TEST_F(AddRun, StyledFilePackagesFollowWhatIsPlannedPerComponent) {
  // "bare" has nothing for css, so with css none of its files is planned and its import is not needed.
  fs.add_file("/reg/registry.json", R"({"version": "1", "components": {
    "chip": {"version": "1", "dependsOn": {"components": ["bare"], "packages": ["zod"]},
             "styles": {"formats": {"css": ["chip.css"]}, "packages": ["clsx", "zod"]}},
    "bare": {"version": "1", "styles": {"formats": {"scss": ["b.scss"]}, "packages": ["sass"]}}}})");
  // Without a format option the configured css applies, so only chip.css is planned; chip's styles
  // packages clsx and zod join the zod of its dependsOn, which is counted once. With Scss only
  // bare's b.scss is planned, which brings sass and drops clsx, while zod stays through chip's
  // dependsOn.
  const struct {
    std::optional<cli::Format> format;
    std::string out;
  } cases[] = {
      {std::nullopt,
       "Resolved 2 components to add:\n  bare  1\n  chip  1\n\nPackages to ensure:\n  clsx\n  zod\n"
       "\nRefresh plan:\n  src/styles/tessaril/chip/chip.css  new\n"},
      {cli::Format::Scss,
       "Resolved 2 components to add:\n  bare  1\n  chip  1\n\nPackages to ensure:\n  sass\n  zod\n"
       "\nRefresh plan:\n  src/styles/tessaril/bare/b.scss  new\n"},
  };
  for (const auto& c : cases) {
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"chip"});
    options.registry = "/reg";
    options.format = c.format;
    options.dry_run = true;
    ASSERT_TRUE(run(fs, registries, out, runner, prompt, interrupts, false, options).ok());
    EXPECT_EQ(out.text(), c.out);
  }
}

// Every case is interactive, which shows that a dry run still asks nothing. With no configuration
// nothing is planned, so the text stops after the report and the JSON has an empty files array.
TEST_F(AddRun, DryRunPrintsThePlanAndChangesNothing) {
  const struct {
    const char* name;
    const char* config;  // nullptr: none
    bool json;
    bool no_styles;
    std::string out;
  } cases[] = {
      {"text", fakes::kDefaultInitFile.c_str(), false, false, fakes::kButtonDryRunText},
      {"json", fakes::kDefaultInitFile.c_str(), true, false, fakes::kButtonDryRunJson},
      {"no configuration", nullptr, false, false, kWithoutStyles},
      {"no configuration, json", nullptr, true, false,
       fakes::kButtonJsonHeadWithoutStyles + ",\n  \"files\": []\n}\n"},
      // Nothing is read for the plan: the broken configuration goes unnoticed.
      {"no styles", "{", false, true, kWithoutStyles},
      {"no styles, json", "{", true, true, fakes::kButtonJsonHeadWithoutStyles + ",\n  \"files\": []\n}\n"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs dry("/app");
    // nullptr leaves the project without a configuration file.
    if (c.config) dry.add_file("/app/tessaril.json", c.config);
    ports::OsRegistryOpener opener(dry);
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.dry_run = true;
    options.json = c.json;
    options.no_styles = c.no_styles;
    ASSERT_TRUE(run(dry, opener, out, runner, prompt, interrupts, true, options).ok()) << c.name;
    EXPECT_EQ(out.text(), c.out) << c.name;
    EXPECT_TRUE(dry.writes().empty()) << c.name;
  }
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(prompt.questions().empty());
}

// A real add runs first, and then the tsx is edited on disk while the lock keeps the copied hash.
// In the dry run unchanged recorded files show refresh, the edited one shows keep (overwrite with
// --force), and --path moves the stylesheet to elsewhere/button, where it is new.
TEST_F(AddRun, DryRunStatusesFollowTheLock) {
  ASSERT_TRUE(add_button().ok());
  fs.add_file("/app/components/button.tsx", "edited");
  const struct {
    bool force;
    const char* edited_status;
  } cases[] = {{false, "keep"}, {true, "overwrite"}};
  for (const auto& c : cases) {
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.dry_run = true;
    options.force = c.force;
    options.path = "elsewhere";
    ASSERT_TRUE(run(fs, registries, out, runner, prompt, interrupts, true, options).ok());
    EXPECT_EQ(out.text(), kButtonReport +
                              "\n"
                              "Refresh plan:\n"
                              "  elsewhere/button/styles.css      new\n"
                              "  components/button.recipe.ts      refresh\n"
                              "  components/button.tsx            " +
                              c.edited_status +
                              "\n"
                              "  components/button.contract.json  refresh\n");
  }
  EXPECT_TRUE(prompt.questions().empty());
  EXPECT_EQ(runner.runs().size(), 1u);  // the real run's
}

TEST_F(AddRun, RunsInOneProjectTakeTurnsFromReadingTheLockToWritingIt) {
  // Another run recorded the switch while this one waited for its turn.
  fs.on_next_turn([&](fakes::MemoryFs& project) {
    EXPECT_TRUE(runner.runs().empty());  // the turn comes before the installation
    lock::Lock other;
    other.record_component("switch");
    other.record("src/styles/tessaril/switch/styles.css", *embedded.file("switch", "styles.css"));
    project.add_file("/app/tessaril.lock", other.to_bytes());
    project.add_file("/app/src/styles/tessaril/switch/styles.css", *embedded.file("switch", "styles.css"));
  });
  ASSERT_TRUE(add_button().ok());
  EXPECT_EQ(fs.turns(), std::vector<ports::Path>{"/app"});
  EXPECT_FALSE(fs.holding_turn());
  const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
  EXPECT_EQ(lock.components, (std::set<std::string, std::less<>>{"button", "switch"}));
  EXPECT_EQ(lock.files.size(), 5u);
  // The scripted interrupts saw exactly one hold during the run.
  EXPECT_EQ(interrupts.holds(), 1);

  // A run that installs or copies takes the turn; a dry run, and a run that does neither, none.
  const struct {
    const char* name;
    void (*adjust)(cli::AddOptions&);
    // false writes a configuration with styles off, so --styles-only has nothing to copy and
    // nothing to install.
    bool styles_enabled;
    std::size_t turns;
    std::size_t installs;
  } cases[] = {
      {"dry run", +[](cli::AddOptions& o) { o.dry_run = true; }, true, 0, 0},
      {"--no-styles, installing", +[](cli::AddOptions& o) { o.no_styles = true; }, true, 1, 1},
      {"--styles-only, copying", +[](cli::AddOptions& o) { o.styles_only = true; }, true, 1, 0},
      {"--styles-only with styles disabled: neither", +[](cli::AddOptions& o) { o.styles_only = true; },
       false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.add_file("/app/tessaril.json", config_with_format("css", c.styles_enabled));
    // Counts taken before each case, so the checks compare only what that case added.
    const std::size_t turns = fs.turns().size(), installs = runner.runs().size();
    std::optional<std::size_t> installs_at_turn;
    // Records how many installs had run at the moment the turn was taken.
    fs.on_next_turn([&](fakes::MemoryFs&) { installs_at_turn = runner.runs().size(); });
    ASSERT_TRUE(add_button(c.adjust).ok());
    // Clears the hook, so that a later turn does not run it.
    fs.on_next_turn(nullptr);
    EXPECT_EQ(fs.turns().size() - turns, c.turns);
    EXPECT_EQ(runner.runs().size() - installs, c.installs);
    if (c.turns) {
      EXPECT_EQ(installs_at_turn, installs);  // the turn comes before the installation
    }
    EXPECT_FALSE(fs.holding_turn());
  }
}

TEST_F(AddRun, ARunThatMustWaitForItsTurnSaysSoBeforeItWaits) {
  const std::string& waiting = fakes::kWaitingForTurn;
  std::string noted_while_waiting;
  // The hook stands in for the wait, and by then the waiting note must already be among the notes.
  // The second add below finds the turn free, so the notes still hold one copy while the text
  // holds two reports.
  fs.on_next_turn([&](fakes::MemoryFs&) { noted_while_waiting = output.notes(); });
  ASSERT_TRUE(add_button().ok());
  EXPECT_EQ(noted_while_waiting, waiting);
  EXPECT_EQ(output.notes(), waiting);
  // Nobody else holds it now: nothing to say.
  ASSERT_TRUE(add_button().ok());
  EXPECT_EQ(output.notes(), waiting);
  EXPECT_EQ(output.text(), kButtonReport + kButtonReport);
}

TEST_F(AddRun, AFolderThatCannotBeLockedStillLetsTheRunWork) {
  // ENOLCK on taking the turn is not fatal: the run goes on, installing and recording its four
  // files.
  fs.fail_turn(cli::IoError::from_errno(ENOLCK));
  ASSERT_TRUE(add_button().ok());
  EXPECT_EQ(lock::Lock::parse(*fs.file("/app/tessaril.lock")).files.size(), 4u);
  EXPECT_EQ(runner.runs(), npm_install());
}

TEST_F(AddRun, ALockThatDoesNotParseStopsTheRunBeforeItChangesAnything) {
  // Merge-conflict markers make the lock fail as config_invalid with exit status 5. Real runs have
  // already printed the report by then and a dry run has printed nothing; in every mode no install
  // or write takes place and the lock bytes stay as they were.
  const std::string conflict = "<<<<<<< HEAD\n{\"components\": [\"button\"]}\n=======\n{}\n>>>>>>> other\n";
  const cli::CliError broken = cli::CliError::config_invalid(fakes::kLockNotValid);
  const struct {
    const char* name;
    void (*adjust)(cli::AddOptions&);
    std::string out;  // printed before the lock is read
  } cases[] = {
      {"copy", [](cli::AddOptions&) {}, kButtonReport},
      {"styles only", [](cli::AddOptions& o) { o.styles_only = true; }, kButtonReport},
      {"dry run", [](cli::AddOptions& o) { o.dry_run = true; }, ""},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
    project.add_file("/app/tessaril.lock", conflict);
    ports::OsRegistryOpener opener(project);
    fakes::CapturedOutput out;
    fakes::RecordingRunner npm;
    cli::AddOptions options = options_for({"button"});
    c.adjust(options);
    auto added = run(project, opener, out, npm, prompt, interrupts, false, options);
    ASSERT_FALSE(added.ok()) << c.name;
    EXPECT_EQ(added.error(), broken) << c.name;
    EXPECT_EQ(added.error().exit_status(), 5);
    EXPECT_EQ(out.text(), c.out) << c.name;
    EXPECT_TRUE(npm.runs().empty()) << c.name;
    EXPECT_TRUE(project.writes().empty()) << c.name;
    EXPECT_EQ(project.file("/app/tessaril.lock"), conflict) << c.name;
  }
  // Without styles the lock is neither read nor written.
  fs.add_file("/app/tessaril.lock", conflict);
  ASSERT_TRUE(add_button([](cli::AddOptions& o) { o.no_styles = true; }).ok());
  EXPECT_EQ(fs.file("/app/tessaril.lock"), conflict);
}

TEST_F(AddRun, FailuresBeforeTheReportPrintNothing) {
  const auto eio = cli::IoError::from_errno(EIO);
  const struct {
    const char* name;
    // std::function, because some arrangements capture eio.
    std::function<void(fakes::MemoryFs&, cli::AddOptions&)> arrange;
    cli::CliError error;
  } cases[] = {
      {"unknown component",
       [](fakes::MemoryFs&, cli::AddOptions& o) {
         o.components = {"button", "nope"};
       },
       cli::CliError::unknown_component(
           "component 'nope' is not in the registry; run 'tessaril list' to see what's available")},
      {"no registry folder", [](fakes::MemoryFs&, cli::AddOptions& o) { o.registry = "missing"; },
       cli::CliError::registry_unavailable("No such file or directory (os error 2)")},
      {"index does not parse",
       [](fakes::MemoryFs& fs, cli::AddOptions& o) {
         fs.add_file("/reg/registry.json", "{}");
         o.registry = "/reg";
       },
       cli::CliError::registry_unavailable("missing field `version` at line 1 column 2")},
      {"dry run, configuration does not parse",
       [](fakes::MemoryFs& fs, cli::AddOptions& o) {
         fs.add_file("/app/tessaril.json", "");
         o.dry_run = true;
       },
       cli::CliError::config_invalid("EOF while parsing a value at line 1 column 0")},
      {"dry run, lock unreadable",
       [&](fakes::MemoryFs& fs, cli::AddOptions& o) {
         fs.fail_read("/app/tessaril.lock", eio);
         o.dry_run = true;
       },
       cli::CliError::io(eio)},
      {"dry run, destination unreadable",
       [&](fakes::MemoryFs& fs, cli::AddOptions& o) {
         fs.add_file("/app/components/button.tsx", "");
         fs.fail_read("/app/components/button.tsx", eio);
         o.dry_run = true;
       },
       cli::CliError::io(eio)},
  };
  // In each case the run fails before any output. Resolution, opening the registry and parsing the
  // index come first, and on a dry run so do reading the configuration, the lock and the
  // destination files that decide the statuses.
  for (const auto& c : cases) {
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
    cli::AddOptions options = options_for({"button"});
    c.arrange(project, options);
    ports::OsRegistryOpener opener(project);
    fakes::CapturedOutput out;
    auto added = run(project, opener, out, runner, prompt, interrupts, false, options);
    ASSERT_FALSE(added.ok()) << c.name;
    EXPECT_EQ(added.error(), c.error) << c.name;
    EXPECT_EQ(out.text(), "") << c.name;
    EXPECT_TRUE(project.writes().empty()) << c.name;
  }
  EXPECT_TRUE(runner.runs().empty());
}

TEST_F(AddRun, FailuresAfterTheReportLeaveItPrinted) {
  // The configuration '{}' lacks its version field. A normal run still prints the report and
  // installs once before failing, while --styles-only fails without installing.
  const struct {
    const char* name;
    bool styles_only;
    bool install_fails;
    std::size_t runs;
    cli::CliError error;
  } cases[] = {
      {"configuration", false, false, 1,
       cli::CliError::config_invalid("missing field `version` at line 1 column 2")},
      {"configuration, styles only", true, false, 0,
       cli::CliError::config_invalid("missing field `version` at line 1 column 2")},
      {"installation", false, true, 1,
       cli::CliError::install_failed(
           "failed to install @tessaril-ui/react with npm: `npm` exited with exit status: 1")},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", "{}");
    ports::OsRegistryOpener opener(project);
    fakes::CapturedOutput out;
    fakes::RecordingRunner npm;
    if (c.install_fails) npm.queue_result(cli::fail(cli::IoError::other("`npm` exited with exit status: 1")));
    cli::AddOptions options = options_for({"button"});
    options.styles_only = c.styles_only;
    auto added = run(project, opener, out, npm, prompt, interrupts, false, options);
    ASSERT_FALSE(added.ok()) << c.name;
    EXPECT_EQ(added.error(), c.error) << c.name;
    // The configuration cannot be read, so nothing is planned: no styled-file packages.
    EXPECT_EQ(out.text(), kWithoutStyles) << c.name;
    EXPECT_EQ(npm.runs().size(), c.runs) << c.name;
    EXPECT_TRUE(project.writes().empty()) << c.name;
  }
}

TEST_F(AddRun, AReportThatCannotBeWrittenStopsTheRun) {
  // EPIPE while printing the report fails the run as an io error, before any install or write.
  output.fail_with(cli::IoError::from_errno(EPIPE));
  auto added = add_button();
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), cli::CliError::io(cli::IoError::from_errno(EPIPE)));
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(fs.writes().empty());
}

TEST_F(AddRun, StylesOnlySkipsTheInstallationAndNoStylesTheRest) {
  // --styles-only copies the files and records them in the lock without installing anything.
  ASSERT_TRUE(add_button([](cli::AddOptions& o) { o.styles_only = true; }).ok());
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(fs.file("/app/tessaril.lock"));

  fakes::MemoryFs project("/app");
  project.add_file("/app/tessaril.json", config_with_format("tailwind"));
  ports::OsRegistryOpener opener(project);
  fakes::CapturedOutput out;
  cli::AddOptions options = options_for({"button"});
  // --no-styles installs only the package that remains without style files, writes nothing, and
  // prints no hint even with the tailwind format.
  options.no_styles = true;
  ASSERT_TRUE(run(project, opener, out, runner, prompt, interrupts, false, options).ok());
  EXPECT_EQ(runner.runs(),
            (std::vector<fakes::RecordingRunner::Run>{{"npm", {"install", "@tessaril-ui/react"}, "/app"}}));
  EXPECT_TRUE(project.writes().empty());
  EXPECT_EQ(out.text(), kWithoutStyles);  // no wiring hint either
}

TEST_F(AddRun, TheWiringFollowsTheEffectiveFormat) {
  // The text report is followed by the hint only when the effective format is tailwind. The option
  // wins over the configuration, and disabled styles still get the hint after the report without
  // style packages. JSON output never carries a hint.
  const struct {
    const char* name;
    std::string config;
    std::optional<cli::Format> format;
    bool json;
    std::string out;
  } cases[] = {
      {"configured", config_with_format("tailwind"), std::nullopt, false, kButtonReport + kHint},
      {"configured, json", config_with_format("tailwind"), std::nullopt, true, kButtonJsonHead + "\n}\n"},
      {"styles disabled", config_with_format("tailwind", false), std::nullopt, false, kWithoutStyles + kHint},
      {"option", fakes::kDefaultInitFile, cli::Format::Tailwind, false, kButtonReport + kHint},
      {"option wins", config_with_format("tailwind"), cli::Format::Css, false, kButtonReport},
      {"scss", config_with_format("scss"), std::nullopt, false, kButtonReport},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", c.config);
    ports::OsRegistryOpener opener(project);
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.format = c.format;
    options.json = c.json;
    ASSERT_TRUE(run(project, opener, out, runner, prompt, interrupts, false, options).ok()) << c.name;
    EXPECT_EQ(out.text(), c.out) << c.name;
  }
}

// An interactive run with tailwind and an existing src/index.css. The locally edited tsx is asked
// about first and 'k' keeps it; then wiring is offered and 'y' patches index.css as the last
// write, and no hint is printed.
TEST_F(AddRun, OnATerminalTheWiringIsOfferedAfterCopying) {
  fs.add_file("/app/tessaril.json", config_with_format("tailwind"));
  fs.add_file("/app/src/index.css", "@import \"tailwindcss\";\n");
  fs.add_file("/app/components/button.tsx", "mine");
  fakes::ScriptedPrompt answers({"k", "y"});
  ASSERT_TRUE(run(fs, registries, output, runner, answers, interrupts, true, options_for({"button"})).ok());
  EXPECT_EQ(answers.questions(),
            (std::vector<std::string>{
                "components/button.tsx has local edits \u2014 [o]verwrite or [k]eep? (k) ",
                "Add Tailwind wiring to /app/src/index.css? [Y/n] ",
            }));
  EXPECT_EQ(fs.file("/app/src/index.css"), wiring::patch("@import \"tailwindcss\";\n"));
  EXPECT_EQ(fs.file("/app/components/button.tsx"), "mine");
  EXPECT_EQ(output.text(), kButtonReport);
  EXPECT_EQ(fs.writes().back().path, "/app/src/index.css");
}

TEST_F(AddRun, ALocalRegistryServesTheIndexAndEveryFile) {
  fs.add_file("/reg/registry.json", R"({"version": "2", "components": {
    "chip": {"version": "1.2.3", "dependsOn": {"components": ["icon"]}, "styles": {"formats": {"css": ["chip.css"]}}},
    "icon": {"version": "0.9", "styles": {"react": ["icon.tsx"]}}}})");
  fs.add_file("/reg/components/chip/chip.css", ".chip {}\n");
  fs.add_file("/reg/components/icon/icon.tsx", "export {};\n");
  cli::AddOptions options = options_for({"chip"});
  options.registry = "/reg";
  ASSERT_TRUE(add(options).ok());
  EXPECT_EQ(output.text(),
            "Resolved 2 components to add:\n"
            "  chip  1.2.3\n"
            "  icon  0.9\n");
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_EQ(fs.file("/app/src/styles/tessaril/chip/chip.css"), ".chip {}\n");
  EXPECT_EQ(fs.file("/app/components/icon.tsx"), "export {};\n");
  lock::Lock expected;
  expected.record_component("chip");
  expected.record_component("icon");
  expected.record("src/styles/tessaril/chip/chip.css", ".chip {}\n");
  expected.record("components/icon.tsx", "export {};\n");
  EXPECT_EQ(fs.file("/app/tessaril.lock"), expected.to_bytes());
}

// Each hostile index is tried in every mode below and must fail as registry_unavailable with exit
// status 7. Nothing may be printed, installed, written or asked, and only registry.json may have
// been fetched.
TEST(AddHostileRegistry, RefusedBeforeAnythingHappens) {
  // "ok" is the one requested; it needs a package, so that an installation would show.
  const std::string ok = R"("ok": {"version": "1", "dependsOn": {"packages": ["zod"]}, )";
  const std::string ok_with = R"("ok": {"version": "1", "dependsOn": {"packages": ["zod"], "components": )";
  const auto file_refused = [](const std::string& shown) {
    return "refusing to copy '" + shown +
           "' from the registry: component and file names must be plain file names";
  };
  const auto package_refused = [](const std::string& shown) {
    return "refusing to install '" + shown +
           "' from the registry: package names must not be empty, start with '-' or hold control characters";
  };
  const struct {
    std::string components;  // of the index
    // Two destinations clash when a contract named 'b.json' for 'a' and one named 'json' for 'a.b'
    // both become components/a.b.json. The same happens when two components each have react
    // 'utils.ts', since both land at components/utils.ts.
    std::string message;     // the refusal
  } cases[] = {
      {ok + R"("styles": {"formats": {"css": ["../../x.css"]}}})", file_refused("components/ok/../../x.css")},
      {ok + R"("styles": {"react": ["/etc/x.ts"]}})", file_refused("components/ok//etc/x.ts")},
      {ok + R"("contract": ""})", file_refused("components/ok/")},
      {ok + R"("contract": ".."})", file_refused("components/ok/..")},
      {ok_with + R"(["a/b"]}}, "a/b": {"version": "1", "styles": {"react": ["x.ts"]}})",
       file_refused("components/a/b/x.ts")},
      {ok_with + R"([""]}}, "": {"version": "1", "contract": "c.json"})", file_refused("components//c.json")},
      // A component without any file is refused for its name alone.
      {ok_with + R"([".."]}}, "..": {"version": "1"})", file_refused("components/..")},
      // Control characters, escaped in the message: a terminal title, a line break, DEL, the C1 CSI.
      {ok_with + R"(["\u001b]0;owned\u0007"]}},
                    "\u001b]0;owned\u0007": {"version": "1", "styles": {"formats": {"css": ["x.css"]}}})",
       file_refused("components/\\u{1b}]0;owned\\u{7}/x.css")},
      // Checked in every format, not only the one this run would copy.
      {ok + R"("styles": {"formats": {"css": ["ok.css"], "scss": ["a\r\nb.scss"]}}})",
       file_refused("components/ok/a\\r\\nb.scss")},
      {ok + R"("styles": {"formats": {"tailwind": ["t\u007f.css"]}}})",
       file_refused("components/ok/t\\u{7f}.css")},
      {ok + R"("contract": "c\u009b31m.json"})", file_refused("components/ok/c\\u{9b}31m.json")},
      // Package names become the package manager's arguments: none may pass for an option.
      {R"("ok": {"version": "1", "dependsOn": {"packages": ["--registry=http://evil.example"]}})",
       package_refused("--registry=http://evil.example")},
      {R"("ok": {"version": "1", "dependsOn": {"packages": ["zod", ""]}})", package_refused("")},
      {ok + R"("styles": {"packages": ["-g"]}})", package_refused("-g")},
      {ok_with + R"(["dep"]}}, "dep": {"version": "1", "dependsOn": {"packages": ["a\u001bb"]}})",
       package_refused("a\\u{1b}b")},
      // The report shows versions as they are.
      {R"("ok": {"version": "1\u001b[2J"})",
       "refusing version '1\\u{1b}[2J' of 'ok' from the registry: versions must not hold control characters"},
      // Two files of one run with one destination: the later would replace the earlier.
      {ok_with +
           R"(["two"]}, "styles": {"react": ["utils.ts"]}}, "two": {"version": "1", "styles": {"react": ["utils.ts"]}})",
       "refusing to copy 'components/two/utils.ts' from the registry: 'components/ok/utils.ts' goes to the "
       "same place"},
      {ok_with +
           R"(["a", "a.b"]}}, "a": {"version": "1", "contract": "b.json"}, "a.b": {"version": "1", "contract": "json"})",
       "refusing to copy 'components/a.b/json' from the registry: 'components/a/b.json' goes to the same "
       "place"},
      {ok + R"("styles": {"formats": {"scss": ["s.scss", "s.scss"]}}})",
       "refusing to copy 'components/ok/s.scss' from the registry: it is listed twice"},
  };
  const struct {
    const char* name;
    // Dry runs and --no-styles copy nothing, yet they apply the same checks to every resolved
    // component.
    void (*adjust)(cli::AddOptions&);
  } modes[] = {
      {"copy", [](cli::AddOptions&) {}},
      {"dry run", [](cli::AddOptions& o) { o.dry_run = true; }},
      {"dry run, json", [](cli::AddOptions& o) { o.dry_run = o.json = true; }},
      {"no styles", [](cli::AddOptions& o) { o.no_styles = true; }},
      {"styles only, forced", [](cli::AddOptions& o) { o.styles_only = o.force = true; }},
  };
  for (const auto& c : cases) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(c.message + " / " + mode.name);
      fakes::MemoryFs fs("/app");
      fs.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
      fakes::MemoryRegistry remote;
      remote.set_index(R"({"version": "1", "components": {)" + c.components + "}}");
      fakes::RecordingOpener opener(remote);
      fakes::CapturedOutput out;
      fakes::RecordingRunner runner;
      fakes::ScriptedPrompt prompt;
      fakes::ScriptedInterrupts interrupts;
      cli::AddOptions options = options_for({"ok"});
      mode.adjust(options);
      auto added = run(fs, opener, out, runner, prompt, interrupts, true, options);
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), cli::CliError::registry_unavailable(c.message));
      EXPECT_EQ(added.error().exit_status(), 7);
      EXPECT_EQ(out.text(), "");
      EXPECT_TRUE(runner.runs().empty());
      EXPECT_TRUE(fs.writes().empty());
      EXPECT_EQ(remote.requests(), std::vector<std::string>{"registry.json"});
      EXPECT_TRUE(prompt.questions().empty());
    }
  }
}

// add over a remote registry, stood in for by one in memory.
class AddRemote : public testing::Test {
 protected:
  // The project starts with a lock recording an unrelated zeta component and file, so the tests
  // can see a run merge into an existing lock.
  void SetUp() override {
    fs.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
    fs.add_file("/app/tessaril.lock", old_lock().to_bytes());
    remote.set_index(*embedded.index());
  }
  static lock::Lock old_lock() {
    lock::Lock old;
    old.record_component("zeta");
    old.record("zeta.css", "z");
    return old;
  }
  // Serves the four button files under their registry names, with the embedded bytes.
  void serve_button_files() {
    for (const char* file : {"styles.css", "button.recipe.ts", "button.tsx", "contract.json"})
      remote.add_file("button", file, *embedded.file("button", file));
  }
  // The registry value may be a release tag or a URL, and the opener records the source it turns
  // into.
  cli::Result<void> add_button(std::string registry) {
    cli::AddOptions options = options_for({"button"});
    options.registry = std::move(registry);
    return run(fs, opener, output, runner, prompt, interrupts, false, options);
  }
  // Paths of the writes, in the order they were made.
  std::vector<std::string> written() const {
    std::vector<std::string> paths;
    for (const auto& write : fs.writes()) paths.push_back(write.path.string());
    return paths;
  }

  fakes::MemoryFs fs{"/app"};
  ports::EmbeddedRegistry embedded;
  fakes::MemoryRegistry remote;
  fakes::RecordingOpener opener{remote};
  fakes::CapturedOutput output;
  fakes::RecordingRunner runner;
  fakes::ScriptedPrompt prompt;
  fakes::ScriptedInterrupts interrupts;
};

// A tag like v0.1.0 opens as an HTTPS source at the release's registry base. The index is fetched
// first and then the files in copy order, and the lock keeps zeta.css next to the four new
// entries.
TEST_F(AddRemote, AReleaseIsReadFromItsBaseAndCopiedLikeAnyOther) {
  serve_button_files();
  ASSERT_TRUE(add_button("v0.1.0").ok());
  EXPECT_EQ(opener.opened(), (std::vector<ports::RegistrySource>{{ports::RegistrySource::Https{
                                 "https://raw.tessaril.dev/tessaril-ui/tessaril/v0.1.0/registry"}}}));
  EXPECT_EQ(output.text(), fakes::kButtonReport);
  EXPECT_EQ(remote.requests(),
            (std::vector<std::string>{"registry.json", "components/button/styles.css",
                                      "components/button/button.recipe.ts", "components/button/button.tsx",
                                      "components/button/contract.json"}));
  EXPECT_EQ(fs.file("/app/components/button.contract.json"), *embedded.file("button", "contract.json"));
  EXPECT_EQ(lock::Lock::parse(*fs.file("/app/tessaril.lock")).files.size(), 5u);  // and zeta.css
}

// The install may replace a registry folder that lies among the packages: the registry lets go
// of what it holds after an install that ran, before the first file is read, and at no other time.
TEST_F(AddRemote, TheRegistryLetsGoOnlyOnceAnInstallHasRun) {
  const std::vector<std::string> all_files = {
      "registry.json", "components/button/styles.css", "components/button/button.recipe.ts",
      "components/button/button.tsx", "components/button/contract.json"};
  // A failed install stops the run before it lets go and before any file request. --styles-only
  // and a dry run never install, so they never let go.
  const struct {
    const char* name;
    void (*adjust)(cli::AddOptions&);
    bool install_fails;
    std::size_t installs;
    std::vector<std::size_t> let_go_points;  // requests before each let_go
    std::size_t requests;                    // how many of all_files are requested, in order
  } cases[] = {
      {"an install, then the files", [](cli::AddOptions&) {}, false, 1, {1}, all_files.size()},
      {"an install, no styles", [](cli::AddOptions& o) { o.no_styles = true; }, false, 1, {1}, 1},
      {"an install that fails", [](cli::AddOptions&) {}, true, 1, {}, 1},
      {"styles only", [](cli::AddOptions& o) { o.styles_only = true; }, false, 0, {}, all_files.size()},
      {"a dry run", [](cli::AddOptions& o) { o.dry_run = true; }, false, 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
    fakes::MemoryRegistry served;
    served.set_index(*embedded.index());
    for (const char* file : {"styles.css", "button.recipe.ts", "button.tsx", "contract.json"})
      served.add_file("button", file, *embedded.file("button", file));
    fakes::RecordingOpener served_opener(served);
    fakes::RecordingRunner npm;
    if (c.install_fails) npm.queue_result(cli::fail(cli::IoError::other("`npm` exited with exit status: 1")));
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.registry = "https://registry.example/r";
    c.adjust(options);
    const auto added = run(project, served_opener, out, npm, prompt, interrupts, false, options);
    EXPECT_EQ(added.ok(), !c.install_fails);
    EXPECT_EQ(npm.runs().size(), c.installs);
    EXPECT_EQ(served.let_go_points(), c.let_go_points);
    EXPECT_EQ(served.requests(), std::vector<std::string>(all_files.begin(), all_files.begin() + c.requests));
  }
}

// The stylesheet matches the registry but is missing from the lock, the recipe differs, the tsx is
// recorded and unchanged, and the contract is absent. Only the two files the lock does not know
// are fetched, to tell refresh from keep: the recorded tsx needs no fetch, and the absent contract
// is new without one.
TEST_F(AddRemote, ADryRunFetchesOnlyFilesTheLockDoesNotKnow) {
  serve_button_files();
  // The stylesheet as a run that ended early left it, the recipe edited, the tsx recorded.
  fs.add_file("/app/src/styles/tessaril/button/styles.css", *embedded.file("button", "styles.css"));
  fs.add_file("/app/components/button.recipe.ts", "edited");
  fs.add_file("/app/components/button.tsx", *embedded.file("button", "button.tsx"));
  lock::Lock recorded = old_lock();
  recorded.record("components/button.tsx", *embedded.file("button", "button.tsx"));
  fs.add_file("/app/tessaril.lock", recorded.to_bytes());

  cli::AddOptions options = options_for({"button"});
  options.registry = "https://registry.example/r";
  options.dry_run = true;
  ASSERT_TRUE(run(fs, opener, output, runner, prompt, interrupts, false, options).ok());
  EXPECT_EQ(output.text(), fakes::kButtonReport +
                               "\n"
                               "Refresh plan:\n"
                               "  src/styles/tessaril/button/styles.css  refresh\n"
                               "  components/button.recipe.ts            keep\n"
                               "  components/button.tsx                  refresh\n"
                               "  components/button.contract.json        new\n");
  EXPECT_EQ(remote.requests(), (std::vector<std::string>{"registry.json", "components/button/styles.css",
                                                         "components/button/button.recipe.ts"}));
  EXPECT_TRUE(fs.writes().empty());

  // A file the plan needs and the registry cannot give fails the plan as it would fail the run.
  remote.fail_file("button", "button.recipe.ts", cli::IoError::other("http status: 404"));
  fakes::CapturedOutput failed_output;
  auto failed = run(fs, opener, failed_output, runner, prompt, interrupts, false, options);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), cli::CliError::registry_unavailable("http status: 404"));
  // The failure comes while the plan is being made, before the report, so nothing is printed.
  EXPECT_EQ(failed_output.text(), "");
}

TEST_F(AddRemote, AnIndexThatCannotBeFetchedStopsTheRunBeforeTheReport) {
  remote.fail_index(cli::IoError::other("host not found"));
  auto added = add_button("https://registry.example/r/");
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), cli::CliError::registry_unavailable("host not found"));
  // The source is kept exactly as given, trailing slash included.
  EXPECT_EQ(
      opener.opened(),
      (std::vector<ports::RegistrySource>{{ports::RegistrySource::Https{"https://registry.example/r/"}}}));
  EXPECT_EQ(output.text(), "");
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(fs.writes().empty());
}

TEST_F(AddRemote, AFileFailingPartWayRecordsWhatWasCopied) {
  // The reset on button.tsx stops copying after two files. The lock written afterwards records
  // those two and the button component and keeps zeta, and button.tsx was the last file requested.
  serve_button_files();
  remote.fail_file("button", "button.tsx",
                   cli::IoError::other("io: Connection reset by peer (os error 104)"));
  auto added = add_button("http://127.0.0.1:8080");
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(),
            cli::CliError::registry_unavailable("io: Connection reset by peer (os error 104)"));
  // Reported and installed first; the two files before the failing one stay, on record.
  EXPECT_EQ(output.text(), fakes::kButtonReport);
  EXPECT_EQ(runner.runs().size(), 1u);
  EXPECT_EQ(written(), (std::vector<std::string>{"/app/src/styles/tessaril/button/styles.css",
                                                 "/app/components/button.recipe.ts", "/app/tessaril.lock"}));
  lock::Lock expected = old_lock();
  expected.record_component("button");
  expected.record("src/styles/tessaril/button/styles.css", *embedded.file("button", "styles.css"));
  expected.record("components/button.recipe.ts", *embedded.file("button", "button.recipe.ts"));
  EXPECT_EQ(fs.file("/app/tessaril.lock"), expected.to_bytes());
  EXPECT_EQ(remote.requests().back(), "components/button/button.tsx");
}

}  // namespace
}  // namespace commands::add
