#pragma once
#include <functional>
#include <string>

namespace fakes {

struct ForkedRun {
  int wait_status = 0;  // as waitpid gives it
  std::string out;      // what the body wrote to standard output
  std::string err;      // and to standard error
};

// Runs the body in a forked copy of the test process whose standard output and error are
// collected, so that process-wide settings (limits, signals, descriptors 1 and 2) stay there.
// The child ends with the body's return value as its exit status.
ForkedRun run_forked(const std::function<int()>& body);

// How the run ended: its exit status, or minus the signal that ended it.
int outcome_of(const ForkedRun& run);

}  // namespace fakes
