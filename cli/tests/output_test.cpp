/*
 * Exercises OsStdout on real file descriptors: a pipe with no reader, /dev/full, a slow reader
 * under a repeating timer signal, and a note sent to the error descriptor. Every write must either
 * deliver all its bytes or return an error whose display names the OS error.
 */
#include "cli/ports/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "cli/ports/fd.h"
#include "fakes/sigpipe.h"

namespace {

TEST(OsStdout, ClosedPipeIsAnError) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  ports::UniqueFd write_end(p[1]);
  fakes::SigpipeIgnored ignored;
  // The read end is closed, so the write fails with EPIPE, shown as error 32.
  auto written = ports::OsStdout(write_end.get(), -1).write_stdout("button\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().display(), "Broken pipe (os error 32)");
}

TEST(OsStdout, FullDiskIsAnError) {
  ports::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.valid()) << "the test needs /dev/full";
  auto written = ports::OsStdout(full.get(), -1).write_stdout("button\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().display(), "No space left on device (os error 28)");
}

void on_alarm(int) {}

TEST(OsStdout, KeepsWritingThroughInterruptionsAndShortWrites) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ports::UniqueFd read_end(p[0]), write_end(p[1]);

  // The reader drains slowly so that the writer blocks on a full pipe, where a timer signal
  // without SA_RESTART cuts writes short or interrupts them. Only this thread takes it.
  sigset_t alarm, previous_mask;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  ::pthread_sigmask(SIG_BLOCK, &alarm, &previous_mask);
  std::string received;
  // The reader thread starts while SIGALRM is blocked and inherits that mask, so the timer signal
  // only reaches the writing thread.
  std::thread reader([&] {
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(read_end.get(), chunk, sizeof chunk)) > 0) {
      received.append(chunk, static_cast<std::size_t>(n));
      ::usleep(20);
    }
  });
  ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);

  struct sigaction interrupt = {}, previous_action = {};
  interrupt.sa_handler = on_alarm;
  ::sigaction(SIGALRM, &interrupt, &previous_action);
  // The timer fires every 200 microseconds. The action has no SA_RESTART, so writes blocked in the
  // kernel get interrupted or cut short.
  const itimerval every = {{0, 200}, {0, 200}}, stop = {};
  ::setitimer(ITIMER_REAL, &every, nullptr);

  std::string text;
  // About 2 MiB of text, far more than a pipe buffer holds, so the writer blocks many times.
  for (int i = 0; text.size() < (2u << 20); ++i) text += "line " + std::to_string(i) + "\n";
  auto written = ports::OsStdout(write_end.get(), -1).write_stdout(text);

  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &previous_action, nullptr);
  // Closing the write end gives the reader end-of-file, which ends its loop before the join.
  write_end.reset();
  reader.join();
  ASSERT_TRUE(written) << written.error().display();
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

TEST(OsStdout, ANoteIsOneShownLineOnStandardError) {
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  ports::UniqueFd out_read(out[0]), out_write(out[1]), err_read(err[0]), err_write(err[1]);
  ports::OsStdout(out_write.get(), err_write.get()).note("waiting\x1b[2J\nfor you");
  err_write.reset();
  out_write.reset();
  char chunk[256];
  const ssize_t n = ::read(err_read.get(), chunk, sizeof chunk);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(chunk, static_cast<std::size_t>(n)), "waiting\\u{1b}[2J\\nfor you\n");
  EXPECT_EQ(::read(out_read.get(), chunk, sizeof chunk), 0);
}

}  // namespace
