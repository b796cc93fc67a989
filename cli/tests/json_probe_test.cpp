/*
 * Runs the json_probe program built beside the tests as a child process through the shell, with
 * one temporary input file per case. It checks that each kind prints exactly one OK or ERR line
 * and exits 0, 1 or 2 by the outcome. The ERR cases pin the full message, including line and
 * column.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "fakes/temp_dir.h"

namespace {

struct ProbeRun {
  std::string out;
  int status = -1;
};

// Both the program path and the file are single-quoted, and standard error is discarded, so out
// holds only the probe's stdout. status stays -1 if popen fails or the child does not exit
// normally.
ProbeRun probe(const std::string& kind, const std::string& file) {
  const std::string command = std::string("'") + JSON_PROBE_EXE + "' " + kind + " '" + file + "' 2>/dev/null";
  ProbeRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

TEST(JsonProbe, PrintsOneLineAndExitsByTheOutcome) {
  const struct {
    std::string kind;
    std::string input;
    std::string out;
    int status;
  } cases[] = {
      {"config", R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{},["0.1.0"]])", "OK\n", 0},
      {"config", "{}", "ERR missing field `version` at line 1 column 2\n", 1},
      {"registry", R"(["0.1.0",{}])", "OK\n", 0},
      {"registry", R"(["0.1.0"])",
       "ERR invalid length 1, expected struct RegistryIndex with 2 elements at line 1 column 9\n", 1},
      {"lock", "[]", "OK\n", 0},
      {"lock", "null", "ERR invalid type: null, expected struct Lock at line 1 column 4\n", 1},
      {"tsconfig", "[null]", "OK\n", 0},
      {"tsconfig", "[]", "ERR invalid length 0, expected struct TsConfig with 1 element at line 1 column 2\n",
       1},
      {"value", "{\"a\":[1,2.5,null]}", "OK\n", 0},
      {"value", "[1,]", "ERR trailing comma at line 1 column 4\n", 1},
      {"json", "{}", "", 2},
  };
  fakes::TempDir dir;
  for (const auto& c : cases) {
    dir.write("input.json", c.input);
    const ProbeRun run = probe(c.kind, (dir / "input.json").string());
    EXPECT_EQ(run.out, c.out) << c.kind << " " << c.input;
    EXPECT_EQ(run.status, c.status) << c.kind << " " << c.input;
  }
  EXPECT_EQ(probe("config", (dir / "missing.json").string()).status, 2);
}

}  // namespace
