/*
 * Tests that cli::exceptions_as_invariants turns any exception escaping its body into exit code
 * 101 with one line on standard error, and lets returned results through unchanged. `what_of` runs
 * the same body in the test process to learn the exception text, so the expected line follows
 * whatever the standard library writes rather than a fixed string. `WrongGetOutput` carries such
 * an exception through a full `cli::dispatch` of a command.
 */
#include "cli/invariant.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>

#include "cli/app.h"
#include "cli/error.h"
#include "fakes/memory_fs.h"
#include "fakes/memory_registry.h"
#include "fakes/recording_runner.h"
#include "fakes/scripted_interrupts.h"
#include "fakes/scripted_prompt.h"

namespace {

// The text the standard library gives the exception `body` throws.
std::string what_of(const std::function<void()>& body) {
  // Returns the text of the first std::exception thrown; a body that throws nothing records a test
  // failure and yields an empty string.
  try {
    body();
  } catch (const std::exception& e) {
    return e.what();
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

// Standard output that fails the way a slip in a command would: by a wrong std::get.
class WrongGetOutput final : public ports::Output {
 public:
  cli::IoResult<void> write_stdout(std::string_view) override {
    std::variant<int, std::string> held = 1;
    // std::get throws std::bad_variant_access here, so `fail` is never reached and the exception
    // leaves the port.
    return cli::fail(cli::IoError::from_errno(static_cast<int>(std::get<std::string>(held).size())));
  }
  void note(std::string_view) override {}
};

TEST(ExceptionsAsInvariantsDeathTest, AnEscapingExceptionIsAnInternalError) {
  const struct {
    const char* name;
    std::function<void()> body;
  } cases[] = {
      {"a wrong std::get",
       [] {
         std::variant<int, std::string> held = 1;
         (void)std::get<std::string>(held);
       }},
      {"a std::random_device without a source", [] { std::random_device device("no-such-source"); }},
      {"error() of a successful Result<void>",
       [] {
         const cli::Result<void> done;
         (void)done.error();
       }},
      {"error() of a successful Result<int>",
       [] {
         const cli::Result<int> done = 1;
         (void)done.error();
       }},
      {"a command whose port slips",
       [] {
         fakes::MemoryFs fs;
         WrongGetOutput output;
         fakes::ScriptedPrompt prompt;
         fakes::RecordingRunner runner;
         ports::EmbeddedRegistry registry;
         fakes::RecordingOpener registries(registry);
         fakes::ScriptedInterrupts interrupts;
         (void)cli::dispatch(cli::Command{cli::Command::List{.json = true}},
                             cli::Ports{fs, output, prompt, runner, registry, registries, interrupts}, false);
       }},
  };
  for (const auto& c : cases) {
    // Built from the same body's own text, so the expected line matches the library's wording
    // exactly.
    const std::string line = "tessaril: internal error: uncaught exception: " + what_of(c.body) + "\n";
    // The body runs in a child process; its whole standard error must equal `line`.
    EXPECT_EXIT(cli::exceptions_as_invariants(c.body), testing::ExitedWithCode(101),
                testing::Matcher<const std::string&>(line))
        << c.name;
  }
}

TEST(ExceptionsAsInvariantsDeathTest, AnExceptionOfAnyOtherTypeToo) {
  // An exception that is not a std::exception has no text, so the line ends right after "uncaught
  // exception".
  EXPECT_EXIT(cli::exceptions_as_invariants([] { throw 7; }), testing::ExitedWithCode(101),
              testing::Matcher<const std::string&>("tessaril: internal error: uncaught exception\n"));
}

TEST(ExceptionsAsInvariants, ResultsPassThroughUnchanged) {
  EXPECT_EQ(*cli::exceptions_as_invariants([] { return cli::Result<int>(42); }), 42);
  const cli::Result<void> failed = cli::exceptions_as_invariants(
      []() -> cli::Result<void> { return cli::fail(cli::CliError::usage("no")); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), cli::CliError::usage("no"));
}

}  // namespace
