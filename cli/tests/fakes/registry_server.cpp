/*
 * Starts child processes with posix_spawnp, with standard input and output on pipes, and reads
 * their output against a deadline. RegistryServer uses this to run registry_server.py under
 * python3 and takes the port from the first line the script prints. A Child owns the pid and the
 * parent's two pipe ends. Its destructor closes both ends, then sends SIGTERM and reaps the child,
 * unless wait() has already reaped it.
 */
#include "fakes/registry_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace fakes {
namespace {

// Built from __FILE__, two folders up from this source, so the script is found where it lay at
// build time.
const std::filesystem::path kServerScript =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "registry_server.py";

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
  int in[2];
  int out[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies on standard input and
  // output lose the flag and stay open.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  // The child gets the test's whole environment, followed by the extra "NAME=value" entries.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const auto& e : extra_env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // pid_ is set back to 0 when spawning fails, so started() reports false.
  if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The parent keeps the write end of the child's input and the read end of its output; the
  // child's own ends were closed above.
  stdin_ = in[1];
  stdout_ = out[0];
}

Child::~Child() {
  ::close(stdin_);
  ::close(stdout_);
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Each poll waits only for the time left until the 20 s deadline. Reading stops on timeout, a poll
// error, end of file or a read error, and returns what was read so far. The marker may arrive with
// more text in the same chunk, which is kept.
std::string Child::read_until(std::string_view marker) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (text.find(marker) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{stdout_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// Blocks until the child ends. pid_ is cleared so the destructor sends no signal. A child ended by
// a signal gives -1.
int Child::wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
  Child child(argv, extra_env);
  if (!child.started()) return {-1, "could not start " + argv[0]};
  // The marker is not expected in the output, so reading lasts until the output ends or 20 s pass.
  std::string output = child.read_until("\x01never");
  return {child.wait(), std::move(output)};
}

RegistryServer::RegistryServer(const std::filesystem::path& root, const std::string& scheme,
                               std::vector<std::string> tls_args)
    : scheme_(scheme) {
  std::vector<std::string> argv = {"python3", kServerScript.string(), "--root", root.string()};
  argv.insert(argv.end(), tls_args.begin(), tls_args.end());
  child_ = std::make_unique<Child>(argv);
  // The first line is the port; it stays empty if the script never printed one, and running() then
  // reports false.
  port_ = child_->read_until("\n");
  if (!port_.empty() && port_.back() == '\n') port_.pop_back();
}

}  // namespace fakes
