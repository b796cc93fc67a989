#include "cli/ports/process.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "cli/ports/signals.h"

extern char** environ;

namespace ports {
namespace {

using cli::fail;
using cli::IoError;
using cli::IoResult;

struct SignalName {
  int number;
  const char* name;
};

constexpr std::array<SignalName, 31> kSignalNames = {{
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
    {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"},     {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGKILL, "SIGKILL"}, {SIGUSR1, "SIGUSR1"},     {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
    {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"},     {SIGTERM, "SIGTERM"}, {SIGSTKFLT, "SIGSTKFLT"},
    {SIGCHLD, "SIGCHLD"}, {SIGCONT, "SIGCONT"},     {SIGSTOP, "SIGSTOP"}, {SIGTSTP, "SIGTSTP"},
    {SIGTTIN, "SIGTTIN"}, {SIGTTOU, "SIGTTOU"},     {SIGURG, "SIGURG"},   {SIGXCPU, "SIGXCPU"},
    {SIGXFSZ, "SIGXFSZ"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGWINCH, "SIGWINCH"},
    {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},       {SIGSYS, "SIGSYS"},
}};

const char* signal_name(int number) {
  auto found = std::find_if(kSignalNames.begin(), kSignalNames.end(),
                            [&](const SignalName& s) { return s.number == number; });
  return found == kSignalNames.end() ? nullptr : found->name;
}

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The spawn settings of the child, released when the run ends.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or the error number of the step that failed.
  int prepare(const std::filesystem::path& working_dir) {
    // The child's output is progress for the user, not the tool's result.
    if (int e = ::posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO)) return e;
    if (int e = ::posix_spawn_file_actions_addchdir_np(&actions_, working_dir.c_str())) return e;
    // The tool ignores SIGPIPE and SIGXFSZ for itself; the child gets the usual behaviour back.
    // Signals the tool handles go back to theirs at exec, and the ones the user ignores stay so.
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigemptyset(&mask);
    if (int e = ::posix_spawnattr_setsigdefault(&attributes_, &defaults)) return e;
    if (int e = ::posix_spawnattr_setsigmask(&attributes_, &mask)) return e;
    return ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The signals that would end the tool, blocked from before the child starts until it has ended,
// so that waiting for the child takes them in turn and none slips by.
class SignalsTaken {
 public:
  SignalsTaken() : taken_(signals::sent_ending_signals()) {
    sigset_t blocked = taken_;
    sigaddset(&blocked, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  // A signal deferred meanwhile is delivered here, as it would have been when it came.
  ~SignalsTaken() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsTaken(const SignalsTaken&) = delete;
  SignalsTaken& operator=(const SignalsTaken&) = delete;

  // Waits for the child's end. A signal sent to the tool alone (kill, a service manager) is
  // passed on to the child and takes effect once the child has ended, so the project is never
  // left to a package manager that runs on. One the terminal sent to the whole group (Ctrl-C)
  // reached the child already and takes effect at once.
  IoResult<int> wait_for(pid_t child) {
    sigset_t awaited = taken_;
    sigaddset(&awaited, SIGCHLD);
    int deferred = 0;
    while (true) {
      int status = 0;
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child) {
        if (deferred) ::raise(deferred);
        return status;
      }
      if (done < 0 && errno != EINTR) return fail(cli::last_os_error());
      siginfo_t info;
      // Timed: the child's end is seen even should its SIGCHLD never come.
      const timespec poll_interval = {0, 100'000'000};
      const int signal = ::sigtimedwait(&awaited, &info, &poll_interval);
      if (signal <= 0 || signal == SIGCHLD) continue;
      if (info.si_code == SI_KERNEL) {
        take_effect_now(signal);
      } else {
        ::kill(child, signal);
        if (!deferred) deferred = signal;
      }
    }
  }

 private:
  void take_effect_now(int signal) {
    ::raise(signal);
    sigset_t blocked;
    ::pthread_sigmask(SIG_SETMASK, &previous_, &blocked);
    // Still here: the signal is ignored, handled or held; the wait goes on.
    ::pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
  }

  sigset_t taken_;
  sigset_t previous_;
};

}  // namespace

std::string describe_wait_status(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit status: " + std::to_string(WEXITSTATUS(wait_status));
  const int number = WTERMSIG(wait_status);
  std::string text = "signal: " + std::to_string(number);
  if (const char* name = signal_name(number)) text += std::string(" (") + name + ")";
  if (WCOREDUMP(wait_status)) text += " (core dumped)";
  return text;
}

IoResult<void> OsProcessRunner::run(const std::string& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& working_dir) {
  // A C string ends at the first NUL: such an argument would reach the child cut short.
  if (holds_nul(program) || holds_nul(working_dir.native()) ||
      std::any_of(args.begin(), args.end(), holds_nul)) {
    return fail(IoError::other("nul byte found in provided data"));
  }
  SpawnSetup setup;
  if (int e = setup.prepare(working_dir)) return fail(IoError::from_errno(e));

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // Inherited as ignored (from some service managers and scripts), SIGCHLD would have the
  // kernel reap the child as it ends, and the wait would find no status at all. The child gets
  // the default too, for the processes it starts in turn.
  struct sigaction usual = {};
  usual.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &usual, nullptr);
  SignalsTaken signals_taken;
  pid_t child = 0;
  if (int e = ::posix_spawnp(&child, program.c_str(), setup.actions(), setup.attributes(), argv.data(),
                             environ)) {
    return fail(IoError::from_errno(e));
  }
  auto status = signals_taken.wait_for(child);
  if (!status) return fail(std::move(status).error());
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
  return fail(IoError::other("`" + program + "` exited with " + describe_wait_status(*status)));
}

}  // namespace ports
