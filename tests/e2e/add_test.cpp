/*
 * End-to-end tests of the add subcommand, run against a project that init made, with an npm script
 * placed first on the search path. That script echoes its command, appends one "folder|arguments"
 * line to npm.log and exits with a chosen status. Each test runs add one or more times and
 * compares the exit status, standard output and error, the copied files and tessaril.lock.
 * button_lock rebuilds the expected lock text from FNV-1a hashes of the source tree's files.
 * AddRemote serves registry folders over HTTP once for the whole suite, so its per-test SetUp only
 * checks that the server is up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "add_support.h"
#include "cli/lock.h"
#include "fakes/add_texts.h"
#include "fakes/init_file.h"
#include "fakes/registry_server.h"
#include "harness.h"

namespace {

using e2e::built_in_file;
using e2e::kButtonFiles;
using e2e::on_terminal;

const std::string& kReport = fakes::kButtonReport;

// The npm script echoes "npm " and its arguments, so a run that installs the button's packages
// prints exactly this line.
const std::string kNpmSays = "npm install @tessaril-ui/react class-variance-authority\n";

const std::string& kHint = fakes::kWiringHint;

// tessaril.lock after adding the button, with the hash of `tsx` for button.tsx.
std::string button_lock(const std::string& tsx = built_in_file("button", "button.tsx")) {
  // Every entry except button.tsx hashes the source tree's file, so a test can expect a kept local
  // edit by passing only that one file's text.
  auto hash = [](const std::string& file) { return lock::fnv1a_hex(built_in_file("button", file)); };
  // The keys are listed in sorted path order, with two-space indentation and a final newline,
  // because the tests compare the whole lock text byte for byte.
  return "{\n"
         "  \"components\": [\n"
         "    \"button\"\n"
         "  ],\n"
         "  \"files\": {\n"
         "    \"components/button.contract.json\": \"" +
         hash("contract.json") +
         "\",\n"
         "    \"components/button.recipe.ts\": \"" +
         hash("button.recipe.ts") +
         "\",\n"
         "    \"components/button.tsx\": \"" +
         lock::fnv1a_hex(tsx) +
         "\",\n"
         "    \"src/styles/tessaril/button/styles.css\": \"" +
         hash("styles.css") +
         "\"\n"
         "  }\n"
         "}\n";
}

// A project made by init, with a stand-in npm first on the search path that says what it was
// asked on its standard output, notes its folder and arguments, and exits with a set status.
class Add : public e2e::TempDirTest {
 protected:
  // The project is written first and npm is set to succeed, so every test starts from that state
  // unless it rewrites the script itself.
  void SetUp() override {
    e2e::write_project(folder);
    npm_exits_with(0);
  }

  void npm_exits_with(int status) {
    // The log path is fixed inside single quotes, and >> appends, so npm.log gathers one line per
    // call until a test removes it.
    tools.write("npm", "echo \"npm $*\"\nprintf '%s|%s\\n' \"$PWD\" \"$*\" >> '" +
                           (tools.folder() / "npm.log").string() + "'\nexit " + std::to_string(status) +
                           "\n");
  }
  std::string npm_log() const {
    // An npm that never ran leaves no log, and that reads as an empty string, so tests can expect
    // "".
    return std::filesystem::exists(tools.folder() / "npm.log") ? tools.folder().read("npm.log")
                                                               : std::string();
  }

  e2e::Invocation add(std::vector<std::string> args) const {
    // The empty folder means the test's own project, and tools.env() is what lets the npm script
    // be found.
    return e2e::add(std::move(args), {}, tools.env());
  }

  void expect_button_copied(const std::string& tsx = built_in_file("button", "button.tsx")) const {
    for (const e2e::CopiedFile& f : kButtonFiles) {
      // Each destination must equal its source-tree file, except button.tsx, which must equal tsx;
      // the streamed dest names the file that differs.
      EXPECT_EQ(folder.read(f.dest), f.file == "button.tsx" ? tsx : built_in_file("button", f.file))
          << f.dest;
    }
  }

  // Its folder holds the npm script and npm.log, and env() is the environment that every add run
  // gets.
  e2e::StandIns tools;
};

TEST_F(Add, BuiltInButtonIsInstalledCopiedAndLocked) {
  const e2e::Outcome o = run(add({"button"}));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, kReport);
  EXPECT_EQ(o.err, kNpmSays);  // the package manager's output goes to standard error
  // A single log line shows that npm ran once, in the project folder, with install and both
  // packages.
  EXPECT_EQ(npm_log(), folder.path().string() + "|install @tessaril-ui/react class-variance-authority\n");
  expect_button_copied();
  EXPECT_EQ(folder.read("tessaril.lock"), button_lock());

  // Again: the same files and hashes, no question.
  const e2e::Outcome again = run(add({"button"}));
  EXPECT_EQ(again.status, 0);
  // npm runs again on the repeat add, even though nothing new is copied.
  EXPECT_EQ(again.err, kNpmSays);
  EXPECT_EQ(folder.read("tessaril.lock"), button_lock());
}

TEST_F(Add, DryRunShowsThePlanAndTouchesNothing) {
  const e2e::Outcome text = run(add({"button", "--dry-run"}));
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, fakes::kButtonDryRunText);
  EXPECT_EQ(text.err, "");

  // Flags may come before or after the component name; neither the text plan nor the JSON plan
  // writes to standard error.
  const e2e::Outcome json = run(add({"--dry-run", "button", "--json"}));
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, fakes::kButtonDryRunJson);
  EXPECT_EQ(json.err, "");
  // Only the two files init wrote remain, so neither dry run created a lock or any copy.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"package.json", "tessaril.json"}));
  EXPECT_EQ(npm_log(), "");
}

TEST_F(Add, JsonReportThenTheSameWork) {
  const e2e::Outcome o = run(add({"button", "switch", "--json"}));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, fakes::kButtonSwitchJson);
  // Adding two components still gives a single npm line that matches the button-only run.
  EXPECT_EQ(o.err, kNpmSays);
  EXPECT_EQ(folder.read("src/styles/tessaril/switch/styles.css"), built_in_file("switch", "styles.css"));
  EXPECT_EQ(folder.read("components/switch.tsx"), built_in_file("switch", "switch.tsx"));
}

TEST_F(Add, AnEditedFileIsKeptOffATerminalAndOverwrittenWhenTheUserSaysSo) {
  ASSERT_EQ(run(add({"button"})).status, 0);
  // Overwriting a copied file makes its hash differ from the lock entry, which is how the edit is
  // noticed.
  folder.write("components/button.tsx", "// mine\n");

  // Off a terminal there is no way to ask, so the edited file is kept and the run still exits 0.
  const e2e::Outcome kept = run(add({"button"}));
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.out, kReport);
  EXPECT_EQ(kept.err, kNpmSays);
  expect_button_copied("// mine\n");
  EXPECT_EQ(folder.read("tessaril.lock"), button_lock());  // the entry stays as it was

  // On a terminal, typing k keeps the edited file as well.
  const e2e::Outcome asked_kept = run(on_terminal(add({"button"}), "k\n"));
  EXPECT_EQ(asked_kept.status, 0) << asked_kept.terminal;
  expect_button_copied("// mine\n");

  const e2e::Outcome overwritten = run(on_terminal(add({"button"}), "o\n"));
  EXPECT_EQ(overwritten.status, 0) << overwritten.terminal;
  // timed_out being false shows that the prompt read the typed line instead of waiting.
  EXPECT_FALSE(overwritten.timed_out);
  EXPECT_EQ(overwritten.out, kReport);
  EXPECT_NE(
      overwritten.terminal.find("components/button.tsx has local edits \u2014 [o]verwrite or [k]eep? (k) "),
      std::string::npos)
      << overwritten.terminal;
  // After the overwrite, button.tsx matches the source tree again and the lock holds its built-in
  // hash.
  expect_button_copied();
  EXPECT_EQ(folder.read("tessaril.lock"), button_lock());
}

TEST_F(Add, ALocalRegistryFolder) {
  fakes::TempDir registry;
  // chip depends on icon, and icon names icon.json as its contract, which is not written yet, so
  // the first run fails on it. chip.scss is never written, and the second run still succeeds, so
  // only the css format is copied for this project.
  registry.write("registry.json", R"({"version": "1", "components": {
    "chip": {"version": "2.0.0", "dependsOn": {"components": ["icon"]},
             "styles": {"formats": {"css": ["chip.css"], "scss": ["chip.scss"]}}},
    "icon": {"version": "1.1.0", "styles": {"react": ["icon.tsx"]}, "contract": "icon.json"}}})");
  registry.write("components/chip/chip.css", ".chip { color: red; }\n");
  registry.write("components/icon/icon.tsx", "export const Icon = () => null;\n");

  // A missing file ends the run after the files before it, which the lock records.
  const e2e::Outcome missing = run(add({"chip", "--registry", registry.path().string()}));
  // The resolved list is printed before copying starts, so it appears even though the run exits 7
  // with the OS error text.
  EXPECT_EQ(missing.status, 7);
  EXPECT_EQ(missing.out,
            "Resolved 2 components to add:\n"
            "  chip  2.0.0\n"
            "  icon  1.1.0\n");
  EXPECT_EQ(missing.err, "tessaril: No such file or directory (os error 2)\n");
  // The two files copied before the missing contract stay, and the lock records both of them along
  // with both component names.
  EXPECT_EQ(folder.read("src/styles/tessaril/chip/chip.css"), ".chip { color: red; }\n");
  EXPECT_EQ(folder.read("components/icon.tsx"), "export const Icon = () => null;\n");
  const lock::Lock recorded = lock::Lock::parse(folder.read("tessaril.lock"));
  EXPECT_EQ(recorded.components, (std::set<std::string, std::less<>>{"chip", "icon"}));
  EXPECT_EQ(recorded.files.size(), 2u);
  EXPECT_EQ(npm_log(), "");  // no packages, no package manager

  // Once the file is there, the next run refreshes the files copied before and adds it.
  registry.write("components/icon/icon.json", "{ \"icon\": true }\n");
  // Input is empty on a terminal: the earlier copies still match their lock hashes, so no edit
  // question appears.
  const e2e::Outcome o = run(on_terminal(add({"chip", "--registry", registry.path().string()}), ""));
  EXPECT_EQ(o.status, 0) << o.terminal;
  EXPECT_EQ(o.terminal.find("has local edits"), std::string::npos) << o.terminal;
  // The contract lands under the component name joined to the registry file name.
  EXPECT_EQ(folder.read("components/icon.icon.json"), "{ \"icon\": true }\n");
  EXPECT_EQ(folder.read("tessaril.lock"),
            "{\n"
            "  \"components\": [\n"
            "    \"chip\",\n"
            "    \"icon\"\n"
            "  ],\n"
            "  \"files\": {\n"
            "    \"components/icon.icon.json\": \"" +
                lock::fnv1a_hex("{ \"icon\": true }\n") +
                "\",\n"
                "    \"components/icon.tsx\": \"" +
                lock::fnv1a_hex("export const Icon = () => null;\n") +
                "\",\n"
                "    \"src/styles/tessaril/chip/chip.css\": \"" +
                lock::fnv1a_hex(".chip { color: red; }\n") +
                "\"\n"
                "  }\n"
                "}\n");
}

TEST_F(Add, UnknownComponent) {
  // card is unknown while button is known; the run exits 9 before copying or installing anything,
  // button included.
  const e2e::Outcome o = run(add({"button", "card"}));
  EXPECT_EQ(o.status, 9);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(
      o.err,
      "tessaril: component 'card' is not in the registry; run 'tessaril list' to see what's available\n");
  EXPECT_EQ(npm_log(), "");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"package.json", "tessaril.json"}));
}

TEST_F(Add, AFailingPackageManagerStopsTheRunAfterTheReport) {
  npm_exits_with(1);
  // This old lock has no files key, and it must come through the failed run byte for byte.
  const std::string old_lock = R"({"components": ["switch"]})";
  folder.write("tessaril.lock", old_lock);
  const e2e::Outcome o = run(add({"button"}));
  // The run exits 10 after printing the report. No components or src folder appears, so a failed
  // install stops the run before any copying.
  EXPECT_EQ(o.status, 10);
  EXPECT_EQ(o.out, kReport);
  EXPECT_EQ(
      o.err,
      kNpmSays +
          "tessaril: failed to install @tessaril-ui/react, class-variance-authority with npm: `npm` exited "
          "with exit status: 1\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"package.json", "tessaril.json", "tessaril.lock"}));
  EXPECT_EQ(folder.read("tessaril.lock"), old_lock);
}

TEST_F(Add, TailwindWiringIsOfferedOnATerminal) {
  // The format in the init file changes from css to tailwind, and the project gets an entry
  // stylesheet that holds only the Tailwind import.
  folder.write("tessaril.json", fakes::init_file_with("\"format\": \"css\"", "\"format\": \"tailwind\""));
  const std::string entry = "@import \"tailwindcss\";\n";
  folder.write("src/index.css", entry);
  // The question names the entry by its full path, so the expected text is built from the project
  // folder.
  const std::string question = "Add Tailwind wiring to " + (folder / "src/index.css").string() + "? [Y/n] ";

  // Off a terminal: only the hint.
  const e2e::Outcome piped = run(add({"button"}));
  EXPECT_EQ(piped.status, 0) << piped.err;
  // Piped runs add kHint after the report and leave the entry as it was.
  EXPECT_EQ(piped.out, kReport + kHint);
  EXPECT_EQ(folder.read("src/index.css"), entry);

  const e2e::Outcome declined = run(on_terminal(add({"button"}), "n\n"));
  EXPECT_EQ(declined.status, 0) << declined.terminal;
  EXPECT_EQ(declined.out, kReport + kHint);
  EXPECT_NE(declined.terminal.find(question), std::string::npos) << declined.terminal;
  EXPECT_EQ(folder.read("src/index.css"), entry);

  // An empty line takes the default Y: the wiring lines go before the existing import, and the
  // hint is no longer printed.
  const e2e::Outcome accepted = run(on_terminal(add({"button"}), "\n"));
  EXPECT_EQ(accepted.status, 0) << accepted.terminal;
  EXPECT_EQ(accepted.out, kReport);
  EXPECT_NE(accepted.terminal.find(question), std::string::npos) << accepted.terminal;
  EXPECT_EQ(folder.read("src/index.css"),
            "@custom-variant dark (&:where([data-theme=\"dark\"], [data-theme=\"dark\"] *));\n"
            "@layer theme, base, components, tessaril, utilities;\n"
            "\n" +
                entry);

  // Wired now: nothing asked, nothing printed.
  const e2e::Outcome wired = run(on_terminal(add({"button"}), ""));
  EXPECT_EQ(wired.status, 0) << wired.terminal;
  EXPECT_EQ(wired.out, kReport);
  EXPECT_EQ(wired.terminal.find("Add Tailwind wiring"), std::string::npos) << wired.terminal;
}

TEST_F(Add, ButtonAndSwitchKeepTheirOwnContracts) {
  // Each contract lands under its own component-prefixed name; no shared contract.json is written.
  const e2e::Outcome o = run(add({"switch", "button"}));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, kNpmSays);
  EXPECT_EQ(folder.read("components/button.contract.json"), built_in_file("button", "contract.json"));
  EXPECT_EQ(folder.read("components/switch.contract.json"), built_in_file("switch", "contract.json"));
  EXPECT_FALSE(std::filesystem::exists(folder / "components/contract.json"));
  const lock::Lock lock = lock::Lock::parse(folder.read("tessaril.lock"));
  EXPECT_EQ(lock.components, (std::set<std::string, std::less<>>{"button", "switch"}));
  // There are four files for each of the two components, and every recorded hash must match the
  // bytes now on disk.
  ASSERT_EQ(lock.files.size(), 8u);
  for (const auto& [path, hash] : lock.files) EXPECT_EQ(lock::fnv1a_hex(folder.read(path)), hash) << path;

  // A later run of either leaves the other's contract alone.
  folder.write("components/switch.contract.json", "{}\n");
  // --force rewrites the button's files but must leave switch's edited contract alone.
  const e2e::Outcome again = run(add({"button", "--force"}));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(folder.read("components/switch.contract.json"), "{}\n");
}

TEST_F(Add, PackagesFollowWhatIsCopied) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string npm;  // the arguments npm got, if it ran
  } cases[] = {
      {{"button", "--no-styles"}, fakes::kButtonReportWithoutStyles, "install @tessaril-ui/react"},
      {{"button", "--styles-only"}, kReport, ""},
      {{"button"}, kReport, "install @tessaril-ui/react class-variance-authority"},
  };
  for (const auto& c : cases) {
    // The log is removed before each case, so each case sees only its own npm call.
    std::filesystem::remove(tools.folder() / "npm.log");
    const e2e::Outcome o = run(add(c.args));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, c.out);
    // --styles-only runs no npm at all, while --no-styles installs only the react package and
    // leaves class-variance-authority out.
    EXPECT_EQ(npm_log(), c.npm.empty() ? "" : folder.path().string() + "|" + c.npm + "\n") << c.args.back();
  }
  // Without a tessaril.json nothing is copied, so nothing the copies import is installed.
  std::filesystem::remove(folder / "tessaril.json");
  std::filesystem::remove(tools.folder() / "npm.log");
  // Without a configuration, even a dry run reports the button without styles.
  EXPECT_EQ(run(add({"button", "--dry-run"})).out, fakes::kButtonReportWithoutStyles);
  EXPECT_EQ(run(add({"button"})).status, 0);
  EXPECT_EQ(npm_log(), folder.path().string() + "|install @tessaril-ui/react\n");
}

TEST_F(Add, AHostileRegistryIsRefusedBeforeAnythingHappens) {
  // Each case breaks the plain-file-name rule in a different way: a contract path that climbs out
  // of its folder, an absolute path as a react file, and a dependency whose name the message
  // prints in escaped form.
  const struct {
    std::string components;
    std::string message;
  } cases[] = {
      {R"("ok": {"version": "1", "dependsOn": {"packages": ["zod"]}, "contract": "../../../owned.json"})",
       "refusing to copy 'components/ok/../../../owned.json' from the registry: component and file names "
       "must "
       "be plain file names"},
      {R"("ok": {"version": "1", "dependsOn": {"packages": ["zod"]}, "styles": {"react": ["/tmp/owned.ts"]}})",
       "refusing to copy 'components/ok//tmp/owned.ts' from the registry: component and file names must be "
       "plain file names"},
      {R"("ok": {"version": "1", "dependsOn": {"packages": ["zod"], "components": ["\u001b[2J\u001b]0;x\u0007"]}},
          "\u001b[2J\u001b]0;x\u0007": {"version": "1", "styles": {"formats": {"css": ["x.css"]}}})",
       "refusing to copy 'components/\\u{1b}[2J\\u{1b}]0;x\\u{7}/x.css' from the registry: component and "
       "file "
       "names must be plain file names"},
  };
  for (const auto& c : cases) {
    fakes::TempDir registry;
    registry.write("registry.json", R"({"version": "1", "components": {)" + c.components + "}}");
    // Each registry is tried three ways, plain, as a dry run, and with --no-styles --json, so the
    // refusal must come before planning, output mode or copy choices.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--dry-run"}, {"--no-styles", "--json"}}) {
      std::vector<std::string> args = {"ok", "--registry", registry.path().string()};
      args.insert(args.end(), extra.begin(), extra.end());
      const e2e::Outcome o = run(add(args));
      // The run exits 7 with nothing on standard output, and the zod package is never installed.
      EXPECT_EQ(o.status, 7) << c.message;
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err, "tessaril: " + c.message + "\n");
      EXPECT_EQ(npm_log(), "");
      EXPECT_EQ(folder.names(), (std::vector<std::string>{"package.json", "tessaril.json"}));
      // The registry folder gains nothing either, so no file is written or fetched next to the
      // index.
      EXPECT_EQ(registry.names(), std::vector<std::string>{"registry.json"});
    }
  }
}

// The built-in registry's files served over HTTP on 127.0.0.1: "full" has them all, "partial"
// lacks the button's tsx.
class AddRemote : public Add {
 protected:
  static void SetUpTestSuite() {
    // Both registries are built from the same source files, and then button.tsx is removed from
    // partial so a request for it fails.
    site_ = std::make_unique<fakes::TempDir>();
    e2e::button_registry(*site_, "full");
    e2e::button_registry(*site_, "partial");
    std::filesystem::remove(*site_ / "partial/components/button/button.tsx");
    // The server serves the whole site folder, and base() plus /full or /partial selects a
    // registry.
    server_ = std::make_unique<fakes::RegistryServer>(site_->path(), "http");
  }
  static void TearDownTestSuite() {
    // The server is released before the folder it serves is deleted.
    server_.reset();
    site_.reset();
  }
  void SetUp() override {
    Add::SetUp();
    // Each test stops early if the suite's server did not start.
    ASSERT_TRUE(server_->running());
  }

  static std::unique_ptr<fakes::TempDir> site_;
  static std::unique_ptr<fakes::RegistryServer> server_;
};

// These stay null until SetUpTestSuite runs and are shared by every AddRemote test.
std::unique_ptr<fakes::TempDir> AddRemote::site_;
std::unique_ptr<fakes::RegistryServer> AddRemote::server_;

TEST_F(AddRemote, ReadsTheIndexAndEveryFileFromTheServer) {
  // The index and all four files come over HTTP, and the result must match a copy from the
  // built-in registry exactly.
  const e2e::Outcome o = run(add({"button", "--registry", server_->base() + "/full"}));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, kReport);
  EXPECT_EQ(o.err, kNpmSays);
  expect_button_copied();
  EXPECT_EQ(folder.read("tessaril.lock"), button_lock());
}

TEST_F(AddRemote, AFileMissingPartWayRecordsWhatWasCopied) {
  // Files are copied as styles.css, recipe, tsx, then contract, so the 404 on button.tsx stops the
  // run after two files and the contract is never fetched.
  const e2e::Outcome o = run(add({"button", "--registry", server_->base() + "/partial"}));
  EXPECT_EQ(o.status, 7);
  EXPECT_EQ(o.out, kReport);
  // npm's line comes before the 404, so with a remote registry the packages are installed before
  // any file is copied.
  EXPECT_EQ(o.err, kNpmSays + "tessaril: http status: 404\n");
  EXPECT_EQ(folder.read("components/button.recipe.ts"), built_in_file("button", "button.recipe.ts"));
  EXPECT_FALSE(std::filesystem::exists(folder / "components/button.tsx"));
  EXPECT_FALSE(std::filesystem::exists(folder / "components/button.contract.json"));
  // The lock names the component but records only the two files that were copied.
  const lock::Lock recorded = lock::Lock::parse(folder.read("tessaril.lock"));
  EXPECT_EQ(recorded.components, (std::set<std::string, std::less<>>{"button"}));
  EXPECT_EQ(
      recorded.files,
      (std::map<std::string, std::string, std::less<>>{
          {"components/button.recipe.ts", lock::fnv1a_hex(built_in_file("button", "button.recipe.ts"))},
          {"src/styles/tessaril/button/styles.css", lock::fnv1a_hex(built_in_file("button", "styles.css"))},
      }));
}

}  // namespace
