/*
 * Turns the arguments after the program name into a Command. The first word picks a parser for
 * that command, which reads the rest through one ArgumentReader and rejects any option it does not
 * know with a usage error. A value option takes the next argument whatever it looks like, and
 * repeating an option keeps the last value. Checks that need every option seen, such as required
 * options or flags that conflict, run after the loop ends, so the order on the line never matters
 * to them.
 */
#include "cli/parse.h"

#include <optional>
#include <string_view>

namespace cli {
namespace {

// Both command-word errors end with this text, so the list of commands is written once.
constexpr std::string_view kCommandList = "expected: init, add, list, theme, tokens";

CliError unexpected(const std::string& arg) { return CliError::usage("unexpected argument '" + arg + "'"); }

// Walks the arguments after the command word; value options take the next argument verbatim.
class ArgumentReader {
 public:
  // args_ is a reference, so the vector must outlive the reader; parse keeps it alive for the
  // whole call.
  explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}

  bool done() const { return next_ >= args_.size(); }
  // Precondition: !done(). The loops and take_value check it before calling.
  const std::string& take() { return args_[next_++]; }

  Result<std::string> take_value(const std::string& option) {
    // For example, "init --path" with nothing after it ends with "--path needs a value".
    if (done()) return fail(CliError::usage(option + " needs a value"));
    // Taken verbatim, so "--path --force" stores "--force" as the path instead of setting the
    // flag.
    return take();
  }

  Result<Format> take_format(const std::string& option) {
    auto value = take_value(option);
    if (!value) return fail(std::move(value).error());
    if (const std::optional<Format> format = format_named(*value)) return *format;
    // Reached when the value names no format; an empty value is refused here too.
    return fail(CliError::usage("unknown format '" + *value + "'; expected: css, scss, tailwind"));
  }

 private:
  const std::vector<std::string>& args_;
  // Starts at 1 because args[0] is the command word, which parse has already matched.
  std::size_t next_ = 1;
};

// Stores a value option's value (the last one on the line counts), or says why it cannot.
template <class T>
std::optional<CliError> store(Result<T> value, std::optional<T>& into) {
  // The error is handed back so the caller's loop can stop at the first bad option.
  if (!value) return std::move(value).error();
  into = std::move(*value);
  return std::nullopt;
}

Result<Command> parse_init(ArgumentReader& in) {
  InitOptions o;
  while (!in.done()) {
    const std::string& arg = in.take();
    std::optional<CliError> error;
    if (arg == "--yes")
      o.yes = true;
    else if (arg == "--force")
      o.force = true;
    else if (arg == "--styles")
      o.styles = true;
    else if (arg == "--no-styles")
      o.styles = false;
    else if (arg == "--path")
      error = store(in.take_value(arg), o.path);
    else if (arg == "--brand")
      error = store(in.take_value(arg), o.brand);
    else if (arg == "--alias-components")
      error = store(in.take_value(arg), o.alias_components);
    else if (arg == "--format")
      error = store(in.take_format(arg), o.format);
    else
      return fail(unexpected(arg));
    // Parsing stops at the first option whose value is missing or invalid, and that is the error
    // reported.
    if (error) return fail(std::move(*error));
  }
  return Command{Command::Init{std::move(o)}};
}

Result<Command> parse_add(ArgumentReader& in) {
  AddOptions o;
  while (!in.done()) {
    const std::string& arg = in.take();
    std::optional<CliError> error;
    if (arg == "--json")
      o.json = true;
    else if (arg == "--dry-run")
      o.dry_run = true;
    else if (arg == "--styles-only")
      o.styles_only = true;
    else if (arg == "--no-styles")
      o.no_styles = true;
    else if (arg == "--force")
      o.force = true;
    else if (arg == "--no-wiring")
      o.no_wiring = true;
    else if (arg == "--path")
      error = store(in.take_value(arg), o.path);
    else if (arg == "--registry")
      error = store(in.take_value(arg), o.registry);
    else if (arg == "--format")
      error = store(in.take_format(arg), o.format);
    else if (arg.starts_with("--"))
      return fail(unexpected(arg));
    else
      o.components.push_back(arg);
    if (error) return fail(std::move(*error));
  }
  if (o.components.empty()) return fail(CliError::usage("add requires at least one component"));
  // Checked after the loop, so the pair is refused in either order.
  if (o.styles_only && o.no_styles) {
    return fail(CliError::usage("add cannot combine --styles-only and --no-styles"));
  }
  return Command{Command::Add{std::move(o)}};
}

Result<Command> parse_list(ArgumentReader& in) {
  Command::List list;
  while (!in.done()) {
    const std::string& arg = in.take();
    // Only --json is accepted, and repeating it is harmless.
    if (arg != "--json") return fail(unexpected(arg));
    list.json = true;
  }
  return Command{list};
}

Result<Command> parse_theme(ArgumentReader& in) {
  std::optional<std::string> brand, out;
  std::optional<Format> format;
  while (!in.done()) {
    const std::string& arg = in.take();
    std::optional<CliError> error;
    if (arg == "--brand")
      error = store(in.take_value(arg), brand);
    else if (arg == "--out")
      error = store(in.take_value(arg), out);
    else if (arg == "--format")
      error = store(in.take_format(arg), format);
    else
      return fail(unexpected(arg));
    if (error) return fail(std::move(*error));
  }
  if (!brand) return fail(CliError::usage("theme requires --brand <hex>"));
  if (!out) return fail(CliError::usage("theme requires --out <path>"));
  // For example, "theme --out a.css --brand #336699" gives Theme{"#336699", "a.css", Css} when no
  // --format is given.
  return Command{Command::Theme{std::move(*brand), std::move(*out), format.value_or(Format::Css)}};
}

Result<Command> parse_tokens(ArgumentReader& in) {
  Command::Tokens tokens;
  while (!in.done()) {
    const std::string& arg = in.take();
    std::optional<CliError> error;
    if (arg == "--out")
      error = store(in.take_value(arg), tokens.out);
    else if (arg == "--format")
      error = store(in.take_format(arg), tokens.format);
    else
      return fail(unexpected(arg));
    if (error) return fail(std::move(*error));
  }
  // No option is required here, so a bare "tokens" is valid.
  return Command{std::move(tokens)};
}

}  // namespace

Result<Command> parse(const std::vector<std::string>& args) {
  // Empty arguments are refused here, before the reader is built and before args[0] is read.
  if (args.empty()) return fail(CliError::usage("no command given; " + std::string(kCommandList)));
  ArgumentReader in(args);
  const std::string& word = args[0];
  if (word == "init") return parse_init(in);
  if (word == "add") return parse_add(in);
  if (word == "list") return parse_list(in);
  if (word == "theme") return parse_theme(in);
  if (word == "tokens") return parse_tokens(in);
  // Command words match only exactly and with the same case, so "Init" falls through to this
  // error.
  return fail(CliError::usage("unknown command '" + word + "'; " + std::string(kCommandList)));
}

}  // namespace cli
