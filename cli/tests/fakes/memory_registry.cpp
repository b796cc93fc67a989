#include "fakes/memory_registry.h"

namespace fakes {
namespace {

// Joins without escaping: ("button", "button.css") gives "components/button/button.css".
std::string file_path(std::string_view component, std::string_view file) {
  return "components/" + std::string(component) + "/" + std::string(file);
}

// Lends the registry that the opener was given.
class Borrowed final : public ports::Registry {
 public:
  explicit Borrowed(ports::Registry& registry) : registry_(registry) {}
  cli::IoResult<std::string> index() override { return registry_.index(); }
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override {
    return registry_.file(component, file);
  }
  void let_go() override { registry_.let_go(); }

 private:
  ports::Registry& registry_;
};

}  // namespace

void MemoryRegistry::add_file(const std::string& component, const std::string& file, std::string bytes) {
  files_[file_path(component, file)] = std::move(bytes);
}

void MemoryRegistry::fail_file(const std::string& component, const std::string& file, cli::IoError error) {
  file_failures_.insert_or_assign(file_path(component, file), std::move(error));
}

cli::IoResult<std::string> MemoryRegistry::index() {
  requests_.push_back("registry.json");
  if (index_failure_) return cli::fail(*index_failure_);
  return index_;
}

// The scripted failure is checked before the stored bytes, so a file made to fail fails even when
// it was added.
cli::IoResult<std::string> MemoryRegistry::file(std::string_view component, std::string_view file) {
  const std::string path = file_path(component, file);
  requests_.push_back(path);
  if (const auto failure = file_failures_.find(path); failure != file_failures_.end())
    return cli::fail(failure->second);
  const auto found = files_.find(path);
  if (found == files_.end()) return cli::fail(cli::IoError::other("http status: 404"));
  return found->second;
}

// Notes how many requests came before this call: two requests then let_go records 2.
void MemoryRegistry::let_go() { let_go_points_.push_back(requests_.size()); }

std::unique_ptr<ports::Registry> RecordingOpener::open(const ports::RegistrySource& source) {
  opened_.push_back(source);
  return std::make_unique<Borrowed>(registry_);
}

}  // namespace fakes
