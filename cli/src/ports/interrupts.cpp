/*
 * Maps the interrupt port onto signal handling: hold installs the handlers before it starts noting
 * interrupts, and release ends the run on any interrupt noted meanwhile.
 */
#include "cli/ports/interrupts.h"

#include "cli/ports/signals.h"

namespace ports {

void OsInterrupts::hold() {
  signals::install();
  signals::hold_interrupts();
}

bool OsInterrupts::arrived() { return signals::held_interrupt() != 0; }

void OsInterrupts::release() { signals::release_interrupts(); }

}  // namespace ports
