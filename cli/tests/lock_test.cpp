/*
 * Tests the lock record in several layers. It covers read_record's exact acceptance and error
 * messages, the lenient Lock::parse that falls back to the empty lock, fnv1a_hex, and the fixed
 * layout of to_bytes. It then checks how Keys::place turns any spelling of a path into one key and
 * one place to read and write, how read_to_update merges spellings of one file, and how classify
 * compares a file with its recorded hash. MemoryFs serves most cases, while LockKeyOnDisk uses
 * real folders and symlinks so that links actually resolve.
 */
#include "cli/lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/memory_fs.h"
#include "fakes/temp_dir.h"
#include "record_dump.h"

namespace lock {
namespace {

using namespace std::string_literals;

// The exact bytes to_bytes gives for an empty lock: two-space indent and a trailing newline.
const std::string kEmptyLockText = "{\n  \"components\": [],\n  \"files\": {}\n}\n";
// As the cases show, a successful read renders as OK plus compact JSON, and a failed one as ERR
// plus the reader's message.
const std::string kEmptyDump = R"(OK {"components":[],"files":{}})";

struct Case {
  std::string input;
  std::string expected;
};

// A lock reads either as an object whose components and files are optional, or as an array holding
// them in that order. Unknown fields are skipped, and components come back sorted with duplicates
// removed. A repeated key inside files keeps the last value, but a repeated field name is an
// error. The column marks where reading stopped: the second "components" ends at column 29.
TEST(LockRecord, ReadsLikeTheReference) {
  const Case cases[] = {
      {kEmptyLockText, kEmptyDump},
      {"{\n  \"components\": [\n    \"button\",\n    \"switch\"\n  ],\n  \"files\": {\n"
       "    \"src/styles/tessaril/button/styles.css\": \"af63dc4c8601ec8c\"\n  }\n}\n",
       R"(OK {"components":["button","switch"],"files":{"src/styles/tessaril/button/styles.css":"af63dc4c8601ec8c"}})"},
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {"null", "ERR invalid type: null, expected struct Lock at line 1 column 4"},
      {"{}", kEmptyDump},
      {R"({"other":[1,2]})", kEmptyDump},
      {R"({"components":["button","button","alpha"]})", R"(OK {"components":["alpha","button"],"files":{}})"},
      {R"({"components":[],"components":[]})", "ERR duplicate field `components` at line 1 column 29"},
      {R"({"components":["a"],"files":{"p":1}})",
       "ERR invalid type: integer `1`, expected a string at line 1 column 34"},
      {R"({"files":{"p":"1","p":"2"}})", R"(OK {"components":[],"files":{"p":"2"}})"},
      {"{}\n\n", kEmptyDump},
      {"{} x", "ERR trailing characters at line 1 column 4"},
      {R"([["b"],{"p":"h"}])", R"(OK {"components":["b"],"files":{"p":"h"}})"},
      {R"([["b"]])", R"(OK {"components":["b"],"files":{}})"},
      {"[]", kEmptyDump},
      {"[[],{},1]", "ERR trailing characters at line 1 column 8"},
      {R"({"components":null})", "ERR invalid type: null, expected a sequence at line 1 column 18"},
      {R"({"components":"button"})",
       "ERR invalid type: string \"button\", expected a sequence at line 1 column 22"},
      {"{\"components\":[\"\xFF\"]}", "ERR invalid unicode code point at line 1 column 18"},
      {"true", "ERR invalid type: boolean `true`, expected struct Lock at line 1 column 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(record_dump::outcome(read_record(c.input)), c.expected) << c.input;
}

// parse never fails: every input here that does not read gives Lock{}, including some that
// read_record rejects.
TEST(LockParse, AnythingUnreadableIsTheEmptyLock) {
  for (std::string text : {"", "null", "{} x", R"({"components":[],"components":["a"]})",
                           R"({"components":["a"],"files":{"p":1}})", "[[],{},1]", "\xEF\xBB\xBF{}"}) {
    EXPECT_EQ(Lock::parse(text), Lock{}) << text;
  }
  Lock expected;
  expected.components = {"a", "b"};
  expected.files = {{"p", "h"}};
  // The unknown field x is ignored, and the duplicate b collapses into the set.
  EXPECT_EQ(Lock::parse(R"({"files":{"p":"h"},"components":["b","a","b"],"x":null})"), expected);
}

// fnv1a_hex gives the 64-bit FNV-1a hash as 16 lowercase hex digits, so the empty string yields
// the offset basis.
TEST(Fnv1aHex, PublishedVectors) {
  EXPECT_EQ(fnv1a_hex(""), "cbf29ce484222325");
  EXPECT_EQ(fnv1a_hex("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(fnv1a_hex("foobar"), "85944171f73967e8");
  // Bytes above 0x7F count unsigned; leading zeros are kept.
  EXPECT_EQ(fnv1a_hex("\xFF"), "af64724c8602eb6e");
  EXPECT_EQ(fnv1a_hex(std::string(1, '\0')), "af63bd4c8601b7df");
  EXPECT_EQ(fnv1a_hex("10"), "07f89207b4ba08a4");
}

TEST(LockToBytes, EmptyLockIsFourLines) {
  EXPECT_EQ(Lock{}.to_bytes(), kEmptyLockText);
  // The 38 bytes are the four lines' 2 + 20 + 14 + 2.
  EXPECT_EQ(kEmptyLockText.size(), 38u);
}

// Components and file keys come out in byte order whatever order they were recorded in. record
// stores fnv1a_hex of the content, and a second record for the same path replaces the first, so
// button's file ends up holding the hash of "a".
TEST(LockToBytes, ExactLayoutInByteOrder) {
  Lock lock;
  lock.record_component("switch");
  lock.record_component("button");
  lock.record_component("button");
  lock.record("src/styles/tessaril/switch/styles.css", "foobar");
  lock.record("src/styles/tessaril/button/styles.css", "x");
  lock.record("src/styles/tessaril/button/styles.css", "a");
  EXPECT_EQ(lock.to_bytes(),
            "{\n"
            "  \"components\": [\n"
            "    \"button\",\n"
            "    \"switch\"\n"
            "  ],\n"
            "  \"files\": {\n"
            "    \"src/styles/tessaril/button/styles.css\": \"af63dc4c8601ec8c\",\n"
            "    \"src/styles/tessaril/switch/styles.css\": \"85944171f73967e8\"\n"
            "  }\n"
            "}\n");
}

// An empty collection stays on its line as [] or {}, while a filled one spreads over several
// lines. Recording empty content stores the hash of the empty string.
TEST(LockToBytes, OneCollectionEmpty) {
  Lock lock;
  lock.record_component("b");
  EXPECT_EQ(lock.to_bytes(), "{\n  \"components\": [\n    \"b\"\n  ],\n  \"files\": {}\n}\n");
  Lock files_only;
  files_only.record("p", "");
  EXPECT_EQ(files_only.to_bytes(),
            "{\n  \"components\": [],\n  \"files\": {\n    \"p\": \"cbf29ce484222325\"\n  }\n}\n");
}

// Escaping must round-trip: quotes and backslashes gain a backslash, the raw escape byte never
// appears in the output, and both readers give back an equal lock.
TEST(LockToBytes, EscapesAndReadsBack) {
  Lock lock;
  const std::string awkward[] = {
      "say \"hi\"",
      "C:\\dir\\",
      "nul\0tab\tnl\ncr\rbs\bff\fesc\x1b"s,
      "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xAE",
      "",
      "\x7F",
  };
  for (const std::string& text : awkward) {
    lock.record_component(text);
    lock.record(text, text);
    // files takes any string as a hash, so the awkward text is also tried as a value.
    lock.files.insert_or_assign("hash " + text, text);
  }
  const std::string bytes = lock.to_bytes();
  EXPECT_NE(bytes.find(R"("say \"hi\"")"), std::string::npos);
  EXPECT_NE(bytes.find(R"("C:\\dir\\")"), std::string::npos);
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
  auto read = read_record(bytes);
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(*read, lock);
  EXPECT_EQ(Lock::parse(bytes), lock);
}

const ports::Path kLockPath = "/p/tessaril.lock";

// Both readers, the one that reads for updating with the project's keys.
cli::Result<Lock> read_leniently(ports::FileSystem& fs, const ports::Path& path) {
  return Lock::read(fs, path);
}
cli::Result<Lock> read_to_update(ports::FileSystem& fs, const ports::Path& path) {
  // The project folder is the lock's parent, here /p.
  Keys keys(fs, path.parent_path());
  return Lock::read_to_update(fs, path, keys);
}

// A missing lock is the empty lock, not an error, for both readers. A directory at the path gives
// an Io error carrying EISDIR.
TEST(LockRead, MissingIsTheEmptyLockAndUnreadableIsIoForBothReaders) {
  for (auto read : {&read_leniently, &read_to_update}) {
    fakes::MemoryFs fs("/p");
    auto missing = read(fs, kLockPath);
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, Lock{});
    fs.add_dir(kLockPath);
    auto unreadable = read(fs, kLockPath);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), cli::CliError::io(cli::IoError::from_errno(EISDIR)));
  }
}

TEST(LockRead, ParsesTheFile) {
  fakes::MemoryFs fs("/p");
  fs.add_file(kLockPath, R"({"components":["button"]})");
  auto lock = Lock::read(fs, kLockPath);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->components, (std::set<std::string, std::less<>>{"button"}));
}

// place gives every spelling one key. Inside the project the key is relative to it, with dot
// parts, repeated slashes and a trailing slash dropped. Containment is judged by whole path
// components, so /application is not inside /app.
TEST(LockKey, EverySpellingOfAFileIsOneKey) {
  const struct {
    const char* path;
    const char* project;
    const char* key;
  } cases[] = {
      {"src/styles/tessaril/button/styles.css", "/app", "src/styles/tessaril/button/styles.css"},
      {"./src/styles/tessaril/button/styles.css", "/app", "src/styles/tessaril/button/styles.css"},
      {"src/styles//tessaril/./button/styles.css", "/app", "src/styles/tessaril/button/styles.css"},
      {"src/styles/tessaril/button/styles.css/", "/app", "src/styles/tessaril/button/styles.css"},
      {"/app/src/styles/tessaril/button/styles.css", "/app", "src/styles/tessaril/button/styles.css"},
      {"/app/./src//x.css", "/app/", "src/x.css"},
      {"//app/x.css", "/app", "x.css"},
      {"/x.css", "/", "x.css"},
      // Outside the project folder a path stays absolute; a folder named like it is another one.
      {"/other/x.css", "/app", "/other/x.css"},
      {"/application/x.css", "/app", "/application/x.css"},
      {"/app", "/app", "/app"},
      // ".." is taken where it leads (links: see LockKeyOnDisk).
      {"styles/../x.css", "/app", "x.css"},
      {"src/../src/styles/x.css", "/app", "src/styles/x.css"},
      {"../app/src/x.css", "/app", "src/x.css"},
      // Given relative, a path outside the project keeps a relative key.
      {"../shared/./x.css", "/app", "../shared/x.css"},
      {"../../x.css", "/app/src", "../../x.css"},
      {"src/../../app/../shared/x.css", "/app", "../shared/x.css"},
      // As text: bytes that are not UTF-8 become U+FFFD.
      {"bad\xFFname.css", "/app", "bad\xEF\xBF\xBDname.css"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/app");
    fs.add_dir("/app/src/styles");
    Keys keys(fs, c.project);
    EXPECT_EQ(keys.place(c.path).key, c.key) << c.path << " in " << c.project;
  }
}

// at is the path to read and write, and key is the lock key. A ".." after a folder that does not
// exist yet is resolved as text, since there is no link to follow. Before that point the path goes
// to the system as given. For example, nothere is missing in src/nothere/../styles/x.css, so at
// becomes src/styles/x.css.
TEST(LockPlace, ADotDotAfterAFolderNotMadeYetIsTakenAsItWillBeOnceMade) {
  const struct {
    const char* path;
    const char* at;  // where reading and writing go
    const char* key;
  } cases[] = {
      // No ".." among the parts not made yet: the path as given.
      {"src/styles/x.css", "src/styles/x.css", "src/styles/x.css"},
      {"src/new/deeper/x.css", "src/new/deeper/x.css", "src/new/deeper/x.css"},
      {"src/styles/../styles/x.css", "src/styles/../styles/x.css", "src/styles/x.css"},
      {"/app/src/styles/x.css", "/app/src/styles/x.css", "src/styles/x.css"},
      // After them, ".." cancels what is not made yet; into what exists it stays for the system.
      {"src/nothere/../styles/x.css", "src/styles/x.css", "src/styles/x.css"},
      {"src/a/b/../../styles/x.css", "src/styles/x.css", "src/styles/x.css"},
      {"src/nothere/../new/x.css", "src/new/x.css", "src/new/x.css"},
      {"src/nothere/../x.css", "src/x.css", "src/x.css"},
      {"src/nothere/../../x.css", "src/../x.css", "x.css"},
      {"nothere/../src/styles/x.css", "src/styles/x.css", "src/styles/x.css"},
      {"/app/src/nothere/../styles/x.css", "/app/src/styles/x.css", "src/styles/x.css"},
      {"../shared/new/../x.css", "../shared/x.css", "../shared/x.css"},
      {"./../app/src/nothere/../x.css", "./../app/src/x.css", "src/x.css"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/app");
    fs.add_dir("/app/src/styles");
    Keys keys(fs, "/app");
    const Place place = keys.place(c.path);
    EXPECT_EQ(place.at, ports::Path(c.at)) << c.path;
    EXPECT_EQ(place.key, c.key) << c.path;
  }
}

// A file outside the project has its key in the form given and other_key in the other form,
// relative versus absolute, so a lock written either way finds it. Seen from /repo/app, /elsewhere
// is ../../elsewhere. Inside the project other_key is empty.
TEST(LockPlace, OutsideTheProjectAFileHasARelativeAndAnAbsoluteKey) {
  fakes::MemoryFs fs("/repo/app");
  fs.add_dir("/repo/shared/styles");
  const struct {
    const char* path;
    const char* key;
    const char* other_key;
  } cases[] = {
      {"../shared/styles/x.css", "../shared/styles/x.css", "/repo/shared/styles/x.css"},
      {"../app/../shared/./styles/x.css", "../shared/styles/x.css", "/repo/shared/styles/x.css"},
      {"/repo/shared/styles/x.css", "/repo/shared/styles/x.css", "../shared/styles/x.css"},
      {"/repo/app/../shared/styles/x.css", "/repo/shared/styles/x.css", "../shared/styles/x.css"},
      {"/elsewhere/x.css", "/elsewhere/x.css", "../../elsewhere/x.css"},
      // Inside the project there is one form.
      {"src/x.css", "src/x.css", ""},
      {"/repo/app/src/x.css", "src/x.css", ""},
  };
  for (const auto& c : cases) {
    Keys keys(fs, "/repo/app");
    const Place place = keys.place(c.path);
    EXPECT_EQ(place.key, c.key) << c.path;
    EXPECT_EQ(place.other_key, c.other_key) << c.path;
  }
}

// The project in a temporary folder, reached also through a link to it, with a link inside it
// to a folder inside it and one to a folder outside it.
class LockKeyOnDisk : public testing::Test {
 protected:
  // styles links to a folder inside the project, shared links to one outside it, and
  // linked/project points at the project itself, so the keys must follow where a path really
  // leads.
  void SetUp() override {
    project.write("src/styles/a.css", "a");
    outside.write("shared/b.css", "b");
    std::filesystem::create_directory_symlink(project.path(), linked / "project");
    std::filesystem::create_directory_symlink(project / "src/styles", project / "styles");
    std::filesystem::create_directory_symlink(outside / "shared", project / "shared");
  }

  fakes::TempDir project, outside, linked;
  ports::OsFs fs;
};

TEST_F(LockKeyOnDisk, AFileHasTheKeyOfWhereItReallyIs) {
  // canonical resolves any links in the temporary folder's own path, so the expected keys name the
  // real location.
  const std::string elsewhere = std::filesystem::canonical(outside.path()).string();
  // From the project's real folder to the one outside it.
  const std::string up = std::filesystem::canonical(outside.path())
                             .lexically_relative(std::filesystem::canonical(project.path()));
  const std::string via_link = (linked / "project").string();
  const std::string name = project.path().filename().string();
  const struct {
    std::string path;
    std::string key;
  } cases[] = {
      {"src/styles/a.css", "src/styles/a.css"},
      {"styles/a.css", "src/styles/a.css"},
      {"styles/../styles/a.css", "src/styles/a.css"},  // the link's parent, then back
      {"src/styles/../styles/a.css", "src/styles/a.css"},
      {"../" + name + "/src/styles/a.css", "src/styles/a.css"},
      {via_link + "/src/styles/a.css", "src/styles/a.css"},
      {via_link + "/styles/a.css", "src/styles/a.css"},
      {project.path().string() + "/src/styles/a.css", "src/styles/a.css"},
      // Not made yet: counted from the nearest folder that is.
      {"styles/new/deeper/c.css", "src/styles/new/deeper/c.css"},
      {via_link + "/new/../made/c.css", "made/c.css"},
      // Outside the project through a link: where it really is, relative when given relative.
      {"shared/b.css", up + "/shared/b.css"},
      {"shared/new/b.css", up + "/shared/new/b.css"},
      {project.path().string() + "/shared/b.css", elsewhere + "/shared/b.css"},
      {elsewhere + "/shared/new/../b.css", elsewhere + "/shared/b.css"},
  };
  // A single Keys serves every case. The project is given by its temporary path, which may differ
  // from its canonical form.
  Keys keys(fs, project.path());
  for (const auto& c : cases) EXPECT_EQ(keys.place(c.path).key, c.key) << c.path;
}

// read_to_update passes every file key through place and merges the keys that land on one. A key
// already in normal form wins; otherwise the first in byte order wins. For x.css, both spellings
// become src/styles/x.css, and src/x/../styles/x.css sorts before styles/... ('r' < 't'), so
// 5555555555555555 stays.
TEST_F(LockKeyOnDisk, SpellingsOfOneFileInALockMergeAndTheNormalFormWins) {
  const std::string via_link = (linked / "project").string();
  Lock written;
  written.record_component("a");
  written.files = {{via_link + "/src/styles/a.css", "1111111111111111"},
                   {"src/styles/a.css", "2222222222222222"},
                   {"styles/a.css", "3333333333333333"},
                   {"styles/../styles/x.css", "4444444444444444"},
                   {"src/x/../styles/x.css", "5555555555555555"}};
  project.write("tessaril.lock", written.to_bytes());
  Keys keys(fs, project.path());
  auto lock = Lock::read_to_update(fs, project / "tessaril.lock", keys);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->components, written.components);
  // Among spellings none of which is normal, the first in byte order.
  EXPECT_EQ(lock->files,
            (std::map<std::string, std::string, std::less<>>{{"src/styles/a.css", "2222222222222222"},
                                                             {"src/styles/x.css", "5555555555555555"}}));
}

// A key holding a NUL stays its own entry and names no file. classify therefore finds no entry for
// the real file, which exists with other bytes' worth of tracking, and reports Modified.
TEST_F(LockKeyOnDisk, AKeyHoldingANulNamesNoFile) {
  // Cut at its NUL, the key would name src/styles/a.css, whose bytes its hash matches.
  const std::string cut = "src/styles\0/a.css"s;
  project.write("tessaril.lock", "{\"files\": {\"src/styles\\u0000/a.css\": \"" + fnv1a_hex("a") + "\"}}");
  Keys keys(fs, project.path());
  auto lock = Lock::read_to_update(fs, project / "tessaril.lock", keys);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->files, (std::map<std::string, std::string, std::less<>>{{cut, fnv1a_hex("a")}}));
  auto state = lock->classify(fs, keys, project / "src/styles/a.css");
  ASSERT_TRUE(state);
  EXPECT_EQ(*state, FileState::Modified);

  // Beside the entry of the file itself, both stay as they are.
  lock->record(keys.place(project / "src/styles/a.css"), "a");
  project.write("tessaril.lock", lock->to_bytes());
  auto again = Lock::read_to_update(fs, project / "tessaril.lock", keys);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->files, (std::map<std::string, std::string, std::less<>>{
                              {cut, fnv1a_hex("a")}, {"src/styles/a.css", fnv1a_hex("a")}}));
}

// Before any write, a key outside the project keeps the form it was written in. A relative and an
// absolute spelling of the same file merge to the first in byte order, since '.' sorts before '/'.
// Either form then finds the entry, and record replaces it with one entry keyed in the form the
// run used.
TEST(LockReadToUpdate, EarlierFormsOfAKeyOutsideTheProjectAreOneFile) {
  const std::string relative = "../shared/x.css", absolute = "/repo/shared/x.css";
  const struct {
    std::map<std::string, std::string, std::less<>> written;  // as an earlier release wrote it
    std::map<std::string, std::string, std::less<>> read;
  } cases[] = {
      // Each form as it stands, as long as the run does not write the file.
      {{{relative, "1111111111111111"}}, {{relative, "1111111111111111"}}},
      {{{absolute, "2222222222222222"}}, {{absolute, "2222222222222222"}}},
      {{{"/repo/app/../shared//x.css", "2222222222222222"}}, {{absolute, "2222222222222222"}}},
      // Both forms, each as written: one entry, the first in byte order.
      {{{relative, "1111111111111111"}, {absolute, "2222222222222222"}}, {{relative, "1111111111111111"}}},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/repo/app");
    fs.add_file("/repo/shared/x.css", "x");
    Lock written;
    written.files = c.written;
    fs.add_file("/repo/app/tessaril.lock", written.to_bytes());
    Keys keys(fs, "/repo/app");
    auto lock = Lock::read_to_update(fs, "/repo/app/tessaril.lock", keys);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->files, c.read) << written.to_bytes();

    // Either form finds the entry, and recording the file keeps one entry, in the run's form.
    for (const std::string& dest : {relative, absolute}) {
      Lock run = *lock;
      // The single entry is given the hash of the file's content "x", so classify sees the file as
      // Unchanged.
      run.files.begin()->second = fnv1a_hex("x");
      auto state = run.classify(fs, keys, dest);
      ASSERT_TRUE(state);
      EXPECT_EQ(*state, FileState::Unchanged) << dest;
      run.record(keys.place(dest), "y");
      EXPECT_EQ(run.files, (std::map<std::string, std::string, std::less<>>{{dest, fnv1a_hex("y")}})) << dest;
    }
  }
}

TEST(LockReadToUpdate, ADocumentThatDoesNotReadIsAConfigurationErrorWithTheReadersReason) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"<<<<<<< HEAD\n{}\n=======\n{}\n>>>>>>> b\n", "expected value at line 1 column 1"},
      {"{\"components\": [\"a\"],\n \"files\": {\"p\": 1}}",
       "invalid type: integer `1`, expected a string at line 2 column 17"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"null x", "invalid type: null, expected struct Lock at line 1 column 4"},
      {"[null]", "invalid type: null, expected a sequence at line 1 column 5"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/p");
    fs.add_file(kLockPath, c.text);
    auto lock = read_to_update(fs, kLockPath);
    ASSERT_FALSE(lock) << c.text;
    EXPECT_EQ(lock.error(),
              cli::CliError::config_invalid("tessaril.lock is not a valid lock file: " + c.reason +
                                            "; mend it or remove it, then run again"));
    // Lenient reading still sees no component.
    EXPECT_EQ(*Lock::read(fs, kLockPath), Lock{}) << c.text;
  }
}

