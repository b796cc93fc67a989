#include "cli/ports/interrupts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "cli/ports/prompt.h"
#include "fakes/child_setup.h"
#include "fakes/forked.h"
#include "fakes/temp_dir.h"

namespace {

TEST(OsInterrupts, AHeldInterruptWaitsForTheReleaseThenEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const fakes::ForkedRun run = fakes::run_forked([&] {
      ::signal(signal, SIG_DFL);
      ports::OsInterrupts interrupts;
      interrupts.hold();
      ::raise(signal);
      if (!interrupts.arrived()) return 3;
      // Still here: what the run has done can go on record now.
      ::write(STDOUT_FILENO, "recorded", 8);
      interrupts.release();
      return 4;
    });
    EXPECT_EQ(fakes::outcome_of(run), -signal) << strsignal(signal);
    EXPECT_EQ(run.out, "recorded") << strsignal(signal);
  }
}

TEST(OsInterrupts, ReleaseWithoutAnInterruptGoesOn) {
  const fakes::ForkedRun run = fakes::run_forked([] {
    ports::OsInterrupts interrupts;
    interrupts.hold();
    if (interrupts.arrived()) return 3;
    interrupts.release();
    return 0;
  });
  EXPECT_EQ(fakes::outcome_of(run), 0);
}

TEST(OsInterrupts, OnlyInterruptsWaitAndOnlyWhileHeld) {
  const struct {
    int signal;
    bool held;
  } cases[] = {{SIGINT, false}, {SIGQUIT, true}, {SIGUSR1, true}, {SIGALRM, true}};
  for (const auto& c : cases) {
    const fakes::ForkedRun run = fakes::run_forked([&] {
      ::signal(c.signal, SIG_DFL);
      ports::OsInterrupts interrupts;
      interrupts.hold();
      if (!c.held) interrupts.release();
      ::raise(c.signal);
      return 3;
    });
    EXPECT_EQ(fakes::outcome_of(run), -c.signal) << strsignal(c.signal);
  }
}

// In a forked child, with interrupts held: asks for an answer that never comes, the question
// shown on the descriptor `shown_on` gives once interrupts are held (negative: it failed). Once
// the question gives up on an interrupt, writes "recorded" and lets the interrupt go.
fakes::ForkedRun ask_while_held(const std::function<int()>& shown_on) {
  return fakes::run_forked([&] {
    ::alarm(10);  // a wait that never ends fails the test by SIGALRM
    int answers[2];
    if (::pipe(answers) != 0) return 3;
    ports::OsInterrupts interrupts;
    interrupts.hold();
    const int question = shown_on();
    if (question < 0) return 4;
    ports::OsPrompt prompt(answers[0], question);
    const auto decision = prompt.decide("a.css");
    if (decision || !interrupts.arrived()) return 5;
    ::write(STDOUT_FILENO, "recorded", 8);
    interrupts.release();
    return 6;
  });
}

TEST(OsInterrupts, AHeldInterruptEndsTheWaitForAnAnswer) {
  const fakes::ForkedRun run = ask_while_held([] {
    // Ctrl-C while the question waits for a line that never comes.
    const pid_t asking = ::getpid();
    if (::fork() == 0) {
      ::usleep(100'000);
      ::kill(asking, SIGINT);
      ::_exit(0);
    }
    return STDERR_FILENO;
  });
  EXPECT_EQ(fakes::outcome_of(run), -SIGINT) << run.err;
  EXPECT_EQ(run.out, "recorded");
}

TEST(OsInterrupts, OneNotedJustBeforeTheAnswerIsReadEndsTheWaitAtOnce) {
  fakes::TempDir shown;
  const fakes::ForkedRun run = ask_while_held([&] {
    // The system sends SIGINT the moment the question is written to the file: after the
    // question is shown, before its answer is read.
    const int question = ::open((shown / "question").c_str(), O_WRONLY | O_CREAT, 0600);
    return fakes::signal_on_change(shown.path(), SIGINT) ? question : -1;
  });
  EXPECT_EQ(fakes::outcome_of(run), -SIGINT) << run.err;
  EXPECT_EQ(run.out, "recorded");
  EXPECT_EQ(shown.read("question"), ports::decide_question("a.css"));
}

}  // namespace
