// The reader against JSONTestSuite's parsing cases: y_ accepted, n_ rejected with a message,
// i_ either way without a crash. The files live in the repository's test data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json/value.h"

namespace json {
namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(JSON_TEST_DATA_DIR) / "jsontestsuite/test_parsing";

std::vector<fs::path> files(char first) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(kSuite)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 2 && name[0] == first && name[1] == '_') out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TestSuite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::is_directory(kSuite)) << "JSONTestSuite not found at " << kSuite; }
};

TEST_F(TestSuite, AcceptsEveryValidDocument) {
  auto list = files('y');
  ASSERT_FALSE(list.empty());
  for (const auto& p : list) {
    Result<Value> r = parse_value(bytes_of(p));
    EXPECT_TRUE(r) << p.filename() << ": " << r.error().text();
  }
}

TEST_F(TestSuite, RejectsEveryInvalidDocumentWithAPosition) {
  auto list = files('n');
  ASSERT_FALSE(list.empty());
  for (const auto& p : list) {
    Result<Value> r = parse_value(bytes_of(p));
    ASSERT_FALSE(r) << p.filename() << " was accepted";
    EXPECT_NE(r.error().text().find(" at line "), std::string::npos) << p.filename();
  }
}

TEST_F(TestSuite, HandlesEveryImplementationDefinedDocument) {
  auto list = files('i');
  ASSERT_FALSE(list.empty());
  for (const auto& p : list) {
    Result<Value> r = parse_value(bytes_of(p));
    if (!r) {
      EXPECT_NE(r.error().text().find(" at line "), std::string::npos) << p.filename();
    }
  }
}

TEST_F(TestSuite, DeepNestingIsRefusedAtTheLimit) {
  for (const char* name : {"n_structure_100000_opening_arrays.json", "n_structure_open_array_object.json"}) {
    Result<Value> r = parse_value(bytes_of(kSuite / name));
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().message, "recursion limit exceeded") << name;
  }
}

}  // namespace
}  // namespace json