// Empty or blank text, null, {} and [] all count as a lock without entries here, even though
// read_record rejects the empty text and null.
TEST(LockReadToUpdate, ALockThatHoldsNoEntryIsTheEmptyLock) {
  for (const char* text : {"", "\n", "null", " null\r\n", "{}", "{}\n", "[]"}) {
    fakes::MemoryFs fs("/p");
    fs.add_file(kLockPath, text);
    auto lock = read_to_update(fs, kLockPath);
    ASSERT_TRUE(lock) << text << ": " << lock.error().display();
    EXPECT_EQ(*lock, Lock{}) << text;
  }
}

// ./a.css and /p/b//c.css become project-relative keys, the trailing slash of d.css/ is dropped,
// and a key outside /p stays absolute. Three spellings meet at s/f.css, and the one already
// written that way, 6666666666666666, wins.
TEST(LockReadToUpdate, KeysTakeTheirOneForm) {
  fakes::MemoryFs fs("/p");
  fs.add_file(kLockPath, R"({"components": ["button"], "files": {
    "./a.css": "1111111111111111",
    "/p/b//c.css": "2222222222222222",
    "d.css/": "3333333333333333",
    "/elsewhere/e.css": "4444444444444444",
    "s//f.css": "5555555555555555",
    "s/f.css": "6666666666666666",
    "./s/f.css": "7777777777777777"}})");
  auto lock = read_to_update(fs, kLockPath);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->components, (std::set<std::string, std::less<>>{"button"}));
  // Where spellings meet, the one already in its form wins.
  EXPECT_EQ(lock->files,
            (std::map<std::string, std::string, std::less<>>{{"/elsewhere/e.css", "4444444444444444"},
                                                             {"a.css", "1111111111111111"},
                                                             {"b/c.css", "2222222222222222"},
                                                             {"d.css", "3333333333333333"},
                                                             {"s/f.css", "6666666666666666"}}));
}

