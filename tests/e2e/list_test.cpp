/*
 * Runs the list command against the built-in registry index, which is read from the repository.
 * The tests check the --json output byte for byte, and the INSTALLED column that tessaril.lock in
 * the working folder drives.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"

namespace {

// The --json output must equal this file byte for byte.
std::string built_in_index() { return e2e::source_file("registry/registry.json"); }

// The table when nothing is installed: the two registry components, with columns padded to line
// up.
constexpr const char* kNothingInstalled =
    "COMPONENT  VERSION  INSTALLED\n"
    "button     0.1.0    -\n"
    "switch     0.1.0    -\n";

class List : public e2e::TempDirTest {};

TEST_F(List, JsonPrintsTheBuiltInIndexByteForByteAnywhere) {
  const std::string index = built_in_index();
  // The size is pinned, so any edit to registry.json fails here first.
  ASSERT_EQ(index.size(), 931u);
  // Plain list fails on a folder named tessaril.lock (see below), but --json does not read the
  // lock.
  folder.write("tessaril.lock/inside", "a folder where the lock belongs does not matter");
  const e2e::Outcome o = run({.args = {"list", "--json"}});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, index);
  EXPECT_EQ(o.err, "");
}

TEST_F(List, MarksWhatTheLockNamesAsInstalled) {
  const struct {
    const char* lock;  // nullptr: no lock file
    const char* table;
  } cases[] = {
      {nullptr, kNothingInstalled},
      {"{\n  \"components\": [\n    \"button\"\n  ],\n  \"files\": {}\n}\n",
       "COMPONENT  VERSION  INSTALLED\n"
       "button     0.1.0    yes\n"
       "switch     0.1.0    -\n"},
      // Array form, a name the registry lacks, and files alone do not install anything.
      {R"([["switch", "nosuch"], {"x": "y"}])",
       "COMPONENT  VERSION  INSTALLED\n"
       "button     0.1.0    -\n"
       "switch     0.1.0    yes\n"},
      {R"({"components": [], "files": {"src/button/styles.css": "0000000000000000"}})", kNothingInstalled},
      {"{ not json", kNothingInstalled},
      {"", kNothingInstalled},
  };
  for (const auto& c : cases) {
    // Removed before each case, so the nullptr case never sees a lock left by the previous one.
    std::filesystem::remove(folder / "tessaril.lock");
    if (c.lock) folder.write("tessaril.lock", c.lock);
    const e2e::Outcome o = run({.args = {"list"}});
    EXPECT_EQ(o.status, 0) << (c.lock ? c.lock : "(none)");
    EXPECT_EQ(o.out, c.table) << (c.lock ? c.lock : "(none)");
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(List, ReadsTheLockOfTheCurrentFolderOnly) {
  // The lock is one folder up from where the run works, so nothing shows as installed: the lock is
  // not searched for upward.
  folder.write("tessaril.lock", R"({"components": ["button"]})");
  folder.write("sub/.keep", "");
  const e2e::Outcome o = run({.args = {"list"}, .dir = folder / "sub"});
  EXPECT_EQ(o.out, kNothingInstalled);
}

TEST_F(List, AFolderNamedLikeTheLockIsAnIoError) {
  folder.write("tessaril.lock/inside", "");
  const e2e::Outcome o = run({.args = {"list"}});
  // Status 4, with the operating system's message passed through.
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: Is a directory (os error 21)\n");
}

}  // namespace
