/*
 * Routes a parsed command to its command's run function, handing each one only the ports it uses,
 * plus the interactive flag for the commands that ask questions. std::visit over the command's
 * variant calls the one lambda whose parameter matches the alternative held.
 */
#include "cli/app.h"

#include "cli/commands/add.h"
#include "cli/commands/init.h"
#include "cli/commands/list.h"
#include "cli/commands/theme.h"
#include "cli/commands/tokens.h"

namespace cli {
namespace {

// Merges the lambdas into one visitor so that each command alternative is matched to its own call
// operator.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

Result<void> dispatch(Command command, const Ports& p, bool interactive) {
  return std::visit(
      Overloaded{
          [&](Command::Init& c) {
            // The command is taken by value, so the init options can be moved out of it instead of
            // copied.
            return commands::init::run(p.fs, p.prompt, interactive, std::move(c.options));
          },
          [&](Command::Add& c) {
            return commands::add::run(p.fs, p.registries, p.output, p.runner, p.prompt, p.interrupts,
                                      interactive, c.options);
          },
          [&](Command::List& c) { return commands::list::run(p.fs, p.embedded_registry, p.output, c.json); },
          [&](Command::Theme& c) { return commands::theme::run(p.fs, c.brand, c.out, c.format); },
          [&](Command::Tokens& c) { return commands::tokens::run(p.fs, p.output, c.format, c.out); },
      },
      command.value);
}

}  // namespace cli