// classify hashes the file and compares the result with the recorded text. A match is Unchanged
// and a difference is Modified. A missing file is Absent whether or not it was recorded. A file
// without an entry counts as Modified. The comparison is exact, so an uppercase hash never
// matches.
TEST(LockClassify, ComparesTheFileWithItsRecordedHash) {
  fakes::MemoryFs fs("/p");
  Lock lock;
  lock.record("/p/same.css", "body {}");
  lock.record("/p/edited.css", "body {}");
  lock.record("/p/gone.css", "body {}");
  lock.files.insert_or_assign("/p/upper.css", "AF63DC4C8601EC8C");
  fs.add_file("/p/same.css", "body {}");
  fs.add_file("/p/edited.css", "body { color: red }");
  fs.add_file("/p/untracked.css", "body {}");
  fs.add_file("/p/upper.css", "a");
  fs.add_file("/p/empty.css", "");
  lock.files.insert_or_assign("/p/empty.css", "cbf29ce484222325");
  const struct {
    const char* path;
    FileState expected;
  } cases[] = {
      {"/p/same.css", FileState::Unchanged}, {"/p/edited.css", FileState::Modified},
      {"/p/gone.css", FileState::Absent},    {"/p/untracked.css", FileState::Modified},
      {"/p/upper.css", FileState::Modified}, {"/p/empty.css", FileState::Unchanged},
      {"/p/nothing.css", FileState::Absent},
  };
  for (const auto& c : cases) {
    // A project at /elsewhere puts every /p path outside it, so the keys stay absolute, matching
    // how they were recorded.
    Keys keys(fs, "/elsewhere");
    auto state = lock.classify(fs, keys, c.path);
    ASSERT_TRUE(state) << c.path;
    EXPECT_EQ(*state, c.expected) << c.path;
  }
}

