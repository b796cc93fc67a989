/*
 * Exercises the add command in two stages: planned_files turns a component list, the resolved
 * tessaril.json, an optional format and --path, and tsconfig.json path mapping into ordered
 * destinations, and copy_styled_surface writes them, asks about locally edited files and writes
 * tessaril.lock last. The local copy helper keeps the command's order, reading the lock for
 * updating before planning, so a lock read error stops the run before anything is planned. The
 * AddCopy fixture shares one MemoryFs, embedded registry, scripted prompt and interrupts across
 * calls, so tests can check the sequence of writes, the questions asked and how interrupts were
 * held.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "add_support.h"
#include "cli/commands/add.h"
#include "cli/json_text.h"
#include "cli/lock.h"
#include "fakes/init_file.h"
#include "fakes/memory_fs.h"
#include "fakes/scripted_interrupts.h"
#include "fakes/scripted_prompt.h"

namespace commands::add {
namespace {

// What the command plans in the project for the built-in components, with --path if given.
std::vector<PlannedFile> planned_in(ports::FileSystem& fs, const Resolved& resolved,
                                    const std::optional<std::string>& path, const ports::Path& project) {
  // The fourth argument, the format option, is left empty, so the plan takes its format from the
  // configuration.
  auto planned = planned_files(fs, add_support::builtin_index(), resolved, std::nullopt, path, project,
                               config::try_resolve(fs, project));
  // A planning error fails the test but still yields an empty list, so the copy that follows runs
  // with nothing planned.
  EXPECT_TRUE(planned.ok());
  return planned ? std::move(*planned) : std::vector<PlannedFile>{};
}

// Copies the built-in components' files as the command does: the lock is read first, then what
// is planned in the project is copied.
cli::Result<void> copy(ports::FileSystem& fs, ports::Registry& registry, ports::Prompt& prompt,
                       ports::Interrupts& interrupts, const Resolved& resolved,
                       const CopyOptions& options = {}, const std::optional<std::string>& path = std::nullopt,
                       const ports::Path& project = "/app") {
  lock::Keys keys(fs, project);
  // A lock that cannot be read is returned as the error at once, before anything is planned or
  // written.
  auto lock = lock::Lock::read_to_update(fs, project / "tessaril.lock", keys);
  if (!lock) return cli::fail(std::move(lock).error());
  return copy_styled_surface(fs, registry, prompt, interrupts, planned_in(fs, resolved, path, project),
                             resolved, keys, std::move(*lock), options);
}

// The default init file, which SetUp and several tests write as /app/tessaril.json.
const std::string& kDefaultConfig = fakes::kDefaultInitFile;

// A tessaril.json whose styles object is the given JSON.
std::string config_with_styles(std::string_view styles) {
  // The styles JSON is spliced in unchanged, so an unbalanced value gives a file that does not
  // parse; every other field is fixed.
  return R"({"version": 1, "framework": "react", "styles": )" + std::string(styles) +
         R"(, "tokens": {"format": "css", "path": "t.css"}, "theme": {"brand": "#000"}, "aliases": {},
              "registry": {"version": "0.1.0"}})";
}

// Keeps only the destinations, in plan order, so comparisons also check the order files are
// planned in.
std::vector<std::string> dests(const std::vector<PlannedFile>& files) {
  std::vector<std::string> out;
  for (const PlannedFile& f : files) out.push_back(f.dest.string());
  return out;
}

// Precedence is the format option first, then the configuration's styles format, then CSS, and a
// configuration that cannot be used falls back as if absent.
TEST(AddEffectiveFormat, OptionElseConfigurationElseCss) {
  const std::string scss = config_with_styles(R"({"enabled": true, "format": "scss", "path": "s"})");
  const std::string tailwind_disabled =
      config_with_styles(R"({"enabled": false, "format": "tailwind", "path": "s"})");
  const struct {
    std::optional<std::string> config;  // found in the parent folder
    std::optional<cli::Format> option;
    cli::Format format;
  } cases[] = {
      {std::nullopt, std::nullopt, cli::Format::Css},
      {scss, std::nullopt, cli::Format::Scss},
      // The format counts whether or not styles are copied.
      {tailwind_disabled, std::nullopt, cli::Format::Tailwind},
      {scss, cli::Format::Tailwind, cli::Format::Tailwind},
      // A configuration that does not parse counts as absent; with the option it is not read at all.
      {"{", std::nullopt, cli::Format::Css},
      {"{", cli::Format::Scss, cli::Format::Scss},
  };
  for (const auto& c : cases) {
    // The working folder is /app/sub while the configuration is in /app, so resolution has to look
    // upward to find it.
    fakes::MemoryFs fs("/app/sub");
    if (c.config) fs.add_file("/app/tessaril.json", *c.config);
    EXPECT_EQ(effective_format(c.option, config::try_resolve(fs, "/app/sub")), c.format)
        << c.config.value_or("(none)");
  }
  // So does one that cannot be read.
  fakes::MemoryFs fs("/app");
  // A folder where tessaril.json should be makes reading fail, and effective_format still answers
  // CSS.
  fs.add_dir("/app/tessaril.json");
  EXPECT_EQ(effective_format(std::nullopt, config::try_resolve(fs, "/app")), cli::Format::Css);
}

// With the default configuration the stylesheet goes under src/styles/tessaril/button and the
// three React-side files under components, the contract renamed button.contract.json, with the
// stylesheet planned first.
TEST(AddPlannedFiles, BuiltInButtonWithTheDefaultConfiguration) {
  fakes::MemoryFs fs("/app");
  fs.add_file("/app/tessaril.json", kDefaultConfig);
  auto planned = planned_files(fs, add_support::builtin_index(), {"button"}, std::nullopt, std::nullopt,
                               "/app", config::try_resolve(fs, "/app"));
  ASSERT_TRUE(planned.ok()) << planned.error().display();
  EXPECT_EQ(*planned, (std::vector<PlannedFile>{
                          {"button", "styles.css", "src/styles/tessaril/button/styles.css"},
                          {"button", "button.recipe.ts", "components/button.recipe.ts"},
                          {"button", "button.tsx", "components/button.tsx"},
                          {"button", "contract.json", "components/button.contract.json"},
                      }));
}

TEST(AddPlannedFiles, FormatPathAndComponentsFolder) {
  // In the first case the Scss option overrides the configuration's css and "lib/" with its
  // trailing slash still gives lib/button; in the third a tsconfig that is not JSON leaves React
  // files in components without an error; in the last, disabled styles plan nothing even with an
  // option and a path.
  const struct {
    std::string styles;
    std::optional<cli::Format> format;
    std::optional<std::string> path;
    const char* tsconfig;
    std::vector<std::string> dests;
  } cases[] = {
      // Stylesheets of every component first, then React files and contracts.
      {R"({"enabled": true, "format": "css", "path": "st"})",
       cli::Format::Scss,
       "lib/",
       nullptr,
       {"lib/button/styles.scss", "lib/switch/styles.scss", "components/button.recipe.ts",
        "components/button.tsx", "components/button.contract.json", "components/switch.recipe.ts",
        "components/switch.tsx", "components/switch.contract.json"}},
      // The path mapping moves React files and contracts; --path only the stylesheets.
      {R"({"enabled": true, "format": "tailwind", "path": "/abs/st"})",
       std::nullopt,
       std::nullopt,
       R"({"compilerOptions": {"paths": {"@/*": ["./src/*"]}}})",
       {"/abs/st/button/styles.css", "/abs/st/switch/styles.css", "src/components/button.recipe.ts",
        "src/components/button.tsx", "src/components/button.contract.json", "src/components/switch.recipe.ts",
        "src/components/switch.tsx", "src/components/switch.contract.json"}},
      {R"({"enabled": true, "format": "scss", "path": "st"})",
       std::nullopt,
       "p",
       "{ /* not JSON */ }",
       {"p/button/styles.scss", "p/switch/styles.scss", "components/button.recipe.ts",
        "components/button.tsx", "components/button.contract.json", "components/switch.recipe.ts",
        "components/switch.tsx", "components/switch.contract.json"}},
      {R"({"enabled": false, "format": "css", "path": "st"})", cli::Format::Css, "p", nullptr, {}},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/app");
    fs.add_file("/app/tessaril.json", config_with_styles(c.styles));
    if (c.tsconfig) fs.add_file("/app/tsconfig.json", c.tsconfig);
    // Two components are planned together, so each expected list shows both stylesheets before
    // either component's React files.
    auto planned = planned_files(fs, add_support::builtin_index(), {"button", "switch"}, c.format, c.path,
                                 "/app", config::try_resolve(fs, "/app"));
    ASSERT_TRUE(planned.ok()) << planned.error().display();
    EXPECT_EQ(dests(*planned), c.dests) << c.styles;
  }
}

