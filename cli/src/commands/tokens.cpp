#include "cli/commands/tokens.h"

#include "cli/config.h"
#include "cli/invariant.h"
#include "emit/documents.h"

namespace commands::tokens {
namespace {

std::string stylesheet(cli::Format format, const emit::TokenSources& sources) {
  switch (format) {
    case cli::Format::Css: return emit::emit_tokens_css(sources);
    case cli::Format::Scss: return emit::emit_tokens_scss(sources);
    case cli::Format::Tailwind: return emit::emit_tailwind_tokens(sources);
  }
  cli::invariant_broken("a stylesheet format is css, scss or tailwind");
}

}  // namespace

cli::Result<void> run(ports::FileSystem& fs, ports::Output& output, std::optional<cli::Format> format,
                      const std::optional<std::string>& out) {
  // Read even when only one of its two keys will be used: a broken file is reported either way.
  std::optional<config::Config> config;
  if (!format || !out) {
    auto folder = fs.current_dir();
    if (!folder) return cli::fail(std::move(folder).error());
    auto found = config::try_resolve(fs, *folder);
    if (!found) return cli::fail(std::move(found).error());
    config = std::move(*found);
  }

  const emit::TokenSources sources = emit::builtin_sources();
  const cli::Format chosen = format ? *format : config ? config->tokens.format : cli::Format::Css;
  const std::string text = stylesheet(chosen, sources);

  // Paths are taken as given, relative to the current folder; no folder is created.
  if (out) return fs.write(*out, text);
  if (config) return fs.write(config->tokens.path, text);
  return output.write_stdout(text);
}

}  // namespace commands::tokens