// The key is the path's text with bytes that are not UTF-8 replaced by U+FFFD, so a path with a
// stray byte finds the entry recorded under the replaced form.
TEST(LockClassify, KeyIsThePathAsLossyText) {
  fakes::MemoryFs fs("/p");
  const ports::Path odd = "/p/bad\xFFname.css";
  fs.add_file(odd, "x");
  Lock lock;
  lock.record("/p/bad\xEF\xBF\xBDname.css", "x");
  Keys keys(fs, "/elsewhere");
  auto state = lock.classify(fs, keys, odd);
  ASSERT_TRUE(state);
  EXPECT_EQ(*state, FileState::Unchanged);
}

// Every spelling of the file resolves to the normal key it was recorded under.
TEST(LockClassify, LooksTheFileUpByItsKey) {
  fakes::MemoryFs fs("/p");
  fs.add_file("/p/src/a.css", "a");
  Lock lock;
  lock.record("src/a.css", "a");
  for (const char* spelling : {"src/a.css", "./src//a.css", "/p/src/a.css", "src/./a.css"}) {
    Keys keys(fs, "/p");
    auto state = lock.classify(fs, keys, spelling);
    ASSERT_TRUE(state) << spelling;
    EXPECT_EQ(*state, FileState::Unchanged) << spelling;
  }
}