// Without tessaril.json the plan is empty and successful; tsconfig.json is a folder here and would
// fail if read, so the test also shows it is left unread.
TEST(AddPlannedFiles, NothingWithoutAConfiguration) {
  fakes::MemoryFs fs("/app");
  fs.add_dir("/app/tsconfig.json");  // not read either
  auto planned = planned_files(fs, add_support::builtin_index(), {"button"}, cli::Format::Css, "p", "/app",
                               config::try_resolve(fs, "/app"));
  ASSERT_TRUE(planned.ok());
  EXPECT_TRUE(planned->empty());
}

TEST(AddPlannedFiles, TheCompilerConfigurationIsReadOnlyForReactFilesOrContracts) {
  // plain has only CSS stylesheets and no contract; react has only a contract, so only it needs
  // React-side destinations.
  const registry::RegistryIndex index = add_support::index_of(R"({"version": "1", "components": {
    "plain": {"version": "1", "styles": {"formats": {"css": ["a.css", "b.css"]}}},
    "react": {"version": "1", "contract": "c.json"}}})");
  fakes::MemoryFs fs("/app");
  fs.add_file("/app/tessaril.json", kDefaultConfig);
  // A folder at tsconfig.json fails any read with EISDIR, which shows exactly when planning reads
  // it.
  fs.add_dir("/app/tsconfig.json");
  auto plain = planned_files(fs, index, {"plain"}, std::nullopt, std::nullopt, "/app",
                             config::try_resolve(fs, "/app"));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(dests(*plain),
            (std::vector<std::string>{"src/styles/tessaril/plain/a.css", "src/styles/tessaril/plain/b.css"}));

  auto react = planned_files(fs, index, {"plain", "react"}, std::nullopt, std::nullopt, "/app",
                             config::try_resolve(fs, "/app"));
  // Adding react makes planning read the tsconfig, and its EISDIR comes back as an IO error rather
  // than being passed over like a tsconfig that does not parse.
  ASSERT_FALSE(react.ok());
  EXPECT_EQ(react.error(), cli::CliError::io(cli::IoError::from_errno(EISDIR)));
}

