#include "cli/ports/signals.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace ports::signals {
namespace {

// Whatever a user or the system may send to end a run, and the faults that end it from within:
// each ends the process unless handled. SIGKILL and SIGSTOP cannot be. SIGPIPE and SIGXFSZ are
// absent: the tool ignores both, so a failed write is an error like any other.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// The faults among them: raised by the process's own instructions, never worth passing on.
constexpr int kFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// The signals a run may hold back: those that ask it to stop. A fault cannot wait, since the
// faulting instruction would only run again.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can only use what was prepared before it ran, so the name waits here as
// plain bytes beside the folder it is in, held open by the writer; the tool has one thread and
// makes one temporary file at a time.
char pending_temporary[PATH_MAX];
volatile sig_atomic_t pending_folder = -1;
volatile sig_atomic_t temporary_pending = 0;
volatile sig_atomic_t holding_interrupts = 0;
volatile sig_atomic_t noted_interrupt = 0;

template <std::size_t N>
bool is_one_of(int signal, const int (&signals)[N]) {
  for (int one : signals)
    if (signal == one) return true;
  return false;
}

template <class Each>
void for_each_ending_signal(Each each) {
  for (int signal : kEndingSignals) each(signal);
  // The real-time signals end the process too; the C library keeps the first few for itself.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

void end_by(int signal) {
  struct sigaction usual = {};
  usual.sa_handler = SIG_DFL;
  ::sigaction(signal, &usual, nullptr);
  ::raise(signal);
  // The signal is blocked while its handler runs; it ends the process as soon as that returns.
}

extern "C" void on_ending_signal(int signal) {
  // Only async-signal-safe calls from here on.
  if (holding_interrupts && is_one_of(signal, kInterrupts)) {
    if (!noted_interrupt) noted_interrupt = signal;
    return;
  }
  if (temporary_pending) ::unlinkat(pending_folder, pending_temporary, 0);
  end_by(signal);
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&](int signal) { sigaddset(&set, signal); });
  return set;
}

}  // namespace

void install() {
  // Looked at afresh on every call: a disposition changed since (a forked test child) is seen.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  struct sigaction handler = {};
  handler.sa_handler = on_ending_signal;
  // No SA_RESTART: a read that waits for the user gives up when an interrupt is held.
  handler.sa_flags = 0;
  handler.sa_mask = ending_signals();
  for_each_ending_signal([&](int signal) {
    // A signal the user ignores (nohup) stays ignored, and a handler set up by others stays.
    struct sigaction current;
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      ::sigaction(signal, &handler, nullptr);
  });
}

sigset_t sent_ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&](int signal) {
    struct sigaction current;
    if (is_one_of(signal, kFaults) || ::sigaction(signal, nullptr, &current) != 0) return;
    if (current.sa_handler != SIG_IGN) sigaddset(&set, signal);
  });
  return set;
}

Held::Held() {
  const sigset_t held = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

Held::~Held() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool remember_temporary(int folder, const std::filesystem::path& name) {
  if (name.native().size() >= sizeof pending_temporary) return false;
  std::memcpy(pending_temporary, name.c_str(), name.native().size() + 1);
  pending_folder = folder;
  temporary_pending = 1;
  return true;
}

void forget_temporary() { temporary_pending = 0; }

void hold_interrupts() {
  noted_interrupt = 0;
  holding_interrupts = 1;
}

int held_interrupt() { return noted_interrupt; }

int await_readable(int fd) {
  if (fd < 0) return 0;  // nothing to wait for: the read says what is wrong
  sigset_t waiting;
  {
    // Reads the mask the wait lets in; the signals stay blocked between the look and the wait.
    const sigset_t all = ending_signals();
    ::pthread_sigmask(SIG_BLOCK, &all, &waiting);
  }
  pollfd input = {fd, POLLIN, 0};
  int error = 0;
  while (true) {
    if (noted_interrupt) {
      error = EINTR;
      break;
    }
    if (::ppoll(&input, 1, nullptr, &waiting) >= 0) break;
    if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &waiting, nullptr);
  return error;
}

void release_interrupts() {
  Held held;
  holding_interrupts = 0;
  const int signal = noted_interrupt;
  noted_interrupt = 0;
  // Raised while held: it is delivered, and ends the process, when the mask is restored.
  if (signal) end_by(signal);
}

}  // namespace ports::signals
