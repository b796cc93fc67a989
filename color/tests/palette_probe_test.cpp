// Runs the palette_probe driver and compares its whole output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The probe's whole standard output and the raw status from pclose.
struct ProbeRun {
  std::string out;
  int status;
};

// The driver path is single-quoted; arguments go to the shell as written, so callers quote each
// one. A failed popen gives empty output and status -1.
ProbeRun run_probe(const std::string& arguments) {
  const std::string command = std::string("'") + PALETTE_PROBE_PATH + "' " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  ProbeRun run;
  char buffer[4096];
  // Reads until fread returns 0, appending each chunk as read.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

TEST(PaletteProbe, PrintsOneLinePerColourText) {
  // The quoted empty argument and " Red " reach the driver intact; the padded name is accepted and
  // echoed with its spaces.
  const ProbeRun run = run_probe("'#236ce1' 'no such' '' ' Red '");
  EXPECT_EQ(run.out,
            "#236ce1\t#eff8ff,#cbe5ff,#9bcaff,#7ab3ff,#5594fd,#236ce1,#1150b2,#002c7d,#001352,#000532\t"
            "#121922,#0e2140,#022968,#033a8c,#1452b5,#236ce1,#5291f9,#7cb5ff,#a6d6ff,#c8edff\n"
            "no such\tERR\n"
            "\tERR\n"
            " Red \t#fff5f0,#ffe6da,#ffb6a2,#ff917c,#ff6451,#ff0000,#ce0000,#950000,#670000,#460000\t"
            "#241310,#450d08,#6f0000,#980000,#ca0000,#ff0000,#ff5847,#ff8571,#ffae9a,#ffccbc\n");
  // The raw status must report a normal exit before its code is read.
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// No colour texts give no lines; a raw status of 0 is a normal exit with code 0.
TEST(PaletteProbe, NoArgumentsPrintNothing) {
  const ProbeRun run = run_probe("");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