// "{}" is valid JSON but lacks version; planning reports that as a configuration error, with the
// position the parser gives, instead of treating the file as absent.
TEST(AddPlannedFiles, AConfigurationThatDoesNotParseIsItsError) {
  fakes::MemoryFs fs("/app");
  fs.add_file("/app/tessaril.json", "{}");
  auto planned = planned_files(fs, add_support::builtin_index(), {"button"}, std::nullopt, std::nullopt,
                               "/app", config::try_resolve(fs, "/app"));
  ASSERT_FALSE(planned.ok());
  EXPECT_EQ(planned.error(), cli::CliError::config_invalid("missing field `version` at line 1 column 2"));
}

// Each case names a component or file that is not one plain name: "..", a parent step, an absolute
// path, a nested path, ".", an empty name or a slash in the component. The message joins
// components/, the component and the file as given, so the empty component shows as
// components//x.css and the contract case as components/ok/a/b.json.
TEST(AddPlannedFiles, NamesThatAreNoPlainFileNamesAreRefused) {
  const struct {
    const char* component;
    const char* entry;  // the component's entry
    const char* shown;  // as the message shows it
  } cases[] = {
      {"..", R"({"version": "1", "styles": {"formats": {"css": ["x.css"]}}})", "components/../x.css"},
      {"ok", R"({"version": "1", "styles": {"formats": {"css": ["../../x.css"]}}})",
       "components/ok/../../x.css"},
      {"ok", R"({"version": "1", "styles": {"react": ["/etc/x.ts"]}})", "components/ok//etc/x.ts"},
      {"ok", R"({"version": "1", "contract": "a/b.json"})", "components/ok/a/b.json"},
      {"ok", R"({"version": "1", "contract": "."})", "components/ok/."},
      {"", R"({"version": "1", "styles": {"formats": {"css": ["x.css"]}}})", "components//x.css"},
      {"a/b", R"({"version": "1", "styles": {"react": ["x.ts"]}})", "components/a/b/x.ts"},
  };
  for (const auto& c : cases) {
    // The component name is spliced straight into the index JSON, which works because no case
    // holds a quote or backslash.
    const registry::RegistryIndex index = add_support::index_of(
        R"({"version": "1", "components": {")" + std::string(c.component) + "\": " + c.entry + "}}");
    fakes::MemoryFs fs("/app");
    fs.add_file("/app/tessaril.json", kDefaultConfig);
    auto planned = planned_files(fs, index, {c.component}, std::nullopt, std::nullopt, "/app",
                                 config::try_resolve(fs, "/app"));
    ASSERT_FALSE(planned.ok()) << c.shown;
    EXPECT_EQ(planned.error(), cli::CliError::registry_unavailable(
                                   "refusing to copy '" + std::string(c.shown) +
                                   "' from the registry: component and file names must be plain file names"));
  }
}

