#pragma once
#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/interrupts.h"
#include "cli/ports/output.h"
#include "cli/ports/process.h"
#include "cli/ports/prompt.h"
#include "cli/ports/registry.h"

namespace cli {

// The port objects of one run, lent to the command's handler.
struct Ports {
  ports::FileSystem& fs;
  ports::Output& output;
  ports::Prompt& prompt;
  ports::ProcessRunner& runner;
  ports::Registry& embedded_registry;  // what list shows
  ports::RegistryOpener& registries;   // where add reads, from its --registry value
  ports::Interrupts& interrupts;       // held while add copies files and records them
};

// Runs the handler of the command with the ports it needs.
Result<void> dispatch(Command command, const Ports& ports, bool interactive);

}  // namespace cli
