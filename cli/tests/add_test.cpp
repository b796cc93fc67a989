#include "cli/commands/add.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "add_support.h"
#include "cli/lock.h"
#include "cli/wiring.h"
#include "fakes/add_texts.h"
#include "fakes/captured_output.h"
#include "fakes/init_file.h"
#include "fakes/memory_fs.h"
#include "fakes/recording_runner.h"
#include "fakes/scripted_prompt.h"

namespace commands::add {
namespace {

const std::string& kButtonReport = fakes::kButtonReport;
const std::string& kHint = fakes::kWiringHint;

const std::string& kButtonJsonHead = fakes::kButtonJsonHead;

std::string config_with_format(std::string_view format, bool enabled = true) {
  std::string config = fakes::kDefaultInitFile;
  const std::string from = "\"enabled\": true, \"format\": \"css\"";
  config.replace(config.find(from), from.size(),
                 std::string("\"enabled\": ") + (enabled ? "true" : "false") + ", \"format\": \"" +
                     std::string(format) + "\"");
  return config;
}

cli::AddOptions options_for(std::vector<std::string> components) {
  cli::AddOptions options;
  options.components = std::move(components);
  return options;
}

class AddRun : public testing::Test {
 protected:
  void SetUp() override {
    fs.add_file("/app/package.json", "{}");
    fs.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
  }
  cli::Result<void> add(const cli::AddOptions& options, bool interactive = false) {
    return run(fs, embedded, output, runner, prompt, interactive, options);
  }
  cli::Result<void> add_button(void (*adjust)(cli::AddOptions&) = nullptr) {
    cli::AddOptions options = options_for({"button"});
    if (adjust) adjust(options);
    return add(options);
  }
  std::vector<fakes::RecordingRunner::Run> npm_install() const {
    return {{"npm", {"install", "@tessaril-ui/react"}, "/app"}};
  }

  fakes::MemoryFs fs{"/app"};
  ports::EmbeddedRegistry embedded;
  fakes::CapturedOutput output;
  fakes::RecordingRunner runner;
  fakes::ScriptedPrompt prompt;
};

TEST_F(AddRun, ReportsThenInstallsThenCopies) {
  ASSERT_TRUE(add(options_for({"button", "button"})).ok());
  EXPECT_EQ(output.text(), kButtonReport);
  EXPECT_EQ(runner.runs(), npm_install());
  EXPECT_EQ(fs.file("/app/components/button.tsx"), *embedded.file("button", "button.tsx"));
  const lock::Lock lock = lock::Lock::parse(*fs.file("/app/tessaril.lock"));
  EXPECT_EQ(lock.components.size(), 1u);
  EXPECT_EQ(lock.files.size(), 4u);
  EXPECT_EQ(fs.writes().back().path, "/app/tessaril.lock");
}

TEST_F(AddRun, DryRunPrintsThePlanAndChangesNothing) {
  const struct {
    const char* name;
    const char* config;  // nullptr: none
    bool json;
    bool no_styles;
    std::string out;
  } cases[] = {
      {"text", fakes::kDefaultInitFile.c_str(), false, false, kButtonReport + fakes::kButtonRefreshPlan},
      {"json", fakes::kDefaultInitFile.c_str(), true, false, fakes::kButtonDryRunJson},
      {"no configuration", nullptr, false, false, kButtonReport},
      {"no configuration, json", nullptr, true, false, kButtonJsonHead + ",\n  \"files\": []\n}\n"},
      // Nothing is read for the plan: the broken configuration goes unnoticed.
      {"no styles", "{", false, true, kButtonReport},
      {"no styles, json", "{", true, true, kButtonJsonHead + ",\n  \"files\": []\n}\n"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs dry("/app");
    if (c.config) dry.add_file("/app/tessaril.json", c.config);
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.dry_run = true;
    options.json = c.json;
    options.no_styles = c.no_styles;
    ASSERT_TRUE(run(dry, embedded, out, runner, prompt, true, options).ok()) << c.name;
    EXPECT_EQ(out.text(), c.out) << c.name;
    EXPECT_TRUE(dry.writes().empty()) << c.name;
  }
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(prompt.questions().empty());
}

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
    ASSERT_TRUE(run(fs, embedded, out, runner, prompt, true, options).ok());
    EXPECT_EQ(out.text(), kButtonReport +
                              "\n"
                              "Refresh plan:\n"
                              "  elsewhere/button/styles.css  new\n"
                              "  components/button.recipe.ts  refresh\n"
                              "  components/button.tsx        " +
                              c.edited_status +
                              "\n"
                              "  components/contract.json     refresh\n");
  }
  EXPECT_TRUE(prompt.questions().empty());
  EXPECT_EQ(runner.runs().size(), 1u);  // the real run's
}

TEST_F(AddRun, FailuresBeforeTheReportPrintNothing) {
  const auto eio = cli::IoError::from_errno(EIO);
  const struct {
    const char* name;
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
  for (const auto& c : cases) {
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", fakes::kDefaultInitFile);
    cli::AddOptions options = options_for({"button"});
    c.arrange(project, options);
    fakes::CapturedOutput out;
    auto added = run(project, embedded, out, runner, prompt, false, options);
    ASSERT_FALSE(added.ok()) << c.name;
    EXPECT_EQ(added.error(), c.error) << c.name;
    EXPECT_EQ(out.text(), "") << c.name;
    EXPECT_TRUE(project.writes().empty()) << c.name;
  }
  EXPECT_TRUE(runner.runs().empty());
}

TEST_F(AddRun, FailuresAfterTheReportLeaveItPrinted) {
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
    fakes::CapturedOutput out;
    fakes::RecordingRunner npm;
    if (c.install_fails) npm.queue_result(cli::fail(cli::IoError::other("`npm` exited with exit status: 1")));
    cli::AddOptions options = options_for({"button"});
    options.styles_only = c.styles_only;
    auto added = run(project, embedded, out, npm, prompt, false, options);
    ASSERT_FALSE(added.ok()) << c.name;
    EXPECT_EQ(added.error(), c.error) << c.name;
    EXPECT_EQ(out.text(), kButtonReport) << c.name;
    EXPECT_EQ(npm.runs().size(), c.runs) << c.name;
    EXPECT_TRUE(project.writes().empty()) << c.name;
  }
}

TEST_F(AddRun, AReportThatCannotBeWrittenStopsTheRun) {
  output.fail_with(cli::IoError::from_errno(EPIPE));
  auto added = add_button();
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), cli::CliError::io(cli::IoError::from_errno(EPIPE)));
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(fs.writes().empty());
}

