// Runs each command line many times, interleaved with the baseline, pinned to one core, and prints
// for each the median wall time, its ratio to the baseline's median in the same run, and the
// largest peak resident memory seen.
//
//   bench [--runs N] [--cpu K] [--dir D] -- NAME COMMAND... -- NAME COMMAND... ...
//
// The first command is the baseline. Children are started with posix_spawn rather than fork:
// a forked child that then calls exec keeps the parent's resident high-water mark in its
// ru_maxrss, which would count this program's memory as the child's.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> millis;
  long peak_kib = 0;
  int failures = 0;
};

struct Sample {
  double millis;
  long peak_kib;
  bool ok;
};

Sample run_once(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {0, 0, false};
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  const double millis = std::chrono::duration<double, std::milli>(end - start).count();
  return {millis, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench [--runs N] [--cpu K] [--dir D] -- NAME COMMAND... [-- NAME COMMAND...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 200;
  int cpu = -1;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (i + 1 >= argc) return usage();
    if (!std::strcmp(argv[i], "--runs")) {
      runs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--cpu")) {
      cpu = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--dir")) {
      if (chdir(argv[++i]) != 0) return usage();
    } else {
      return usage();
    }
  }
  std::vector<Command> commands;
  for (; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--")) {
      commands.emplace_back();
    } else if (commands.back().name.empty()) {
      commands.back().name = argv[i];
    } else {
      commands.back().argv.push_back(argv[i]);
    }
  }
  if (commands.empty() || runs < 1) return usage();
  for (const Command& c : commands) {
    if (c.argv.empty()) return usage();
  }
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
  }
  // One warm-up round so that every binary and file is in the page cache.
  for (Command& c : commands) run_once(c.argv);
  for (int r = 0; r < runs; ++r) {
    for (Command& c : commands) {
      const Sample s = run_once(c.argv);
      if (!s.ok) ++c.failures;
      c.millis.push_back(s.millis);
      c.peak_kib = std::max(c.peak_kib, s.peak_kib);
    }
  }
  const double base = median(commands.front().millis);
  std::printf("%-28s %10s %8s %10s\n", "command", "median ms", "ratio", "peak MiB");
  int status = 0;
  for (const Command& c : commands) {
    const double m = median(c.millis);
    std::printf("%-28s %10.3f %7.2fx %10.1f", c.name.c_str(), m, m / base, c.peak_kib / 1024.0);
    if (c.failures) {
      std::printf("  (%d of %d runs failed)", c.failures, runs);
      status = 1;
    }
    std::printf("\n");
  }
  return status;
}