// Copying the built-in button into /app with the default configuration.
class AddCopy : public testing::Test {
 protected:
  // Every AddCopy test starts from the default configuration, adding files or a lock on top of it.
  void SetUp() override { fs.add_file("/app/tessaril.json", kDefaultConfig); }

  cli::Result<void> copy(const Resolved& resolved, const CopyOptions& options = {},
                         const std::optional<std::string>& path = std::nullopt) {
    // Always copies from the embedded registry into /app with the fixture's prompt and interrupts,
    // so questions and holds add up across calls in one test.
    return add::copy(fs, embedded, prompt, interrupts, resolved, options, path);
  }
  std::string registry_file(std::string_view component, std::string_view file) {
    // The registry's bytes, compared with copied files and recorded into expected locks.
    return *embedded.file(component, file);
  }
  // The lock after copying the button's four files as they are in the registry.
  lock::Lock button_lock() {
    // Built entry by entry: the button component and its four destinations as the default
    // configuration plans them, each recorded from the registry's bytes.
    lock::Lock lock;
    lock.record_component("button");
    lock.record("src/styles/tessaril/button/styles.css", registry_file("button", "styles.css"));
    lock.record("components/button.recipe.ts", registry_file("button", "button.recipe.ts"));
    lock.record("components/button.tsx", registry_file("button", "button.tsx"));
    lock.record("components/button.contract.json", registry_file("button", "contract.json"));
    return lock;
  }

  fakes::MemoryFs fs{"/app"};
  ports::EmbeddedRegistry embedded;
  fakes::ScriptedPrompt prompt;
  fakes::ScriptedInterrupts interrupts;
};

TEST_F(AddCopy, WritesEveryPlannedFileThenTheLock) {
  ASSERT_TRUE(copy({"button"}).ok());
  EXPECT_EQ(fs.file("/app/src/styles/tessaril/button/styles.css"), registry_file("button", "styles.css"));
  EXPECT_EQ(fs.file("/app/components/button.recipe.ts"), registry_file("button", "button.recipe.ts"));
  EXPECT_EQ(fs.file("/app/components/button.tsx"), registry_file("button", "button.tsx"));
  EXPECT_EQ(fs.file("/app/components/button.contract.json"), registry_file("button", "contract.json"));
  // Exactly five writes: the four planned files in plan order, then tessaril.lock last.
  ASSERT_EQ(fs.writes().size(), 5u);
  EXPECT_EQ(fs.writes().back(), (fakes::MemoryFs::Write{"/app/tessaril.lock", button_lock().to_bytes()}));
  // A fresh project has no edited file, so nothing is asked.
  EXPECT_TRUE(prompt.questions().empty());
  // Interrupts wait while the files are copied, and nothing came.
  EXPECT_EQ(interrupts.holds(), 1);
  EXPECT_FALSE(interrupts.holding());
  EXPECT_FALSE(interrupts.ended());
}

TEST_F(AddCopy, TwoComponentsKeepTheirContractsApart) {
  ASSERT_TRUE(copy({"button", "switch"}).ok());
  EXPECT_EQ(fs.file("/app/components/button.contract.json"), registry_file("button", "contract.json"));
  EXPECT_EQ(fs.file("/app/components/switch.contract.json"), registry_file("switch", "contract.json"));
  const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
  EXPECT_EQ(lock.components, (std::set<std::string, std::less<>>{"button", "switch"}));
  // Two components give eight entries, and each contract has its own destination named after its
  // component.
  EXPECT_EQ(lock.files.size(), 8u);
  // Lock values are the fnv1a_hex hash of the bytes written.
  EXPECT_EQ(lock.files.at("components/switch.contract.json"),
            lock::fnv1a_hex(registry_file("switch", "contract.json")));
}

// The second run rewrites all four files and the lock, ten writes in all, yet asks nothing even
// when interactive, because each file still matches its lock hash.
TEST_F(AddCopy, ASecondRunRewritesUnchangedFilesWithoutAsking) {
  ASSERT_TRUE(copy({"button"}).ok());
  const std::string first_lock = *fs.file("/app/tessaril.lock");
  ASSERT_TRUE(copy({"button"}, {.interactive = true}).ok());
  EXPECT_TRUE(prompt.questions().empty());
  EXPECT_EQ(fs.writes().size(), 10u);
  // The same bytes and entries give a byte-identical lock.
  EXPECT_EQ(fs.file("/app/tessaril.lock"), first_lock);
}

