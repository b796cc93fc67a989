#pragma once
// What signals do to a run, for the operating-system ports only: commands reach it through the
// Interrupts port.
//
// A signal that would end the process removes the temporary file of a pending replacement
// first, then ends the process as it would have. While a run holds interrupts back, SIGINT,
// SIGTERM and SIGHUP only take note instead: blocking reads give up with EINTR, and the run
// acts on the signal once what it has done is on record.
#include <signal.h>

#include <filesystem>

namespace ports::signals {

// Readies the process. SIGXFSZ is ignored, so a write over
// the file size limit fails like any other. A signal the process ignores (nohup) or already handles is left
// as it is.
void install();

// The signals that end the process when someone sends them (its own faults left out) and that
// it does not ignore: what a run that waits for a child takes in its stead.
sigset_t sent_ending_signals();

// Holds back every ending signal while a temporary file and its record change together.
class Held {
 public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  sigset_t previous_;
};

// The temporary file that a signal must remove, by its name in a folder held open, set and
// cleared while Held. False when the name is too long to keep (the caller then makes no
// temporary file).
bool remember_temporary(int folder, const std::filesystem::path& name);
void forget_temporary();

// From hold_interrupts() to release_interrupts(), SIGINT, SIGTERM and SIGHUP are noted.
void hold_interrupts();
// The signal noted since hold_interrupts(), or 0.
int held_interrupt();
// Stops holding. A noted signal then ends the process, as it would have when it came.
void release_interrupts();

// Waits until the descriptor has something to read: 0, or the error number. A held interrupt
// ends the wait with EINTR, also one noted before it began: the look at the note and the wait
// are one step, with every ending signal blocked until the wait lets them in.
int await_readable(int fd);

}  // namespace ports::signals
