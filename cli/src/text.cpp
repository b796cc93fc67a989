#include "cli/text.h"

#include <cstdint>

#include "json/reader.h"

namespace cli {
namespace {

// Length of the valid UTF-8 sequence starting at bytes[i], or 0 when it is invalid
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t valid_sequence_length(std::string_view bytes, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  const std::uint8_t b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t len;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + 1 >= bytes.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if (i + k >= bytes.size() || (byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return len;
}

// How many bytes one U+FFFD replaces: the longest prefix of a valid sequence (the
// "maximal subpart"), at least one byte.
std::size_t invalid_run_length(std::string_view bytes, std::size_t i) {
  std::size_t k = 1;
  while (k < 4 && i + k < bytes.size()) {
    std::string_view candidate = bytes.substr(i, k + 1);
    // Extend while the bytes could still start a valid sequence: test by padding.
    std::string padded(candidate);
    while (padded.size() < 4) padded.push_back('\x80');
    if (valid_sequence_length(padded, 0) == 0) break;
    ++k;
  }
  return k;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = valid_sequence_length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = valid_sequence_length(bytes, i);
    if (n != 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += invalid_run_length(bytes, i);
    }
  }
  return out;
}

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool holds_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<std::uint8_t>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return true;
    }
  }
  return false;
}

std::string shown_on_terminal(std::string_view text) {
  // The escaping reads UTF-8; bytes that are not become U+FFFD, as in every path shown.
  const std::string valid = utf8_lossy(text);
  return holds_control_character(valid) ? json::escape_debug(valid) : valid;
}

}  // namespace cli