// When the incoming bytes are passed, a file with no entry that already holds exactly those bytes
// is Unchanged. A recorded file is still judged by its entry, so edited.css stays Modified.
TEST(LockClassify, AFileHoldingTheIncomingBytesIsTheToolsCopy) {
  fakes::MemoryFs fs("/p");
  fs.add_file("/p/untracked.css", "body {}");
  fs.add_file("/p/edited.css", "body { color: red }");
  Lock lock;
  lock.record("edited.css", "body {}");
  const struct {
    const char* path;
    FileState expected;
  } cases[] = {
      {"/p/untracked.css", FileState::Unchanged},
      {"/p/edited.css", FileState::Modified},
      {"/p/gone.css", FileState::Absent},
  };
  for (const auto& c : cases) {
    Keys keys(fs, "/p");
    auto state = lock.classify(fs, keys, c.path, "body {}");
    ASSERT_TRUE(state) << c.path;
    EXPECT_EQ(*state, c.expected) << c.path;
  }
}

// A directory at the destination cannot be read as a file, so classify returns an Io error instead
// of a state.
TEST(LockClassify, UnreadableDestinationIsIo) {
  fakes::MemoryFs fs("/p");
  fs.add_dir("/p/styles.css");
  Keys keys(fs, "/p");
  auto state = Lock{}.classify(fs, keys, "/p/styles.css");
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().kind(), cli::CliError::Kind::Io);
}

}  // namespace
}  // namespace lock
