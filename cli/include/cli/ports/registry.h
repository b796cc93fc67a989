#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "cli/io_error.h"
#include "cli/ports/fs.h"
#include "cli/ports/http_client.h"

namespace ports {

// Where add gets the index and each component file. Raw bytes only: the port neither parses
// the index nor knows which files a component has. No bytes are kept between calls; a local
// registry holds its folder from its first call until it lets go.
// Layout: registry.json at the root, each file at components/<component>/<file>.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual cli::IoResult<std::string> index() = 0;
  virtual cli::IoResult<std::string> file(std::string_view component, std::string_view file) = 0;
  // Lets go of what the registry holds, so that its next call finds its source afresh. add calls
  // it once an install has run: the package manager may have replaced a registry folder that
  // lies among the packages.
  virtual void let_go() = 0;
};

// The registry carried inside the tool.
class EmbeddedRegistry final : public Registry {
 public:
  // Never fails.
  cli::IoResult<std::string> index() override;
  // Exact, case-sensitive match of the pair; anything else is a "not found" error.
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override;
  // Holds nothing.
  void let_go() override {}
};

// A registry laid out in a folder, read through the FileSystem port, which it borrows. The
// folder is found by the first call and held until let_go; the next call finds and holds it
// again. While held, a later change of its name, or of a name above it, moves no read. A file is
// read only where it really lies inside the folder held: a link in a cloned registry, or one
// that another user swaps in while the tool runs, must not bring any file the user can read
// into the project.
class LocalRegistry final : public Registry {
 public:
  LocalRegistry(Path folder, FileSystem& fs) : folder_(std::move(folder)), fs_(fs) {}
  cli::IoResult<std::string> index() override;
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override;
  void let_go() override { held_.reset(); }

 private:
  // The file at `name` below the folder.
  cli::IoResult<std::string> read_inside(const std::string& name);

  Path folder_;
  FileSystem& fs_;
  std::unique_ptr<HeldFolder> held_;
};

// A registry served over HTTP or HTTPS under a base URL. Each call is one GET with a new client.
class HttpsRegistry final : public Registry {
 public:
  // The options are the tool's own unless a test supplies its certificates or environment.
  explicit HttpsRegistry(std::string base, http::ClientOptions options = {})
      : base_(std::move(base)), options_(std::move(options)) {}
  cli::IoResult<std::string> index() override;
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override;

  // Holds nothing: each call is a request of its own.
  void let_go() override {}

  // The body at "<base>/<path>"; nothing is trimmed, so a base ending in "/" gives "//".
  cli::IoResult<std::string> get(std::string_view path) const;

 private:
  std::string base_;
  http::ClientOptions options_;
};

// Which registry add uses, chosen from its --registry value.
struct RegistrySource {
  struct Embedded {
    friend bool operator==(const Embedded&, const Embedded&) = default;
  };
  struct Local {
    Path folder;
    friend bool operator==(const Local&, const Local&) = default;
  };
  struct Https {
    std::string base;
    friend bool operator==(const Https&, const Https&) = default;
  };

  std::variant<Embedded, Local, Https> value;
  friend bool operator==(const RegistrySource&, const RegistrySource&) = default;
};

// Opens the registry a source names. A port of its own so that tests can hand add any registry,
// a remote one included, without a network.
class RegistryOpener {
 public:
  virtual ~RegistryOpener() = default;
  virtual std::unique_ptr<Registry> open(const RegistrySource& source) = 0;
};

// The tool's own: the built-in registry, a folder read through the FileSystem port (borrowed),
// or a base URL. Opening touches nothing; the registry's calls do.
class OsRegistryOpener final : public RegistryOpener {
 public:
  explicit OsRegistryOpener(FileSystem& fs) : fs_(fs) {}
  std::unique_ptr<Registry> open(const RegistrySource& source) override;

 private:
  FileSystem& fs_;
};

}  // namespace ports
