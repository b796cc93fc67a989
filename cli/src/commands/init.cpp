/*
 * Creates tessaril.json for the current project. The run refuses when package.json is missing, or
 * when a config already exists and force is not set. Unless an alias was passed, it reads
 * tsconfig.json or jsconfig.json to detect a components alias. It then takes each setting from its
 * option, a prompt or a default, and writes the text built by render. Prompts appear only in an
 * interactive run without yes, and a setting given as an option skips its question.
 */
#include "cli/commands/init.h"

#include "cli/detect.h"
#include "cli/json_text.h"
#include "cli/text.h"

namespace commands::init {
namespace {

constexpr std::string_view kSchemaUrl = "https://tessaril.dev/schema/tessaril.json";
constexpr std::string_view kDefaultBrand = "#0a7755";
constexpr std::string_view kDefaultStylesPath = "src/styles/tessaril";

// Only SCSS has its own extension; CSS and Tailwind tokens both end in .css.
std::string_view token_extension(cli::Format format) { return format == cli::Format::Scss ? "scss" : "css"; }

// The token file in the styles folder. An empty folder is the project folder itself: a leading
// separator would make the path absolute and put the file at the root of the file system.
std::string tokens_path(const ResolvedInit& s) {
  const std::string name = "tokens." + std::string(token_extension(s.format));
  // With styles_path "src/styles/tessaril" and Scss this gives "src/styles/tessaril/tokens.scss";
  // with an empty styles_path it gives just "tokens.scss".
  return s.styles_path.empty() ? name : s.styles_path + "/" + name;
}

// Any answer but exactly "scss" or "tailwind" is css: the question is never repeated.
cli::Format format_from_answer(std::string_view answer) {
  if (answer == "tailwind") return cli::Format::Tailwind;
  if (answer == "scss") return cli::Format::Scss;
  return cli::Format::Css;
}

// When ask is false and no option is given, styles_enabled and format keep the values ResolvedInit
// starts with. The first prompt that fails ends resolution with its error.
cli::Result<ResolvedInit> resolve(ports::Prompt& prompt, bool ask, const cli::InitOptions& o,
                                  const std::optional<std::string>& detected_alias) {
  ResolvedInit r;
  if (o.styles) {
    r.styles_enabled = *o.styles;
  } else if (ask) {
    auto yes = prompt.confirm("Include example styles?");
    if (!yes) return cli::fail(std::move(yes).error());
    r.styles_enabled = *yes;
  }

  if (o.format) {
    r.format = *o.format;
  } else if (ask) {
    auto answer = prompt.ask("Stylesheet format (css, scss, tailwind)", "css");
    if (!answer) return cli::fail(std::move(answer).error());
    r.format = format_from_answer(*answer);
  }

  // A text setting: the option, else the answer to its question, else the default.
  auto text_setting = [&](const std::optional<std::string>& option, std::string_view question,
                          std::string_view fallback) -> cli::Result<std::string> {
    if (option) return *option;
    if (!ask) return std::string(fallback);
    auto answer = prompt.ask(question, fallback);
    if (!answer) return cli::fail(std::move(answer).error());
    return std::move(*answer);
  };
  auto brand = text_setting(o.brand, "Brand colour", kDefaultBrand);
  if (!brand) return cli::fail(std::move(brand).error());
  r.brand = std::move(*brand);
  auto path = text_setting(o.path, "Where should copied styles land", kDefaultStylesPath);
  if (!path) return cli::fail(std::move(path).error());
  r.styles_path = std::move(*path);

  if (o.alias_components) {
    r.components_alias = *o.alias_components;
  } else if (ask) {
    auto answer =
        prompt.ask("Components import alias (blank for relative imports)", detected_alias.value_or(""));
    if (!answer) return cli::fail(std::move(answer).error());
    // A blank answer leaves components_alias unset, even when an alias was detected, so render
    // writes an empty aliases object.
    if (!answer->empty()) r.components_alias = std::move(*answer);
  } else {
    // Without prompts the detected alias, or none, is used as it is.
    r.components_alias = detected_alias;
  }
  return r;
}

}  // namespace

// Writes the keys in a fixed order. Brand, paths, the schema URL and the alias go through
// json_string for escaping. Format names are inserted as format_name gives them, and the tokens
// section reuses the styles format.
std::string render(const ResolvedInit& s) {
  const std::string format(cli::format_name(s.format));
  std::string out = "{\n";
  out += "  \"$schema\": " + cli::json_string(kSchemaUrl) + ",\n";
  out += "  \"version\": 1,\n";
  out += "  \"framework\": \"react\",\n";
  out += "  \"styles\": { \"enabled\": ";
  out += s.styles_enabled ? "true" : "false";
  out += ", \"format\": \"" + format + "\", \"path\": " + cli::json_string(s.styles_path) + " },\n";
  out += "  \"tokens\": { \"format\": \"" + format + "\", \"path\": " + cli::json_string(tokens_path(s)) +
         " },\n";
  out += "  \"theme\": { \"brand\": " + cli::json_string(s.brand) + " },\n";
  out += "  \"aliases\": ";
  out += s.components_alias ? "{ \"components\": " + cli::json_string(*s.components_alias) + " }" : "{}";
  out += ",\n";
  out += "  \"registry\": { \"version\": \"0.1.0\" }\n";
  out += "}\n";
  return out;
}

cli::Result<void> run(ports::FileSystem& fs, ports::Prompt& prompt, bool interactive,
                      cli::InitOptions options) {
  auto project = fs.current_dir();
  if (!project) return cli::fail(std::move(project).error());

  if (!fs.exists(*project / "package.json")) {
    return cli::fail(cli::CliError::no_package_json(
        "no package.json found in " + cli::path_text(*project) +
        "; create an app first (e.g. npm create vite or create-next-app), then run tessaril init"));
  }
  const ports::Path config_path = *project / "tessaril.json";
  if (fs.exists(config_path) && !options.force) {
    return cli::fail(cli::CliError::already_exists(cli::path_text(config_path) +
                                                   " already exists; pass --force to overwrite"));
  }

  std::optional<std::string> detected_alias;
  // Detection runs only when no alias was passed, so an unreadable compiler config cannot fail a
  // run that names its alias.
  if (!options.alias_components) {
    auto compiler_config = detect::read_project_config(fs, *project);
    if (!compiler_config) return cli::fail(std::move(compiler_config).error());
    // A config that holds no matching paths mapping leaves detected_alias empty.
    if (*compiler_config) detected_alias = detect::parse_components_alias(**compiler_config);
  }

  // Passing yes resolves settings exactly as a non-interactive run does: options first, then the
  // detected alias and the defaults.
  const bool ask = interactive && !options.yes;
  auto settings = resolve(prompt, ask, options, detected_alias);
  if (!settings) return cli::fail(std::move(settings).error());

  return fs.write(config_path, render(*settings));
}

}  // namespace commands::init
