#include "cli/ports/prompt.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "cli/ports/fd.h"
#include "cli/ports/signals.h"
#include "cli/text.h"

namespace ports {
namespace {

// Every code point with the Unicode White_Space property.
constexpr std::array<char32_t, 25> kWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// The longest white-space character is U+3000, three bytes in UTF-8.
constexpr std::size_t kMaxWhiteSpaceBytes = 3;

bool is_white_space(char32_t c) {
  return std::find(kWhiteSpace.begin(), kWhiteSpace.end(), c) != kWhiteSpace.end();
}

// The code point that the bytes encode when they are exactly one UTF-8 character of at most
// three bytes; nothing otherwise (longer characters are never white space).
std::optional<char32_t> decode_one(std::string_view bytes) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  if (bytes.empty() || !cli::is_valid_utf8(bytes)) return std::nullopt;
  switch (bytes.size()) {
    case 1: return b(0) < 0x80 ? std::optional<char32_t>(b(0)) : std::nullopt;
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return std::nullopt;
  }
}

bool is_continuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// Byte length of the white-space character that starts the text, or 0.
std::size_t leading_white_space(std::string_view text) {
  for (std::size_t len = 1; len <= std::min(kMaxWhiteSpaceBytes, text.size()); ++len) {
    if (len < text.size() && is_continuation(text[len])) continue;
    auto c = decode_one(text.substr(0, len));
    return c && is_white_space(*c) ? len : 0;
  }
  return 0;
}

// Byte length of the white-space character that ends the text, or 0.
std::size_t trailing_white_space(std::string_view text) {
  for (std::size_t len = 1; len <= std::min(kMaxWhiteSpaceBytes, text.size()); ++len) {
    if (is_continuation(text[text.size() - len])) continue;
    auto c = decode_one(text.substr(text.size() - len));
    return c && is_white_space(*c) ? len : 0;
  }
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (std::size_t n = leading_white_space(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_white_space(text)) text.remove_suffix(n);
  return text;
}

std::string resolve_answer(std::string_view answer, std::string_view default_answer) {
  std::string_view trimmed = trim_white_space(answer);
  return std::string(trimmed.empty() ? default_answer : trimmed);
}

Decision parse_decision(std::string_view answer) {
  const std::string word = cli::ascii_lower(trim_white_space(answer));
  return word == "o" || word == "overwrite" ? Decision::Overwrite : Decision::Keep;
}

bool parse_confirm(std::string_view answer) {
  const std::string word = cli::ascii_lower(trim_white_space(answer));
  return !(word == "n" || word == "no");
}

std::string ask_question(std::string_view question, std::string_view default_answer) {
  return std::string(question) + " (" + std::string(default_answer) + ") ";
}

std::string decide_question(const std::filesystem::path& edited_file) {
  return cli::path_text(edited_file) + " has local edits \u2014 [o]verwrite or [k]eep? (k) ";
}

std::string confirm_question(std::string_view question) { return std::string(question) + " [Y/n] "; }

OsPrompt::OsPrompt() : OsPrompt(STDIN_FILENO, STDERR_FILENO) {}

cli::IoResult<std::string> OsPrompt::ask(std::string_view question, std::string_view default_answer) {
  auto line = ask_line(ask_question(question, default_answer));
  if (!line) return cli::fail(std::move(line).error());
  return resolve_answer(*line, default_answer);
}

cli::IoResult<Decision> OsPrompt::decide(const std::filesystem::path& edited_file) {
  auto line = ask_line(decide_question(edited_file));
  if (!line) return cli::fail(std::move(line).error());
  return parse_decision(*line);
}

cli::IoResult<bool> OsPrompt::confirm(std::string_view question) {
  auto line = ask_line(confirm_question(question));
  if (!line) return cli::fail(std::move(line).error());
  return parse_confirm(*line);
}

cli::IoResult<std::string> OsPrompt::ask_line(std::string_view question) {
  // A question that cannot be shown does not stop the answer from being read. What it quotes (a
  // path, a default taken from a project file) must not act on the terminal the user answers on.
  [[maybe_unused]] auto shown = write_all(error_fd_, cli::shown_on_terminal(question));
  return read_line();
}

cli::IoResult<std::string> OsPrompt::read_line() {
  std::size_t end = pending_.find('\n');
  while (end == std::string::npos) {
    // A held interrupt (Ctrl-C at the question, or before it) ends the wait; the run acts on it.
    if (const int error = signals::await_readable(input_fd_))
      return cli::fail(cli::IoError::from_errno(error));
    char chunk[8192];
    const ssize_t n = ::read(input_fd_, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR && !signals::held_interrupt()) continue;
      return cli::fail(cli::last_os_error());
    }
    if (n == 0) break;
    const std::size_t searched = pending_.size();
    pending_.append(chunk, static_cast<std::size_t>(n));
    end = pending_.find('\n', searched);
  }
  const std::size_t length = end == std::string::npos ? pending_.size() : end + 1;
  std::string line = pending_.substr(0, length);
  pending_.erase(0, length);
  if (!cli::is_valid_utf8(line))
    return cli::fail(cli::IoError::invalid_data("stream did not contain valid UTF-8"));
  return line;
}

}  // namespace ports
