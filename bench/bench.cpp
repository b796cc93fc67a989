// Runs each command line many times, interleaved with the baseline, pinned to one core, and prints
// for each the median wall time with its quartiles, the median's ratio to the baseline's median in
// the same run, and the largest peak resident memory seen.
//
//   bench [--runs N] [--cpu K|auto] -- NAME COMMAND... -- NAME COMMAND... ...
//
// The first command is the baseline. --cpu auto (the default) picks the core that was idle the
// most over half a second, which matters on a machine shared with other work.
//
// Peak memory: a child's ru_maxrss counts the resident set of the process it was started from as
// well as its own. A forked child inherits the parent's high-water mark through exec; a child of
// posix_spawn shares the parent's memory until exec, and the kernel credits that memory's
// resident set to the child at exec too. So every figure is an upper bound of the child's own
// peak, exact where it exceeds this program's resident set: this program is linked statically,
// keeps little memory and prints its own peak to compare with.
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
#include <thread>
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

// The value below which the given fraction of the sorted samples lie.
double quantile(const std::vector<double>& sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(at);
  if (below + 1 >= sorted.size()) return sorted.back();
  const double part = at - static_cast<double>(below);
  return sorted[below] * (1 - part) + sorted[below + 1] * part;
}

// Idle time of each core, from /proc/stat (idle and iowait, in clock ticks).
std::vector<long long> idle_ticks() {
  std::vector<long long> idle;
  std::FILE* stat = std::fopen("/proc/stat", "r");
  if (stat == nullptr) return idle;
  char line[512];
  while (std::fgets(line, sizeof line, stat) != nullptr) {
    // "cpu0 ...", "cpu1 ...": not the "cpu  ..." line of all cores together.
    if (std::strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9') continue;
    int cpu = 0;
    long long user, nice, system, idle_now, iowait;
    if (std::sscanf(line, "cpu%d %lld %lld %lld %lld %lld", &cpu, &user, &nice, &system, &idle_now,
                    &iowait) != 6)
      continue;
    if (cpu >= static_cast<int>(idle.size())) idle.resize(cpu + 1, -1);
    idle[cpu] = idle_now + iowait;
  }
  std::fclose(stat);
  return idle;
}

// The core this process may use that was idle the most over half a second, or -1.
int idlest_cpu() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  const std::vector<long long> before = idle_ticks();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<long long> after = idle_ticks();
  int best = -1;
  long long most = -1;
  for (size_t cpu = 0; cpu < std::min(before.size(), after.size()); ++cpu) {
    if (!CPU_ISSET(cpu, &allowed) || before[cpu] < 0 || after[cpu] < 0) continue;
    if (after[cpu] - before[cpu] > most) {
      most = after[cpu] - before[cpu];
      best = static_cast<int>(cpu);
    }
  }
  return best;
}

int usage() {
  std::fprintf(stderr, "usage: bench [--runs N] [--cpu K|auto] -- NAME COMMAND... [-- NAME COMMAND...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 200;
  int cpu = -1;
  bool auto_cpu = true;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (i + 1 >= argc) return usage();
    if (!std::strcmp(argv[i], "--runs")) {
      runs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--cpu")) {
      ++i;
      auto_cpu = !std::strcmp(argv[i], "auto");
      if (!auto_cpu) cpu = std::atoi(argv[i]);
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
  for (Command& c : commands) {
    if (c.argv.empty()) return usage();
    c.millis.reserve(runs);
  }
  if (auto_cpu) cpu = idlest_cpu();
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
      std::perror("sched_setaffinity");
      cpu = -1;
    }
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
  rusage self{};
  getrusage(RUSAGE_SELF, &self);

  for (Command& c : commands) std::sort(c.millis.begin(), c.millis.end());
  const double base = quantile(commands.front().millis, 0.5);
  std::printf("%d runs each, interleaved, on cpu %d\n", runs, cpu);
  std::printf("%-26s %10s %8s %8s %8s %9s\n", "command", "median ms", "p25", "p75", "ratio", "peak MiB");
  int status = 0;
  for (const Command& c : commands) {
    const double m = quantile(c.millis, 0.5);
    std::printf("%-26s %10.3f %8.3f %8.3f %7.2fx %9.1f", c.name.c_str(), m, quantile(c.millis, 0.25),
                quantile(c.millis, 0.75), m / base, c.peak_kib / 1024.0);
    if (c.failures) {
      std::printf("  (%d of %d runs failed)", c.failures, runs);
      status = 1;
    }
    std::printf("\n");
  }
  std::printf("peak MiB is exact where above this program's own peak, %.1f MiB\n", self.ru_maxrss / 1024.0);
  return status;
}
