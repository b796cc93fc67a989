#pragma once

namespace ports {

// Ctrl-C, a terminal that hangs up, or kill, while a run changes several files and then records
// them: held back until the record is written, so what was done is never left off it.
class Interrupts {
 public:
  virtual ~Interrupts() = default;
  // From now on SIGINT, SIGTERM and SIGHUP wait. A question or a download that would wait on
  // the outside world gives up with an error when one comes.
  virtual void hold() = 0;
  // Whether one came since hold().
  virtual bool arrived() = 0;
  // Stops holding. One that came ends the process now, as it would have then.
  virtual void release() = 0;
};

class OsInterrupts final : public Interrupts {
 public:
  void hold() override;
  bool arrived() override;
  void release() override;
};

// Holds interrupts for one scope: released on every way out.
class HeldInterrupts {
 public:
  explicit HeldInterrupts(Interrupts& interrupts) : interrupts_(interrupts) { interrupts_.hold(); }
  ~HeldInterrupts() { interrupts_.release(); }
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

 private:
  Interrupts& interrupts_;
};

}  // namespace ports
