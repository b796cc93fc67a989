#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/ports/registry.h"

namespace fakes {

// A registry in memory, standing in for any of the real ones (a remote one included): its index
// and files are set up by the test, each can be made to fail, and every request is recorded.
class MemoryRegistry final : public ports::Registry {
 public:
  void set_index(std::string bytes) { index_ = std::move(bytes); }
  // A file not added fails as a remote registry's missing file does: "http status: 404".
  void add_file(const std::string& component, const std::string& file, std::string bytes);
  // Every later request for it fails with the error.
  void fail_index(cli::IoError error) { index_failure_ = std::move(error); }
  void fail_file(const std::string& component, const std::string& file, cli::IoError error);

  // The requests in order, as paths below the registry's root ("registry.json",
  // "components/<component>/<file>").
  const std::vector<std::string>& requests() const { return requests_; }
  // For each let_go, in order, how many requests came before it.
  const std::vector<std::size_t>& let_go_points() const { return let_go_points_; }

  cli::IoResult<std::string> index() override;
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override;
  // Holds nothing; only noted.
  void let_go() override;

 private:
  std::string index_;
  std::optional<cli::IoError> index_failure_;
  std::map<std::string, std::string> files_;  // by path below the root
  std::map<std::string, cli::IoError> file_failures_;
  std::vector<std::string> requests_;
  std::vector<std::size_t> let_go_points_;
};

// Opens the one registry it was given, whatever the source, and records the sources.
class RecordingOpener final : public ports::RegistryOpener {
 public:
  explicit RecordingOpener(ports::Registry& registry) : registry_(registry) {}
  const std::vector<ports::RegistrySource>& opened() const { return opened_; }
  std::unique_ptr<ports::Registry> open(const ports::RegistrySource& source) override;

 private:
  ports::Registry& registry_;
  std::vector<ports::RegistrySource> opened_;
};

}  // namespace fakes
