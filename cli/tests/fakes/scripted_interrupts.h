#pragma once
#include "cli/ports/interrupts.h"

namespace fakes {

// Interrupts that come when a test says so. Nothing ends the process: release() only notes
// that the real port would have ended it there.
class ScriptedInterrupts final : public ports::Interrupts {
 public:
  // A signal comes now: noted while held; outside a hold the real process would already be gone.
  void interrupt() { came_ = holding_; }

  void hold() override {
    holding_ = true;
    came_ = false;
    ++holds_;
  }
  bool arrived() override { return came_; }
  void release() override {
    holding_ = false;
    if (came_) ended_ = true;
    came_ = false;
  }

  bool holding() const { return holding_; }
  int holds() const { return holds_; }
  // Whether a release found a signal waiting, which ends the real process.
  bool ended() const { return ended_; }

 private:
  bool holding_ = false;
  bool came_ = false;
  bool ended_ = false;
  int holds_ = 0;
};

}  // namespace fakes
