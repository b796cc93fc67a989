#include "cli/commands/tokens.h"

#include "cli/config.h"
#include "cli/invariant.h"
#include "token_stylesheets.h"

namespace commands::tokens {
namespace {

// The stylesheet of the built-in documents in one format. The build makes the three texts with
// the emitter's pipeline (emit/tools/token_stylesheets.cpp), so a run only picks one.
std::string_view stylesheet(cli::Format format) {
  std::string_view file;
  switch (format) {
    case cli::Format::Css: file = "tokens.css"; break;
    case cli::Format::Scss: file = "tokens.scss"; break;
    case cli::Format::Tailwind: file = "tokens.tailwind.css"; break;
  }
  const token_stylesheets::EmbeddedFile* found = token_stylesheets::find(file);
  cli::ensure(found != nullptr, "every token stylesheet is built in");
  return found->bytes;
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

  const cli::Format chosen = format ? *format : config ? config->tokens.format : cli::Format::Css;
  const std::string_view text = stylesheet(chosen);

  // Paths are taken as given, relative to the current folder; no folder is created.
  if (out) return fs.write(*out, text);
  if (config) return fs.write(config->tokens.path, text);
  return output.write_stdout(text);
}

}  // namespace commands::tokens
