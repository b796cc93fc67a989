/*
 * Runs the tessaril executable in forked children for end-to-end tests. run connects each standard
 * stream to a pipe or a shared pseudo-terminal, feeds input and collects output through Exchange's
 * poll loop, then reaps the child, killing it with SIGKILL once kRunLimit passes. Started launches
 * a run in the background with standard output on /dev/null and standard error in a file, to be
 * reaped by wait() or killed by its destructor. StandIns writes shell scripts into a folder that
 * env() puts first on PATH, so they take the place of programs the tool calls. run_prepared
 * executes the tool after a caller-given setup step.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cli/ports/fd.h"
#include "fakes/init_file.h"
#include "fakes/sigpipe.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds the whole exchange and the wait for the exit; after a kill, kAfterKillLimit gives two
// more seconds to drain output.
constexpr auto kRunLimit = std::chrono::seconds(10);
constexpr auto kAfterKillLimit = std::chrono::seconds(2);
constexpr std::string_view kEndOfInput = "\x04";  // Ctrl-D at the start of a line
constexpr std::string_view kExecutable = TESSARIL_EXE;

using Fd = ports::UniqueFd;

struct Pipe {
  Fd read, write;
};

Pipe make_pipe() {
  int p[2];
  // O_CLOEXEC keeps unused ends out of the tool: were a write end left open there, the harness
  // would never see end of file and would wait until the deadline.
  if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {Fd(p[0]), Fd(p[1])};
}

struct Terminal {
  Fd master, slave;
};

// A terminal that keeps the line editing and echo of a real one but passes output unchanged.
Terminal make_terminal() {
  int master = -1, slave = -1;
  // A 24 by 80 window, so the tool sees a terminal with a real size.
  winsize size = {};
  size.ws_row = 24;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  Terminal t{Fd(master), Fd(slave)};
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  termios settings;
  ::tcgetattr(slave, &settings);
  // With OPOST off, "\n" is not turned into "\r\n", so captured terminal text compares equal to
  // plain expected lines.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(slave, TCSANOW, &settings);
  return t;
}

// The pointers point into texts and stay valid only while texts lives unchanged; the trailing
// nullptr ends the list as execve requires. Built before the fork, so the child allocates nothing.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the forked child: only system calls until the tool replaces it.
[[noreturn]] void become_tessaril(const Invocation& inv, int in, int out, int err, bool has_terminal,
                                  int terminal, char** argv, char** envp) {
  ::setsid();
  // setsid made the child a session leader without a terminal, which TIOCSCTTY needs before it can
  // make the slave the controlling terminal, so Ctrl-C typed on the master reaches the tool.
  if (has_terminal) ::ioctl(terminal, TIOCSCTTY, 0);
  // Lift the ends above 2 first: when the test runs without some standard stream, a pipe may
  // have been given descriptor 0, 1 or 2 itself.
  const int ends[] = {::fcntl(in, F_DUPFD, 3), ::fcntl(out, F_DUPFD, 3), ::fcntl(err, F_DUPFD, 3)};
  for (int target = 0; target < 3; ++target) ::dup2(ends[target], target);
  // The harness ignores SIGPIPE; the tool must be seen to do that on its own.
  ::signal(SIGPIPE, SIG_DFL);
  // Clears any signal mask the harness process holds, so the tool starts with no signal blocked.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Failing here or at execve ends with status 127 and a fixed message written with write(), since
  // the forked child makes system calls only.
  if (!inv.dir.empty() && ::chdir(inv.dir.c_str()) != 0) {
    constexpr std::string_view message = "e2e: cannot enter the working folder\n";
    [[maybe_unused]] auto n = ::write(STDERR_FILENO, message.data(), message.size());
    ::_exit(127);
  }
  ::execve(argv[0], argv, envp);
  constexpr std::string_view message = "e2e: cannot start tessaril\n";
  [[maybe_unused]] auto n = ::write(STDERR_FILENO, message.data(), message.size());
  ::_exit(127);
}

// Borrows a descriptor and a string from run's locals; Exchange owns neither.
struct Reader {
  Fd* fd;
  std::string* sink;
};

// Feeds the input and collects the output until every stream the harness reads has ended.
class Exchange {
 public:
  // The writer is made non-blocking so feed() never stalls the loop; finishing at once closes an
  // empty pipe input immediately, so the tool sees end of input straight away.
  Exchange(std::vector<Reader> readers, Fd* writer, std::string input, bool close_writer_when_done,
           const std::string* shown = nullptr, std::string awaited = {})
      : readers_(std::move(readers)),
        writer_(writer),
        input_(std::move(input)),
        close_writer_(close_writer_when_done),
        shown_(shown),
        awaited_(std::move(awaited)) {
    if (writer_ && writer_->get() >= 0)
      ::fcntl(writer_->get(), F_SETFL, ::fcntl(writer_->get(), F_GETFL) | O_NONBLOCK);
    finish_input_if_done();
  }

  // Returns false when the deadline passed first.
  bool run_until(Clock::time_point deadline) {
    while (true) {
      std::vector<pollfd> fds;
      std::vector<Reader*> owners;
      for (Reader& r : readers_) {
        if (r.fd->get() < 0) continue;
        fds.push_back({r.fd->get(), POLLIN, 0});
        owners.push_back(&r);
      }
      // Input waits for the awaited text: with type_after "installing", "\x03" is typed only once
      // the terminal has shown that word.
      const bool writing = writer_ && writer_->get() >= 0 && !input_.empty() && awaited_text_shown();
      if (writing) fds.push_back({writer_->get(), POLLOUT, 0});
      // Ends when no stream is left to read, even if input remains unsent.
      if (owners.empty()) return true;
      // Whole milliseconds left; zero or less means the deadline has passed.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      if (::poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) {
        throw std::runtime_error("poll failed");
      }
      // owners lines up with the first entries of fds; the writer's entry, when present, is always
      // last.
      for (std::size_t i = 0; i < owners.size(); ++i) {
        if (fds[i].revents != 0) drain(*owners[i]);
      }
      // A terminal is read and written through one descriptor: the read above may have found
      // it ended, and the writer gone with it.
      if (writing && writer_ && fds.back().revents != 0) feed();
    }
  }

 private:
  // Takes at most 4096 bytes per readiness; the loop polls again for the rest.
  void drain(Reader& r) {
    char chunk[4096];
    const ssize_t n = ::read(r.fd->get(), chunk, sizeof chunk);
    if (n > 0) {
      r.sink->append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // End of a pipe, or EIO from a terminal nobody holds open any more.
      if (r.fd == writer_) writer_ = nullptr;
      r.fd->reset();
    }
  }

  void feed() {
    // A partial write drops only the bytes sent; the rest goes on a later poll.
    const ssize_t n = ::write(writer_->get(), input_.data(), input_.size());
    if (n > 0) {
      input_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      // run ignores SIGPIPE, so writing to a tool that has ended fails with EPIPE and lands here.
      input_.clear();  // the tool stopped reading
    }
    finish_input_if_done();
  }

  void finish_input_if_done() {
    // Only a pipe is closed to signal end of input; on a terminal the master stays open for
    // reading and Ctrl-D ends the input instead.
    if (writer_ && input_.empty() && close_writer_) writer_->reset();
  }

  bool awaited_text_shown() const {
    return awaited_.empty() || (shown_ && shown_->find(awaited_) != std::string::npos);
  }

  std::vector<Reader> readers_;
  Fd* writer_;
  std::string input_;
  bool close_writer_;
  const std::string* shown_;
  std::string awaited_;
};

// Checks every millisecond without blocking until the deadline, then sends SIGKILL and blocks;
// killed is both input and output, and when true on entry the wait blocks at once. Returns the raw
// wait status.
int wait_for(pid_t child, Clock::time_point deadline, bool& killed) {
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(child, &status, killed ? 0 : WNOHANG);
    if (done == child) return status;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (!killed && Clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    if (!killed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

// Reads a file relative to the source tree; on failure it records a non-fatal test failure and
// returns whatever was read.
std::string source_file(const std::string& relative) {
  const std::string path = std::string(TESSARIL_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return bytes.str();
}

// Only PATH, falling back to /usr/bin:/bin, and any sanitizer options are passed on, so the tool
// runs with a small, fixed environment.
std::vector<std::string> base_environment() {
  const char* path = std::getenv("PATH");
  std::vector<std::string> env = {std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

Outcome run(const Invocation& inv) {
  // Writing input to a tool that has already ended must not end the test.
  fakes::SigpipeIgnored sigpipe_ignored;

  const bool has_terminal =
      inv.in == Stream::Terminal || inv.out == Stream::Terminal || inv.err == Stream::Terminal;
  Terminal terminal = has_terminal ? make_terminal() : Terminal{};
  Pipe in = make_pipe(), out = make_pipe(), err = make_pipe();
  // Gone before the tool starts: closed only after the fork, a fast tool could still write into it.
  if (inv.stdout_closed) out.read.reset();
  // A stream on the terminal gets the slave; otherwise the pipe end meant for the child.
  const auto child_end = [&](Stream s, Fd& pipe_end) {
    return s == Stream::Terminal ? terminal.slave.get() : pipe_end.get();
  };

  // The executable's path is argv[0]; everything is built before the fork.
  std::vector<std::string> arg_texts = {std::string(kExecutable)};
  arg_texts.insert(arg_texts.end(), inv.args.begin(), inv.args.end());
  std::vector<std::string> env_texts = inv.env;
  std::vector<char*> argv = c_strings(arg_texts), envp = c_strings(env_texts);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    become_tessaril(inv, child_end(inv.in, in.read), child_end(inv.out, out.write),
                    child_end(inv.err, err.write), has_terminal, terminal.slave.get(), argv.data(),
                    envp.data());
  }
  // The parent closes the child's ends, so each pipe reports end of file once the tool and
  // anything it started have closed them.
  terminal.slave.reset();
  in.read.reset();
  out.write.reset();
  err.write.reset();
  // A stream on the terminal is read through the master; its pipe is dropped so Exchange skips it.
  if (inv.out == Stream::Terminal) out.read.reset();
  if (inv.err == Stream::Terminal) err.read.reset();

  Outcome outcome;
  std::string input = inv.input;
  Fd* writer = &in.write;
  // Terminal input travels through the master. For example "y" becomes "y\x04\x04", "y\n" becomes
  // "y\n\x04" and empty input becomes "\x04".
  if (inv.in == Stream::Terminal) {
    in.write.reset();
    writer = &terminal.master;
    // Ctrl-D after an unfinished line only hands the line over; a second one ends the input.
    if (!input.empty() && input.back() != '\n' && input.back() != kEndOfInput[0]) input += kEndOfInput;
    input += kEndOfInput;
  }
  // Without a terminal the master holds no descriptor and Exchange skips it; only pipe input is
  // closed when sent.
  Exchange exchange(
      {{&out.read, &outcome.out}, {&err.read, &outcome.err}, {&terminal.master, &outcome.terminal}}, writer,
      std::move(input), inv.in == Stream::Pipe, &outcome.terminal, inv.type_after);
  const auto deadline = Clock::now() + kRunLimit;
  bool killed = false;
  // On timeout the tool is killed and its streams are drained for up to two more seconds to keep
  // the output it left.
  if (!exchange.run_until(deadline)) {
    ::kill(child, SIGKILL);
    killed = true;
    exchange.run_until(Clock::now() + kAfterKillLimit);
  }
  // Uses the same deadline: a tool that closed its streams but keeps running is killed there too.
  const int status = wait_for(child, deadline, killed);
  outcome.timed_out = killed;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

// A run without a folder runs in the fixture's temporary folder.
Outcome TempDirTest::run(Invocation invocation) const {
  if (invocation.dir.empty()) invocation.dir = folder.path();
  return e2e::run(invocation);
}

void write_project(const fakes::TempDir& folder) {
  folder.write("package.json", "{}");
  folder.write("tessaril.json", fakes::kDefaultInitFile);
}

void StandIns::write(const std::string& program, const std::string& lines) const {
  folder_.write(program, "#!/bin/sh\n" + lines);
  // owner_all sets mode 0700: the script is readable, writable and executable by its owner alone.
  std::filesystem::permissions(folder_ / program, std::filesystem::perms::owner_all);
}

std::vector<std::string> StandIns::env() const {
  std::vector<std::string> env = base_environment();
  for (std::string& variable : env) {
    if (variable.starts_with("PATH="))
      variable = "PATH=" + folder_.path().string() + ":" + variable.substr(5);
  }
  return env;
}

// Forks and returns at once in the parent. The child exits 125 if it cannot set up its streams or
// enter the folder, and 126 if exec fails.
Started::Started(const std::filesystem::path& folder, std::vector<std::string> args,
                 std::vector<std::string> env, const std::filesystem::path& err) {
  args.insert(args.begin(), std::string(kExecutable));
  std::vector<char*> argv = c_strings(args), envp = c_strings(env);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ != 0) return;
  const int none = ::open("/dev/null", O_RDWR);
  const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (none < 0 || err_fd < 0 || ::dup2(none, STDIN_FILENO) < 0 || ::dup2(none, STDOUT_FILENO) < 0 ||
      ::dup2(err_fd, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
    ::_exit(125);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(126);
}

// A run never waited for is killed and reaped, so no child outlives the test.
Started::~Started() {
  if (!ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Waits up to kRunLimit; a run killed at the deadline gives nullopt. ended_ is set in both cases
// because wait_for has reaped the child either way.
std::optional<int> Started::wait() {
  bool killed = false;
  const int status = wait_for(pid_, Clock::now() + kRunLimit, killed);
  ended_ = true;
  if (killed) return std::nullopt;
  fakes::ForkedRun ended;
  ended.wait_status = status;
  return fakes::outcome_of(ended);
}

// Makes the folder and a copy of the tool 0755, so other users can reach and run it.
std::filesystem::path tool_for_everyone(const fakes::TempDir& folder) {
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  const std::filesystem::path copy = folder / "tessaril";
  std::filesystem::copy_file(kExecutable, copy);
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  return copy;
}

fakes::ForkedRun run_prepared(const std::filesystem::path& folder, std::vector<std::string> args,
                              const std::function<bool()>& prepare, const std::filesystem::path& exe) {
  return fakes::run_forked([&] {
    // Setup failures give 125 and exec failure 126. The alarm lasts across execv, so a tool that
    // hangs gets SIGALRM after twenty seconds. execv keeps the current environment, so variables
    // set by prepare reach the tool.
    if (!prepare() || ::chdir(folder.c_str()) != 0) return 125;
    ::alarm(20);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return 126;
  });
}

}  // namespace e2e
