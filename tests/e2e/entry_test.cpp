// The process entry seen from outside: exit statuses, the error line and the standard streams.
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {
namespace {

// The arguments given after the executable, and the error text expected between the "tessaril: "
// prefix and the final newline.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;
};

class EntryTest : public TempDirTest {};

// Every usage error, whether the command is missing, unknown, or given a wrong flag or value, must
// end with status 2, print nothing on standard output and create nothing.
TEST_F(EntryTest, UsageErrorsEndWithTheirLineAndStatusTwo) {
  const std::vector<UsageCase> cases = {
      {{}, "no command given; expected: init, add, list, theme, tokens"},
      {{"Init"}, "unknown command 'Init'; expected: init, add, list, theme, tokens"},
      {{"--help"}, "unknown command '--help'; expected: init, add, list, theme, tokens"},
      {{""}, "unknown command ''; expected: init, add, list, theme, tokens"},
      {{"list", "--verbose"}, "unexpected argument '--verbose'"},
      {{"add"}, "add requires at least one component"},
      {{"theme", "--brand"}, "--brand needs a value"},
      {{"tokens", "--format", "CSS"}, "unknown format 'CSS'; expected: css, scss, tailwind"},
  };
  for (const UsageCase& c : cases) {
    const Outcome o = run({.args = c.args});
    EXPECT_EQ(o.err, "tessaril: " + c.message + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.status, 2);
  }
  // The run has no dir, so the fixture runs the tool in the temporary folder; an empty folder
  // afterwards shows a refused command wrote no file.
  EXPECT_TRUE(folder.names().empty()) << "a refused command touched the folder";
}

TEST_F(EntryTest, ArgumentThatIsNotUtf8IsRefusedBeforeAnyCommandRuns) {
  const Outcome o = run({.args = {"init", "--brand", "caf\xE9"}});
  // The lone byte 0xE9 is not valid UTF-8; the error line carries the UTF-8 bytes of U+FFFD in its
  // place, not the raw byte.
  EXPECT_EQ(o.err, "tessaril: argument is not valid UTF-8: 'caf\xEF\xBF\xBD'\n");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(folder.names().empty());
}

TEST_F(EntryTest, ErrorLineIsTheSameOnATerminal) {
  // All three streams share one pseudo-terminal, so the error line is read back from the
  // terminal's master rather than from a pipe.
  const Outcome o = run({.in = Stream::Terminal, .out = Stream::Terminal, .err = Stream::Terminal});
  EXPECT_EQ(o.terminal, "tessaril: no command given; expected: init, add, list, theme, tokens\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_FALSE(o.timed_out);
}

TEST_F(EntryTest, ClosedPipeOnStandardOutputIsAnIoErrorNotASignal) {
  // Needs a command that prints its result: list, which must succeed on an open pipe first.
  const Outcome probe = run({.args = {"list"}});
  ASSERT_EQ(probe.status, 0) << probe.err;
  ASSERT_FALSE(probe.out.empty());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"list", "--json"}}) {
    // Standard output's read end is dropped before the fork. The harness gives the tool SIGPIPE at
    // its default, so signal 0 with status 4 shows the tool handled EPIPE itself.
    const Outcome o = run({.args = args, .stdout_closed = true});
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.err, "tessaril: Broken pipe (os error 32)\n");
  }
}

}  // namespace
}  // namespace e2e
