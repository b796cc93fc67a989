/*
 * Offers to add the Tailwind wiring snippet to the project's entry stylesheet, which is the first
 * of a fixed list of candidate files that exists. When wiring is turned off, the run is not
 * interactive, or no entry stylesheet is found, the snippet is only printed. A file that already
 * holds the wiring ends the run silently. Otherwise the user is asked, and the patched file is
 * written. JSON output suppresses every message.
 */
#include <array>

#include "cli/commands/add.h"
#include "cli/text.h"
#include "cli/wiring.h"

namespace commands::add {
namespace {

// Tested in this order; the first that exists is the entry stylesheet.
constexpr std::array<std::string_view, 4> kEntryStylesheets = {
    "src/index.css",
    "src/App.css",
    "app/globals.css",
    "styles/globals.css",
};

std::optional<ports::Path> find_entry_stylesheet(ports::FileSystem& fs, const ports::Path& current_dir) {
  for (std::string_view candidate : kEntryStylesheets) {
    if (ports::Path path = current_dir / candidate; fs.exists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

std::string wiring_snippet_message() {
  return "\nTailwind wiring \u2014 add these lines to your entry CSS before @import \"tailwindcss\":\n\n" +
         std::string(wiring::kSnippet) + "\n";
}

cli::Result<void> offer_wiring(ports::Output& output, ports::Prompt& prompt, ports::FileSystem& fs,
                               const WiringOptions& options, const ports::Path& current_dir) {
  auto hint = [&]() -> cli::Result<void> {
    if (options.json) return {};
    return output.write_stdout(wiring_snippet_message());
  };
  if (options.no_wiring || !options.interactive) return hint();

  const std::optional<ports::Path> entry = find_entry_stylesheet(fs, current_dir);
  if (!entry) return hint();
  auto bytes = fs.read(*entry);
  if (!bytes) return cli::fail(std::move(bytes).error());
  if (wiring::contains_wiring(cli::utf8_lossy(*bytes))) return {};
  // In JSON mode nothing is asked, written or printed, even though the wiring is missing.
  if (options.json) return {};

  auto yes = prompt.confirm("Add Tailwind wiring to " + cli::path_text(*entry) + "?");
  if (!yes) return cli::fail(std::move(yes).error());
  // The file's own bytes follow the snippet, also where they are not valid UTF-8.
  if (*yes) return fs.write(*entry, wiring::patch(*bytes));
  // A declined prompt still shows the snippet so the lines can be added by hand.
  return output.write_stdout(wiring_snippet_message());
}

}  // namespace commands::add
