/*
 * Plain value types for the parsed command line: Command holds exactly one of five subcommand
 * structs in a variant, with Init and Add wrapping their option sets. Every type compares
 * memberwise through a defaulted ==, so whole parse results can be compared at once.
 */
#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/format.h"

namespace cli {

struct InitOptions {
  std::optional<std::string> brand;
  std::optional<std::string> path;
  std::optional<std::string> alias_components;
  bool force = false;
  bool yes = false;
  std::optional<bool> styles;
  std::optional<Format> format;
  friend bool operator==(const InitOptions&, const InitOptions&) = default;
};

struct AddOptions {
  std::vector<std::string> components;
  std::optional<std::string> path;
  std::optional<std::string> registry;
  bool json = false;
  bool dry_run = false;
  bool styles_only = false;
  bool no_styles = false;
  bool force = false;
  bool no_wiring = false;
  // Unset lets styles.format of tessaril.json, then css, decide, as effective_format does.
  std::optional<Format> format;
  friend bool operator==(const AddOptions&, const AddOptions&) = default;
};

// The parse result: exactly one command with its options.
struct Command {
  struct Init {
    InitOptions options;
    friend bool operator==(const Init&, const Init&) = default;
  };
  struct Add {
    AddOptions options;
    friend bool operator==(const Add&, const Add&) = default;
  };
  struct List {
    bool json = false;
    friend bool operator==(const List&, const List&) = default;
  };
  struct Theme {
    std::string brand;
    std::string out;
    // Unlike Tokens, Theme always has a format, Css unless set.
    Format format = Format::Css;
    friend bool operator==(const Theme&, const Theme&) = default;
  };
  struct Tokens {
    std::optional<Format> format;
    std::optional<std::string> out;
    friend bool operator==(const Tokens&, const Tokens&) = default;
  };

  // The variant's index picks the subcommand; a default-constructed Command holds Init with
  // default options.
  std::variant<Init, Add, List, Theme, Tokens> value;
  friend bool operator==(const Command&, const Command&) = default;
};

}  // namespace cli