TEST(AddCopyEdited, KeptUnlessForcedOrTheUserSaysOverwrite) {
  // The question names the destination as planned and shows keep as the default.
  const std::string question = "components/button.tsx has local edits \u2014 [o]verwrite or [k]eep? (k) ";
  // Non-interactive without force keeps silently; "o" or " Overwrite ", with spaces and a capital,
  // overwrites; "k" or no scripted answer keeps; force overwrites without asking, interactive or
  // not.
  const struct {
    bool interactive;
    bool force;
    std::vector<std::string> answers;
    bool overwritten;
    bool asked;
  } cases[] = {
      {false, false, {}, false, false},
      {true, false, {"o"}, true, true},
      {true, false, {" Overwrite "}, true, true},
      {true, false, {"k"}, false, true},
      {true, false, {}, false, true},
      {false, true, {}, true, false},
      {true, true, {}, true, false},
  };
  ports::EmbeddedRegistry embedded;
  const std::string tsx = *embedded.file("button", "button.tsx");
  for (const auto& c : cases) {
    // A file the tool never wrote counts as edited.
    fakes::MemoryFs fs("/app");
    fs.add_file("/app/tessaril.json", kDefaultConfig);
    // "mine" has no lock entry and differs from the registry, so the command treats it as the
    // user's.
    fs.add_file("/app/components/button.tsx", "mine");
    fakes::ScriptedPrompt prompt(c.answers);
    fakes::ScriptedInterrupts interrupts;
    ASSERT_TRUE(
        copy(fs, embedded, prompt, interrupts, {"button"}, {.force = c.force, .interactive = c.interactive})
            .ok());
    EXPECT_EQ(fs.file("/app/components/button.tsx"), c.overwritten ? tsx : "mine");
    EXPECT_EQ(prompt.questions(), c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
    // The lock is written in any case, with an entry only for what was written.
    const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
    // Three entries when the file is kept, since a kept file gets none, while the component is
    // recorded either way.
    EXPECT_EQ(lock.files.size(), c.overwritten ? 4u : 3u);
    EXPECT_EQ(lock.components.count("button"), 1u);
  }
}

// A file holding the registry's bytes counts as the tool's copy even with no entry or a stale
// hash, so nothing is asked and the rewritten lock equals button_lock with the stale entry
// replaced.
TEST_F(AddCopy, AFileHoldingTheRegistrysBytesIsTheToolsCopyWhateverTheLockSays) {
  // What a run that ended before writing the lock left, and what a lost entry leaves: the bytes
  // are the registry's, but the lock knows nothing of them or another hash.
  fs.add_file("/app/src/styles/tessaril/button/styles.css", registry_file("button", "styles.css"));
  fs.add_file("/app/components/button.tsx", registry_file("button", "button.tsx"));
  // This recorded hash is not the hash of button.tsx's bytes.
  fs.add_file("/app/tessaril.lock", R"({"files": {"components/button.tsx": "0123456789abcdef"}})");
  ASSERT_TRUE(copy({"button"}, {.interactive = true}).ok());
  EXPECT_TRUE(prompt.questions().empty());
  EXPECT_EQ(fs.file("/app/tessaril.lock"), button_lock().to_bytes());
}

// The whole lock is read, so the component zeta and other.css are written back unchanged beside
// the button's entries.
TEST_F(AddCopy, EntriesTheRunDoesNotTouchAreWrittenBack) {
  fs.add_file("/app/tessaril.lock",
              R"({"components": ["zeta"], "files": {"other.css": "0123456789abcdef"}})");
  ASSERT_TRUE(copy({"button"}).ok());
  lock::Lock expected = button_lock();
  expected.record_component("zeta");
  expected.files["other.css"] = "0123456789abcdef";
  EXPECT_EQ(fs.file("/app/tessaril.lock"), expected.to_bytes());
}

TEST_F(AddCopy, EverySpellingOfADestinationIsOneEntry) {
  // Written by hand or by an earlier release: the same files under other spellings.
  const std::string stylesheet = registry_file("button", "styles.css");
  // Both files hold edited bytes, and the old lock records those same bytes under an untidy
  // relative spelling and an absolute one.
  fs.add_file("/app/src/styles/tessaril/button/styles.css", stylesheet + "/* mine */");
  fs.add_file("/app/components/button.tsx", registry_file("button", "button.tsx") + "// mine");
  lock::Lock old;
  old.record("./src/styles//tessaril/button/styles.css", stylesheet + "/* mine */");
  old.record("/app/components/button.tsx", registry_file("button", "button.tsx") + "// mine");
  fs.add_file("/app/tessaril.lock", old.to_bytes());

  // Each spelling of --path leads to the same stylesheet destination. A non-interactive copy keeps
  // files it takes for edited, so a lock equal to button_lock shows each old entry was matched
  // despite its spelling and replaced by the plain relative key; later rounds find the registry
  // bytes already in place.
  for (const char* path : {"src/styles/tessaril", "./src/styles/tessaril/", "src//styles/./tessaril",
                           "/app/src/styles/tessaril"}) {
    ASSERT_TRUE(copy({"button"}, {}, path).ok()) << path;
    EXPECT_TRUE(prompt.questions().empty());
    EXPECT_EQ(fs.file("/app/tessaril.lock"), button_lock().to_bytes()) << path;
  }
}

TEST_F(AddCopy, AnEditReachedThroughAFolderNotMadeYetIsTheUsersStill) {
  // The stylesheet as copied, then edited; "nothere" does not exist, so only once it is made
  // would its ".." lead to the stylesheet.
  ASSERT_TRUE(copy({"button"}).ok());
  const std::string copied_lock = *fs.file("/app/tessaril.lock");
  const std::string edited = registry_file("button", "styles.css") + "/* mine */\n";
  // Lexically this path ends at src/styles/tessaril, yet the question quotes it as given.
  const std::string path = "src/nothere/../styles/tessaril";
  const std::string question = path + "/button/styles.css has local edits \u2014 [o]verwrite or [k]eep? (k) ";
  const struct {
    bool interactive;
    std::vector<std::string> answers;
    bool overwritten;
  } cases[] = {
      {false, {}, false},
      {true, {"k"}, false},
      {true, {"o"}, true},
  };
  // Each round restores the edited stylesheet, the copied lock and a new prompt script, so rounds
  // do not see each other's results.
  for (const auto& c : cases) {
    fs.add_file("/app/src/styles/tessaril/button/styles.css", edited);
    fs.add_file("/app/tessaril.lock", copied_lock);
    prompt = fakes::ScriptedPrompt(c.answers);
    // The edit is found although src/nothere does not exist: interactive runs ask, non-interactive
    // runs keep quietly.
    ASSERT_TRUE(copy({"button"}, {.interactive = c.interactive}, path).ok());
    EXPECT_EQ(prompt.questions(),
              c.interactive ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_EQ(fs.file("/app/src/styles/tessaril/button/styles.css"),
              c.overwritten ? registry_file("button", "styles.css") : edited);
    // The file keeps its one entry; the folder the path names is made only for a copy.
    EXPECT_EQ(fs.file("/app/tessaril.lock"), copied_lock);
    // Only an overwrite creates src/nothere; keeping the file leaves the file system without it.
    EXPECT_EQ(fs.is_dir("/app/src/nothere"), c.overwritten);
  }
}

// The project is /repo/app and the stylesheets go to /repo/shared/styles, outside it. A relative
// styles path, even one through a missing x/.., gives a key relative to the project, and an
// absolute path an absolute key. An earlier entry for the same file under either form is dropped,
// leaving four entries, and since its hash matches the file nothing is asked.
TEST(AddCopyOutsideTheProject, TheKeyIsRelativeWhenTheFolderIsAndEarlierFormsAreReplaced) {
  ports::EmbeddedRegistry embedded;
  const std::string stylesheet = *embedded.file("button", "styles.css");
  const std::string relative = "../shared/styles/button/styles.css";
  const std::string absolute = "/repo/shared/styles/button/styles.css";
  const struct {
    std::string styles_path;
    std::optional<std::string> earlier_key;  // the stylesheet's entry before, for other bytes
    std::string key;
  } cases[] = {
      {"../shared/styles", std::nullopt, relative},    {"../shared/styles", relative, relative},
      {"../shared/styles", absolute, relative},        {"../shared/x/../styles", absolute, relative},
      {"/repo/shared/styles", std::nullopt, absolute}, {"/repo/shared/styles", relative, absolute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.styles_path + " " + c.earlier_key.value_or("-"));
    fakes::MemoryFs fs("/repo/app");
    fs.add_file("/repo/app/tessaril.json",
                config_with_styles(R"({"enabled": true, "format": "css", "path": )" +
                                   cli::json_string(c.styles_path) + "}"));
    // Only /repo/shared exists beforehand; the styles folder below it and any x do not.
    fs.add_dir("/repo/shared");
    if (c.earlier_key) {
      // The earlier file holds the bytes its entry was recorded with, so it counts as the tool's
      // copy.
      fs.add_file(absolute, "/* an earlier release */");
      lock::Lock earlier;
      earlier.record(*c.earlier_key, "/* an earlier release */");
      fs.add_file("/repo/app/tessaril.lock", earlier.to_bytes());
    }
    fakes::ScriptedPrompt prompt;
    fakes::ScriptedInterrupts interrupts;
    ASSERT_TRUE(
        copy(fs, embedded, prompt, interrupts, {"button"}, {.interactive = true}, std::nullopt, "/repo/app")
            .ok());
    EXPECT_TRUE(prompt.questions().empty());
    EXPECT_EQ(fs.file(absolute), stylesheet);
    const lock::Lock written = lock::Lock::parse(*fs.file("/repo/app/tessaril.lock"));
    EXPECT_EQ(written.files.size(), 4u);
    // Asserted first so the at() below finds the key.
    ASSERT_TRUE(written.files.contains(c.key));
    EXPECT_EQ(written.files.at(c.key), lock::fnv1a_hex(stylesheet));
  }
}

// With no configuration, or styles disabled, nothing is planned, so no file or lock is written and
// interrupts are never held.
TEST_F(AddCopy, NothingPlannedLeavesTheLockAlone) {
  const char* configs[] = {nullptr, R"({"enabled": false, "format": "css", "path": "s"})"};
  for (const char* styles : configs) {
    fakes::MemoryFs bare("/app");
    if (styles) bare.add_file("/app/tessaril.json", config_with_styles(styles));
    bare.add_file("/app/tessaril.lock", "{}");
    // Each round has its own file system but the fixture's prompt and interrupts, so holds() below
    // covers both rounds.
    ASSERT_TRUE(add::copy(bare, embedded, prompt, interrupts, {"button"}).ok());
    EXPECT_TRUE(bare.writes().empty());
    EXPECT_EQ(bare.file("/app/tessaril.lock"), "{}");
  }
  EXPECT_EQ(interrupts.holds(), 0);
}

// Stands in for the moment a signal comes: while one file is fetched, or at the question.
class InterruptingRegistry final : public ports::Registry {
 public:
  // Holds references to the wrapped registry and interrupts, which must outlive it.
  InterruptingRegistry(ports::Registry& registry, fakes::ScriptedInterrupts& interrupts, std::string file)
      : registry_(registry), interrupts_(interrupts), file_(std::move(file)) {}
  cli::IoResult<std::string> index() override { return registry_.index(); }
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override {
    // The interrupt is raised before the fetch and the fetch still succeeds, so the test sees how
    // the copy treats a signal that arrives during a file it then finishes.
    if (file == file_) interrupts_.interrupt();
    return registry_.file(component, file);
  }
  void let_go() override { registry_.let_go(); }

 private:
  ports::Registry& registry_;
  fakes::ScriptedInterrupts& interrupts_;
  std::string file_;
};

// Whichever prompt method is called, the interrupt is raised and the answer is an EINTR error.
class InterruptedPrompt final : public ports::Prompt {
 public:
  explicit InterruptedPrompt(fakes::ScriptedInterrupts& interrupts) : interrupts_(interrupts) {}
  cli::IoResult<std::string> ask(std::string_view, std::string_view) override { return interrupted(); }
  cli::IoResult<ports::Decision> decide(const std::filesystem::path&) override { return interrupted(); }
  cli::IoResult<bool> confirm(std::string_view) override { return interrupted(); }

 private:
  // As the real prompt gives up: the wait for an answer ends with EINTR.
  cli::Unexpected<cli::IoError> interrupted() {
    // Raised before returning, so the interrupts record a signal as the run ends with EINTR.
    interrupts_.interrupt();
    return cli::fail(cli::IoError::from_errno(EINTR));
  }
  fakes::ScriptedInterrupts& interrupts_;
};

// Each case stops copying the button at a different point in plan order: stylesheet, recipe, tsx,
// contract. Files written before the stop stay, and if any were copied the lock keeps its old
// entries and gains those files and the button component.
TEST(AddCopyEndedEarly, WhatWasCopiedIsRecordedFirst) {
  ports::EmbeddedRegistry embedded;
  const auto eio = cli::IoError::from_errno(EIO);
  // The error an interrupted run ends with.
  const auto eintr = cli::CliError::io(cli::IoError::from_errno(EINTR));
  const std::vector<std::string> first_two = {"src/styles/tessaril/button/styles.css",
                                              "components/button.recipe.ts"};
  // What one run works with; a case may put a registry or a prompt in place of the usual ones.
  struct Arranged {
    // The optionals stay empty unless a case's arrange fills one; living in Arranged, they outlive
    // the copy that refers to them.
    fakes::MemoryFs fs{"/app"};
    fakes::ScriptedInterrupts interrupts;
    std::optional<ports::LocalRegistry> local;
    std::optional<InterruptingRegistry> interrupting;
    std::optional<InterruptedPrompt> interrupted;
  };
  const struct {
    const char* name;
    std::function<void(Arranged&)> arrange;
    cli::CliError error;
    std::vector<std::string> copied;  // left in place and recorded
    bool interrupted;
  } cases[] = {
      {"registry file missing",
       [&](Arranged& a) {
         // The local registry holds an index file and three of the button's files; button.tsx is
         // absent, so its fetch fails with ENOENT after two files are copied.
         a.fs.add_file("/reg/registry.json", "");  // the files of a local registry, but button.tsx
         for (const char* file : {"styles.css", "button.recipe.ts", "contract.json"})
           a.fs.add_file(std::string("/reg/components/button/") + file, *embedded.file("button", file));
         // The local registry reads through the same file system as the project.
         a.local.emplace("/reg", a.fs);
       },
       cli::CliError::registry_unavailable("No such file or directory (os error 2)"), first_two, false},
      {"file not writable", [&](Arranged& a) { a.fs.fail_write("/app/components/button.tsx", eio); },
       cli::CliError::io(eio), first_two, false},
      {"folder not creatable",
       [](Arranged& a) { a.fs.add_file("/app/components", "a file"); },
       cli::CliError::io(cli::IoError::from_errno(EEXIST)),
       {"src/styles/tessaril/button/styles.css"},
       false},
      {"destination not readable",
       [&](Arranged& a) {
         // The recipe destination exists but cannot be read; it is read before being replaced, so
         // copying stops after the stylesheet.
         a.fs.add_file("/app/components/button.recipe.ts", "x");
         a.fs.fail_read("/app/components/button.recipe.ts", eio);
       },
       cli::CliError::io(eio),
       {"src/styles/tessaril/button/styles.css"},
       false},
      {"nothing copied yet",
       [&](Arranged& a) { a.fs.fail_write("/app/src/styles/tessaril/button/styles.css", eio); },
       cli::CliError::io(eio),
       {},
       false},
      {"interrupt while a file is copied",
       [&](Arranged& a) { a.interrupting.emplace(embedded, a.interrupts, "button.recipe.ts"); }, eintr,
       first_two, true},
      {"interrupt at the question",
       [&](Arranged& a) {
         // button.tsx exists with other bytes and no entry, so the interactive copy reaches the
         // question, where the prompt fails.
         a.fs.add_file("/app/components/button.tsx", "edited");
         a.interrupted.emplace(a.interrupts);
       },
       eintr, first_two, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arranged a;
    fakes::MemoryFs& fs = a.fs;
    fs.add_file("/app/tessaril.json", kDefaultConfig);
    lock::Lock old;
    old.record_component("zeta");
    old.record("zeta.css", "z");
    fs.add_file("/app/tessaril.lock", old.to_bytes());
    fakes::ScriptedPrompt answers;
    c.arrange(a);
    // The local registry if a case made one, then the interrupting one, else the embedded
    // registry.
    ports::Registry& registry = a.local          ? static_cast<ports::Registry&>(*a.local)
                                : a.interrupting ? static_cast<ports::Registry&>(*a.interrupting)
                                                 : embedded;
    ports::Prompt& prompt = a.interrupted ? static_cast<ports::Prompt&>(*a.interrupted) : answers;

    auto copied = copy(fs, registry, prompt, a.interrupts, {"button"}, {.interactive = true});
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error(), c.error);
    // The files before the failure stay; the lock keeps what it had and records them.
    std::vector<std::string> written;
    // Writes in order, relative to the project, to compare with the files each case expects.
    for (const auto& w : fs.writes()) written.push_back(w.path.lexically_relative("/app").string());
    std::vector<std::string> expected_writes = c.copied;
    lock::Lock expected = old;
    for (const std::string& path : c.copied) expected.record(path, *fs.file("/app/" + path));
    // The lock is written only when at least one file was copied; with nothing copied it keeps its
    // old bytes and only its earlier entries.
    if (!c.copied.empty()) {
      expected.record_component("button");
      expected_writes.push_back("tessaril.lock");
    }
    EXPECT_EQ(written, expected_writes);
    EXPECT_EQ(fs.file("/app/tessaril.lock"), expected.to_bytes());
    // Released after the lock was written; the real process ends there by the signal.
    EXPECT_FALSE(a.interrupts.holding());
    // ended is true only in the two interrupt cases, and then only after holding stopped.
    EXPECT_EQ(a.interrupts.ended(), c.interrupted);
  }
}

TEST_F(AddCopy, ALockThatCannotBeWrittenIsTheError) {
  const auto eio = cli::IoError::from_errno(EIO);
  fs.fail_write("/app/tessaril.lock", eio);
  auto copied = copy({"button"});
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), cli::CliError::io(eio));
  // The four planned files are written before the lock write fails, and the failed lock write is
  // not among the writes counted.
  EXPECT_EQ(fs.writes().size(), 4u);  // every file is copied
}

}  // namespace
}  // namespace commands::add
