#pragma once
// The registry server of the remote registry tests (registry_server.py beside the tests), run
// on 127.0.0.1 for as long as the object lives, and the child processes it runs in.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// A process started by a test with its standard input and output on pipes, found through the
// search path, with the test's environment and `extra_env` ("NAME=value"). Stopped (standard
// input closed, then SIGTERM) and reaped when the object goes.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // What the child writes until `marker` appears or its output ends, waiting 20 s at most.
  std::string read_until(std::string_view marker);
  // The exit status once the child has ended by itself.
  int wait();

 private:
  pid_t pid_ = 0;
  int stdin_ = -1;
  int stdout_ = -1;
};

struct Finished {
  int status;
  std::string output;
};

// Runs a program to its end; what it writes on standard output comes back with its status.
Finished run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {});

// Serves the files below `root` over "http", or over "https" with the certificate and key that
// `tls_args` name ("--cert", path, "--key", path); see registry_server.py for what else it answers.
class RegistryServer {
 public:
  RegistryServer(const std::filesystem::path& root, const std::string& scheme,
                 std::vector<std::string> tls_args = {});
  bool running() const { return !port_.empty(); }
  // "<scheme>://127.0.0.1:<port>"
  std::string base() const { return scheme_ + "://127.0.0.1:" + port_; }

 private:
  std::string scheme_;
  std::unique_ptr<Child> child_;
  std::string port_;
};

}  // namespace fakes