TEST_F(AddRun, StylesOnlySkipsTheInstallationAndNoStylesTheRest) {
  ASSERT_TRUE(add_button([](cli::AddOptions& o) { o.styles_only = true; }).ok());
  EXPECT_TRUE(runner.runs().empty());
  EXPECT_TRUE(fs.file("/app/tessaril.lock"));

  fakes::MemoryFs project("/app");
  project.add_file("/app/tessaril.json", config_with_format("tailwind"));
  fakes::CapturedOutput out;
  cli::AddOptions options = options_for({"button"});
  options.no_styles = true;
  ASSERT_TRUE(run(project, embedded, out, runner, prompt, false, options).ok());
  EXPECT_EQ(runner.runs(), npm_install());
  EXPECT_TRUE(project.writes().empty());
  EXPECT_EQ(out.text(), kButtonReport);  // no wiring hint either
}

TEST_F(AddRun, TheWiringFollowsTheEffectiveFormat) {
  const struct {
    const char* name;
    std::string config;
    std::optional<cli::Format> format;
    bool json;
    std::string out;
  } cases[] = {
      {"configured", config_with_format("tailwind"), std::nullopt, false, kButtonReport + kHint},
      {"configured, json", config_with_format("tailwind"), std::nullopt, true, kButtonJsonHead + "\n}\n"},
      {"styles disabled", config_with_format("tailwind", false), std::nullopt, false, kButtonReport + kHint},
      {"option", fakes::kDefaultInitFile, cli::Format::Tailwind, false, kButtonReport + kHint},
      {"option wins", config_with_format("tailwind"), cli::Format::Css, false, kButtonReport},
      {"scss", config_with_format("scss"), std::nullopt, false, kButtonReport},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs project("/app");
    project.add_file("/app/tessaril.json", c.config);
    fakes::CapturedOutput out;
    cli::AddOptions options = options_for({"button"});
    options.format = c.format;
    options.json = c.json;
    ASSERT_TRUE(run(project, embedded, out, runner, prompt, false, options).ok()) << c.name;
    EXPECT_EQ(out.text(), c.out) << c.name;
  }
}

TEST_F(AddRun, OnATerminalTheWiringIsOfferedAfterCopying) {
  fs.add_file("/app/tessaril.json", config_with_format("tailwind"));
  fs.add_file("/app/src/index.css", "@import \"tailwindcss\";\n");
  fs.add_file("/app/components/button.tsx", "mine");
  fakes::ScriptedPrompt answers({"k", "y"});
  ASSERT_TRUE(run(fs, embedded, output, runner, answers, true, options_for({"button"})).ok());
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

}  // namespace
}  // namespace commands::add
