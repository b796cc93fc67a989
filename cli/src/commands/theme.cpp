#include "cli/commands/theme.h"

#include "cli/invariant.h"
#include "emit/pipeline.h"

namespace commands::theme {
namespace {

morvane::color::Result<std::string> brand_theme(cli::Format format, const std::string& brand) {
  switch (format) {
    case cli::Format::Css: return emit::emit_theme_brand_css(brand);
    case cli::Format::Scss: return emit::emit_theme_brand_scss(brand);
    case cli::Format::Tailwind: return emit::emit_theme_brand_tailwind(brand);
  }
  cli::invariant_broken("a stylesheet format is css, scss or tailwind");
}

}  // namespace

cli::Result<void> run(ports::FileSystem& fs, const std::string& brand, const std::string& out,
                      cli::Format format) {
  auto text = brand_theme(format, brand);
  // Nothing is written for a colour the engine rejects: an existing file stays as it was.
  if (!text) return cli::fail(cli::CliError::invalid_color(std::move(text).error().text));
  return fs.write(out, *text);
}

}  // namespace commands::theme
