#pragma once
// Runs the built tessaril the way a user or a script would, and returns what it did.
//
//   e2e::Outcome o = e2e::run({.args = {"list"}, .dir = folder.path()});
//   EXPECT_EQ(o.status, 0); EXPECT_EQ(o.out, "..."); EXPECT_EQ(o.err, "");
//
// Each standard stream is a pipe or the one pseudo-terminal of the run.
// - Standard input on the terminal makes the run interactive. `input` is typed at once, then one
//   end of input (Ctrl-D); lines wait in the terminal until the tool reads them. As for a person,
//   a terminal's end of input does not last: a tool that reads again waits until the run is
//   killed (`timed_out`); put "\x04" in `input` for each further end of input.
// - Whatever is written to the terminal (echo of the typed input included) lands in
//   `Outcome::terminal`, byte for byte: line feeds are not turned into CR LF.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/forked.h"
#include "fakes/temp_dir.h"

namespace e2e {

enum class Stream { Pipe, Terminal };

// The environment a run gets by default: PATH and the sanitizer settings of the test run only.
std::vector<std::string> base_environment();

struct Invocation {
  std::vector<std::string> args = {};  // after the program name
  std::string input = {};              // standard input, then its end
  // With standard input on the terminal, `input` is typed only once the terminal shows this
  // text, as a person answers a question once it is asked: "\x03" then is Ctrl-C at it.
  std::string type_after = {};
  std::filesystem::path dir = {};                     // working folder; empty: the test's own
  std::vector<std::string> env = base_environment();  // "NAME=value", nothing else is inherited
  Stream in = Stream::Pipe;
  Stream out = Stream::Pipe;
  Stream err = Stream::Pipe;
  bool stdout_closed = false;  // standard output is a pipe whose reader is gone
};

struct Outcome {
  int status = -1;         // the exit status, or -1 when a signal ended the run
  int signal = 0;          // the signal that ended it, or 0
  bool timed_out = false;  // killed after waiting too long (for input that never came)
  std::string out;         // standard output, when it is a pipe
  std::string err;         // standard error, when it is a pipe
  std::string terminal;    // everything written to the terminal, echo included
};

// The bytes of a file of this repository, such as "registry/registry.json"; a file that cannot
// be read fails the calling test.
std::string source_file(const std::string& relative);

// Runs tessaril once and waits for it (at most ten seconds, then it is killed).
Outcome run(const Invocation& invocation);

// A project as `init --yes` leaves it: a package.json and the default tessaril.json.
void write_project(const fakes::TempDir& folder);

// Runs the tool at `exe` (the built tessaril unless a copy is named) with the arguments in the
// folder, from a forked child that first applies `prepare`, for what `run` cannot set up:
// limits, identity, signals. The child keeps this process's environment and standard input; an
// alarm ends a run that would wait for ever.
fakes::ForkedRun run_prepared(const std::filesystem::path& folder, std::vector<std::string> args,
                              const std::function<bool()>& prepare,
                              const std::filesystem::path& exe = TESSARIL_EXE);

// One run of the tool started without waiting for it, as another user or script would start it
// at the same moment: standard input and output /dev/null, standard error into a file. A run
// not waited for is killed with its handle.
class Started {
 public:
  Started(const std::filesystem::path& folder, std::vector<std::string> args,
          std::vector<std::string> env = base_environment(), const std::filesystem::path& err = "/dev/null");
  ~Started();
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t pid() const { return pid_; }
  // How the run ended (fakes::outcome_of), or nothing when it was still running after ten
  // seconds and was killed.
  std::optional<int> wait();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// A copy of the built tool in the folder that any user can run, the folder opened to everyone:
// the build tree may lie in a folder only its owner may enter, such as a clone in root's home.
std::filesystem::path tool_for_everyone(const fakes::TempDir& folder);

// Programs the tool starts (a package manager), stood in for by shell scripts in a folder of
// their own that comes first on the search path.
class StandIns {
 public:
  // Writes the program as an executable script: "#!/bin/sh", then the lines.
  void write(const std::string& program, const std::string& lines) const;
  // The base environment with the folder first on the search path.
  std::vector<std::string> env() const;
  const fakes::TempDir& folder() const { return folder_; }

 private:
  fakes::TempDir folder_;
};

// A fixture with a fresh folder, which is also where `run` works unless told otherwise.
class TempDirTest : public testing::Test {
 protected:
  Outcome run(Invocation invocation) const;
  fakes::TempDir folder;
};

}  // namespace e2e
