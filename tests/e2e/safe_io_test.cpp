// What the tool reads and writes when the files around it are not what they seem: links out of
// a registry, endless or huge files, files of other users, the shell's own log, signals, and
// text that would act on the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/ports/fd.h"
#include "fakes/child_setup.h"
#include "fakes/forked.h"
#include "fakes/init_file.h"
#include "fakes/registry_server.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using fakes::kNobody;
using fakes::kRoot;
using fakes::kSomeoneElse;
using fakes::outcome_of;

// A registry of one component, chip, with one stylesheet and no package to install.
constexpr std::string_view kChipIndex =
    R"({"version": "1", "components": {"chip": {"version": "2.0.0", "styles": {"formats": {"css": ["chip.css"]}}}}})";
constexpr std::string_view kChip = ".chip { color: red; }\n";

std::string real_path_text(const fs::path& path) { return fs::canonical(path).string(); }

TEST(LocalRegistry, ReadsOnlyRegularFilesInsideItsFolder) {
  const std::string outside =
      "refusing to read 'components/chip/chip.css' from the registry: it leads "
      "outside the registry folder";
  const struct {
    const char* name;
    std::function<void(const fakes::TempDir& place)> arrange;
    const char* registry;  // the --registry value, below the place
    int status;
    std::function<std::string(const fakes::TempDir& place)> error;  // after "tessaril: "
  } cases[] = {
      {"a link to a private file",
       [](const fakes::TempDir& place) {
         fs::create_symlink(place / "private/secret.css", place / "registry/components/chip/chip.css");
       },
       "registry", 7, [&](const fakes::TempDir&) { return outside; }},
      {"a relative link out of the registry",
       [](const fakes::TempDir& place) {
         fs::create_symlink("../../../private/secret.css", place / "registry/components/chip/chip.css");
       },
       "registry", 7, [&](const fakes::TempDir&) { return outside; }},
      {"a linked component folder",
       [](const fakes::TempDir& place) {
         fs::remove(place / "registry/components/chip");
         place.write("private/chip.css", kChip);
         fs::create_directory_symlink(place / "private", place / "registry/components/chip");
       },
       "registry", 7, [&](const fakes::TempDir&) { return outside; }},
      {"a linked index",
       [](const fakes::TempDir& place) {
         place.write("registry/components/chip/chip.css", kChip);
         fs::rename(place / "registry/registry.json", place / "private/registry.json");
         fs::create_symlink(place / "private/registry.json", place / "registry/registry.json");
       },
       "registry", 7,
       [](const fakes::TempDir&) {
         return std::string(
             "refusing to read 'registry.json' from the registry: it leads outside the registry folder");
       }},
      {"a pipe",
       [](const fakes::TempDir& place) {
         ASSERT_EQ(::mkfifo((place / "registry/components/chip/chip.css").c_str(), 0644), 0);
       },
       "registry", 7,
       [](const fakes::TempDir& place) {
         return real_path_text(place / "registry") + "/components/chip/chip.css is not a regular file";
       }},
      {"a link within the registry",
       [](const fakes::TempDir& place) {
         place.write("registry/shared/chip.css", kChip);
         fs::create_symlink("../../shared/chip.css", place / "registry/components/chip/chip.css");
       },
       "registry", 0, [](const fakes::TempDir&) { return std::string(); }},
      {"a registry folder reached through a link",
       [](const fakes::TempDir& place) {
         place.write("registry/components/chip/chip.css", kChip);
         fs::create_directory_symlink(place / "registry", place / "linked");
       },
       "linked", 0, [](const fakes::TempDir&) { return std::string(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir project, place;
    e2e::write_project(project);
    place.write("registry/registry.json", kChipIndex);
    fs::create_directories(place / "registry/components/chip");
    place.write("private/secret.css", "secret\n");
    fs::permissions(place / "private/secret.css", fs::perms::owner_read | fs::perms::owner_write);
    c.arrange(place);

    const e2e::Outcome o = e2e::run(
        {.args = {"add", "chip", "--registry", (place / c.registry).string()}, .dir = project.path()});
    EXPECT_FALSE(o.timed_out);
    EXPECT_EQ(o.status, c.status);
    const fs::path copied = project / "src/styles/tessaril/chip/chip.css";
    if (c.status == 0) {
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(project.read(copied), kChip);
    } else {
      EXPECT_EQ(o.err, "tessaril: " + c.error(place) + "\n");
      EXPECT_FALSE(fs::exists(copied));
      EXPECT_FALSE(fs::exists(project / "tessaril.lock"));
    }
  }
}

// Files the tool reads, each in the place of a project or registry file, run under a memory
// limit: an endless device or a file larger than any project file is turned away at once.
TEST(ProjectFiles, OnlyRegularFilesUpToTenMebibytesAreRead) {
  enum class Kind { LinkToDevZero, Pipe, Sparse200GB, OneByteOverTheLimit };
  const struct {
    const char* file;               // below the project
    std::vector<std::string> args;  // what reads it; {registry} stands for its folder
    int status;
  } readers[] = {
      {"tessaril.json", {"tokens"}, 4},
      {"tessaril.lock", {"list"}, 4},
      {"tsconfig.json", {"init", "--yes"}, 4},
      {"registry/registry.json", {"add", "chip", "--registry", "{registry}"}, 7},
  };
  const struct {
    Kind kind;
    const char* why;
  } kinds[] = {
      {Kind::LinkToDevZero, "is not a regular file"},
      {Kind::Pipe, "is not a regular file"},
      {Kind::Sparse200GB, "is larger than 10485760 bytes"},
      {Kind::OneByteOverTheLimit, "is larger than 10485760 bytes"},
  };
  for (const auto& reader : readers) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(reader.file) + " " + kind.why + " " +
                   std::to_string(static_cast<int>(kind.kind)));
      fakes::TempDir project;
      project.write("package.json", "{}");
      fs::create_directories(project / "registry");
      const fs::path file = project / reader.file;
      switch (kind.kind) {
        case Kind::LinkToDevZero: fs::create_symlink("/dev/zero", file); break;
        case Kind::Pipe: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); break;
        case Kind::Sparse200GB:
          project.write(reader.file, "");
          ASSERT_EQ(::truncate(file.c_str(), off_t{200} << 30), 0);
          break;
        case Kind::OneByteOverTheLimit: project.write(reader.file, std::string(10485761, ' ')); break;
      }
      std::vector<std::string> args = reader.args;
      for (std::string& arg : args) {
        if (arg == "{registry}") arg = (project / "registry").string();
      }

      const fakes::ForkedRun run = e2e::run_prepared(project.path(), args, [] {
#ifndef __SANITIZE_ADDRESS__  // the sanitizer reserves far more address space than this
        const rlimit memory = {rlim_t{256} << 20, rlim_t{256} << 20};
        return ::setrlimit(RLIMIT_AS, &memory) == 0;
#else
        return true;
#endif
      });
      // The registry's index through a link leads out of the registry before it is read.
      const bool out_of_registry = reader.status == 7 && kind.kind == Kind::LinkToDevZero;
      const std::string expected =
          out_of_registry
              ? "refusing to read 'registry.json' from the registry: it leads outside the registry folder"
              : real_path_text(project.path()) + "/" + reader.file + " " + kind.why;
      EXPECT_EQ(outcome_of(run), reader.status) << run.err;
      EXPECT_EQ(run.err, "tessaril: " + expected + "\n");
    }
  }
}

// Runs as root or as nobody with the binary copied where nobody can reach it (the build tree may
// sit in a folder only root can enter).
class SharedFolders : public testing::Test {
 protected:
  void SetUp() override { tool = e2e::tool_for_everyone(shared); }

  static uid_t runner(bool as_nobody) { return as_nobody ? kNobody : kRoot; }
  // shared/project made afresh, the runner's own.
  void make_project(bool as_nobody) const {
    fs::remove_all(shared / "project");
    fs::create_directories(shared / "project");
    ASSERT_EQ(::chown((shared / "project").c_str(), runner(as_nobody), runner(as_nobody)), 0);
  }
  // Runs the copy of the tool in the folder, as nobody or as root.
  fakes::ForkedRun run_as(bool as_nobody, const fs::path& folder, std::vector<std::string> args) const {
    return e2e::run_prepared(
        folder, std::move(args), [&] { return !as_nobody || fakes::become_nobody(); }, tool);
  }
  // A file that both runners may read, in folders they may enter: whatever the umask, the case
  // alone decides who may not.
  void write_for_everyone(const fs::path& relative, std::string_view bytes) const {
    fs::path folder = shared.path();
    for (const fs::path& name : relative.parent_path()) {
      folder /= name;
      if (fs::create_directory(folder)) fs::permissions(folder, fs::perms(0755));
    }
    shared.write(relative, bytes);
    fs::permissions(shared / relative, fs::perms(0644));
  }

  fakes::TempDir shared;
  fs::path tool;
};

TEST_F(SharedFolders, AConfigurationAboveTheProjectCountsOnlyFromTheUserOrRoot) {
  // tessaril.json in the shared folder above the project names a file of the user's own as the
  // token output; one in the project names out.css.
  const std::string victim = (shared / "victim.css").string();
  const auto config_writing_to = [](const std::string& path) {
    return fakes::init_file_with("src/styles/tessaril/tokens.css", path);
  };
  const struct {
    const char* name;
    std::optional<uid_t> shared_owner;   // of shared/tessaril.json; none: no such file
    std::optional<uid_t> project_owner;  // of shared/project/tessaril.json
    bool as_nobody;
    const char* written;  // where the tokens go: "victim", "out.css" or "stdout"
  } cases[] = {
      {"another user's file above is passed over", kSomeoneElse, std::nullopt, false, "stdout"},
      {"nobody's file above is passed over by root", kNobody, std::nullopt, false, "stdout"},
      {"root's file above counts", kRoot, std::nullopt, false, "victim"},
      {"the user's own file above counts", kNobody, std::nullopt, true, "victim"},
      {"root's file above counts for every user", kRoot, std::nullopt, true, "victim"},
      {"another user's file above is passed over by nobody", kSomeoneElse, std::nullopt, true, "stdout"},
      {"the project's own file counts whoever owns it", kRoot, kSomeoneElse, true, "out.css"},
      {"a file of another user in the project counts", std::nullopt, kSomeoneElse, false, "out.css"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(shared / "tessaril.json");
    shared.write("victim.css", "mine\n");
    // The project and the file named in the shared configuration are the runner's own.
    ASSERT_NO_FATAL_FAILURE(make_project(c.as_nobody));
    ASSERT_EQ(::chown(victim.c_str(), runner(c.as_nobody), runner(c.as_nobody)), 0);
    if (c.shared_owner) {
      write_for_everyone("tessaril.json", config_writing_to(victim));
      ASSERT_EQ(::chown((shared / "tessaril.json").c_str(), *c.shared_owner, *c.shared_owner), 0);
    }
    if (c.project_owner) {
      write_for_everyone("project/tessaril.json", config_writing_to("out.css"));
      ASSERT_EQ(::chown((shared / "project/tessaril.json").c_str(), *c.project_owner, *c.project_owner), 0);
    }

    const fakes::ForkedRun run = run_as(c.as_nobody, shared / "project", {"tokens"});
    EXPECT_EQ(outcome_of(run), 0) << run.err;
    // Where the token stylesheet went, and what changed besides.
    const std::string tokens = e2e::source_file("tests/e2e/expected/tokens.css");
    const std::string victim_now = shared.read("victim.css");
    const std::string out_css = shared / "project/out.css";
    std::vector<std::string> went;
    if (!run.out.empty()) went.push_back(run.out == tokens ? "stdout" : "other text on stdout");
    if (victim_now != "mine\n") went.push_back(victim_now == tokens ? "victim" : "victim changed");
    if (fs::exists(out_css)) went.push_back(shared.read(out_css) == tokens ? "out.css" : "other out.css");
    EXPECT_EQ(went, std::vector<std::string>{c.written});
  }
}

// The runner's own folder in the shared one, holding a file of theirs.
fs::path runners_file(const fakes::TempDir& shared, uid_t runner, const std::string& bytes) {
  const fs::path own = shared / "own";
  fs::create_directories(own);
  shared.write("own/file.css", bytes);
  EXPECT_EQ(::chown(own.c_str(), runner, runner), 0);
  EXPECT_EQ(::chown((own / "file.css").c_str(), runner, runner), 0);
  EXPECT_EQ(::chmod((own / "file.css").c_str(), 0600), 0);
  return own / "file.css";
}

TEST_F(SharedFolders, ALinkInAStickyFolderIsFollowedOnlyWhenTheUsersOrTheFolderOwners) {
  const std::string theme = [&] {
    const e2e::Outcome o =
        e2e::run({.args = {"theme", "--brand", "#0a7755", "--out", "theme.css"}, .dir = shared.path()});
    EXPECT_EQ(o.status, 0) << o.err;
    return shared.read("theme.css");
  }();
  const struct {
    const char* name;
    uid_t link_owner;
    bool as_nobody;
    bool followed;
  } cases[] = {
      {"nobody's link, run by root", kNobody, false, false},
      {"root's own link", kRoot, false, true},
      {"another user's link, run by nobody", kSomeoneElse, true, false},
      {"nobody's own link", kNobody, true, true},
      {"the folder owner's link, run by nobody", kRoot, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(shared / "sticky");
    fs::remove_all(shared / "own");
    fs::create_directory(shared / "sticky");
    fs::permissions(shared / "sticky", fs::perms(01777));
    const fs::path target = runners_file(shared, runner(c.as_nobody), "mine\n");
    const fs::path link = shared / "sticky/pre.css";
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);

    const fakes::ForkedRun run =
        run_as(c.as_nobody, shared / "sticky", {"theme", "--brand", "#0a7755", "--out", link.string()});
    EXPECT_EQ(outcome_of(run), c.followed ? 0 : 4);
    EXPECT_EQ(run.err, c.followed
                           ? ""
                           : "tessaril: " + link.string() +
                                 " leads through a link of another user in a shared sticky folder, which "
                                 "is not followed\n");
    EXPECT_EQ(shared.read(target), c.followed ? theme : "mine\n");
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

TEST_F(SharedFolders, AnotherUsersTessarilJsonAboveIsPassedOverWhateverItIs) {
  const std::string tokens = e2e::source_file("tests/e2e/expected/tokens.css");
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } kinds[] = {
      {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
      {"a file over the read limit",
       [&](const fs::path& at) { shared.write(at, std::string(10485761, ' ')); }},
      {"a file only its owner may read",
       [&](const fs::path& at) {
         shared.write(at, fakes::kDefaultInitFile);
         fs::permissions(at, fs::perms(0600));
       }},
  };
  for (const bool as_nobody : {false, true}) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + (as_nobody ? ", run by nobody" : ", run by root"));
      fs::remove_all(shared / "tessaril.json");
      ASSERT_NO_FATAL_FAILURE(make_project(as_nobody));
      const uid_t other = as_nobody ? kSomeoneElse : kNobody;
      kind.make(shared / "tessaril.json");
      ASSERT_EQ(::chown((shared / "tessaril.json").c_str(), other, other), 0);

      const fakes::ForkedRun run = run_as(as_nobody, shared / "project", {"tokens"});
      EXPECT_EQ(outcome_of(run), 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, tokens);
    }
  }
}

TEST_F(SharedFolders, ANulByteInAConfiguredPathIsRefusedBeforeAnythingIsWritten) {
  write_for_everyone("registry/registry.json", kChipIndex);
  write_for_everyone("registry/components/chip/chip.css", kChip);
  const struct {
    const char* name;
    std::string config;
    std::vector<std::string> args;
    const char* field;
  } cases[] = {
      {"tokens.path",
       fakes::init_file_with("src/styles/tessaril/tokens.css", R"(tok.css\u0000/x/y.css)"),
       {"tokens"},
       "tokens.path"},
      {"styles.path",
       fakes::init_file_with("src/styles/tessaril\"", R"(sty\u0000les")"),
       {"add", "chip", "--registry", (shared / "registry").string()},
       "styles.path"},
  };
  for (const bool as_nobody : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (as_nobody ? ", run by nobody" : ", run by root"));
      ASSERT_NO_FATAL_FAILURE(make_project(as_nobody));
      write_for_everyone("project/package.json", "{}");
      write_for_everyone("project/tessaril.json", c.config);

      const fakes::ForkedRun run = run_as(as_nobody, shared / "project", c.args);
      EXPECT_EQ(outcome_of(run), 5);
      EXPECT_EQ(run.err, "tessaril: the path in `" + std::string(c.field) + "` holds a NUL byte\n");
      EXPECT_EQ(shared.names("project"), (std::vector<std::string>{"package.json", "tessaril.json"}));
    }
  }
}

class Streams : public e2e::TempDirTest {
 protected:
  std::string theme_of(const std::string& brand) const {
    const e2e::Outcome o = run({.args = {"theme", "--brand", brand, "--out", "expected.css"}});
    EXPECT_EQ(o.status, 0) << o.err;
    return folder.read("expected.css");
  }
  // Runs the shell script in the folder with $T the tool; what the shell prints is returned.
  fakes::Finished shell(const std::string& script) const {
    return fakes::run_to_end({"sh", "-c", "cd \"$1\" && " + script, "sh", folder.path().string()},
                             {std::string("T=") + TESSARIL_EXE});
  }
};

TEST_F(Streams, AFileThatIsTheShellsOwnOutputIsWrittenThroughIt) {
  const std::string theme = theme_of("red");
  const std::string tokens = e2e::source_file("tests/e2e/expected/tokens.css");
  const struct {
    std::string script;
    std::string log;
  } cases[] = {
      {R"({ echo a; "$T" theme --brand red --out /dev/stdout; echo after; } >> log)",
       "a\n" + theme + "after\n"},
      {R"({ echo a >&2; "$T" theme --brand red --out /dev/stderr; echo after >&2; } 2>> log)",
       "a\n" + theme + "after\n"},
      {R"({ echo a; "$T" tokens --out /dev/fd/1; echo after; } >> log)", "a\n" + tokens + "after\n"},
      // Named as itself, the log is still the shell's: appended to, not replaced.
      {R"({ echo a; "$T" theme --brand red --out log; echo after; } >> log)", "a\n" + theme + "after\n"},
      {R"(echo old > log; "$T" theme --brand red --out /dev/stdout > log)", theme},
      // A pipe has no name to follow: the kernel's link to it is followed by the kernel.
      {R"("$T" theme --brand red --out /dev/stdout | cat > log)", theme},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    fs::remove(folder / "log");
    const fakes::Finished done = shell(c.script);
    EXPECT_EQ(done.status, 0) << done.output;
    EXPECT_EQ(folder.read("log"), c.log);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"expected.css", "log"}));
  }
}

TEST(Signals, EveryEndingSignalRemovesThePendingTemporary) {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP,      SIGABRT,   SIGUSR1,
                              SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,      SIGVTALRM, SIGPROF,
                              SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN,  SIGRTMIN + 5, SIGRTMAX};
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's own handlers report these faults
  signals.insert(signals.end(), {SIGBUS, SIGFPE, SIGSEGV});
#endif
  for (const int ending : signals) {
    SCOPED_TRACE(strsignal(ending));
    fakes::TempDir folder;
    folder.write("theme.css", "old");
    const fakes::ForkedRun run =
        e2e::run_prepared(folder.path(), {"theme", "--brand", "#236ce1", "--out", "theme.css"}, [&] {
          // No core file in the folder from the signals that would dump one.
          const rlimit no_core = {0, 0};
          ::signal(ending, SIG_DFL);
          return ::setrlimit(RLIMIT_CORE, &no_core) == 0 && fakes::signal_on_new_file(folder.path(), ending);
        });
    EXPECT_EQ(outcome_of(run), -ending) << run.err;
    EXPECT_EQ(folder.read("theme.css"), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"theme.css"});
  }
}

class Terminal : public e2e::TempDirTest {};

TEST_F(Terminal, MessagesShowControlCharactersEscapedOnOneLine) {
  const auto with_styles_format = [](const std::string& format) {
    return fakes::init_file_with(R"("format": "css", "path": "src)",
                                 R"("format": ")" + format + R"(", "path": "src)");
  };
  const fs::path odd_folder = folder / "a\nb\x1b[2J";
  fs::create_directories(odd_folder);
  const struct {
    std::vector<std::string> args;
    std::string config;  // tessaril.json, if any
    fs::path dir;
    int status;
    std::string err;
  } cases[] = {
      {{"\x1b[2J"},
       "",
       {},
       2,
       "tessaril: unknown command '\\u{1b}[2J'; expected: init, add, list, theme, tokens\n"},
      {{"theme", "--brand",
        "red\xc2\x9b"
        "31m",
        "--out", "t.css"},
       "",
       {},
       3,
       "tessaril: invalid colour 'red\\u{9b}31m'\n"},
      {{"tokens"},
       with_styles_format("x\\u001b[2J"),
       {},
       5,
       "tessaril: unknown variant `x\\u{1b}[2J`, expected one of `css`, `scss`, `tailwind` at line 5 column "
       "53\n"},
      {{"init"},
       "",
       odd_folder,
       8,
       "tessaril: no package.json found in " + folder.path().string() +
           "/a\\nb\\u{1b}[2J; create an app first (e.g. npm create vite or create-next-app), then run "
           "tessaril init\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    fs::remove(folder / "tessaril.json");
    if (!c.config.empty()) folder.write("tessaril.json", c.config);
    const e2e::Outcome o = run({.args = c.args, .dir = c.dir});
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
}

TEST_F(Terminal, QuestionsShowControlCharactersEscaped) {
  folder.write("package.json", "{}");
  // An alias that the project's path mapping offers as the default answer.
  folder.write("tsconfig.json", R"({"compilerOptions": {"paths": {"\u001b]0;x\u0007@/*": ["./src/*"]}}})");
  const e2e::Outcome o =
      run({.args = {"init", "--styles", "--format", "css", "--brand", "red", "--path", "p"},
           .input = "\n",
           .in = e2e::Stream::Terminal,
           .err = e2e::Stream::Terminal});
  EXPECT_EQ(o.status, 0) << o.terminal;
  EXPECT_NE(o.terminal.find(
                "Components import alias (blank for relative imports) (\\u{1b}]0;x\\u{7}@/components) "),
            std::string::npos)
      << o.terminal;
  EXPECT_EQ(o.terminal.find_first_of("\x1b\x07"), std::string::npos) << o.terminal;
  // The file keeps the alias itself, as JSON writes it.
  EXPECT_NE(
      folder.read("tessaril.json").find(R"("aliases": { "components": "\u001b]0;x\u0007@/components" })"),
      std::string::npos);
}

class InitPaths : public e2e::TempDirTest {};

TEST_F(InitPaths, AnEmptyStylesPathPutsTheTokensInTheProject) {
  folder.write("package.json", "{}");
  const e2e::Outcome init = run({.args = {"init", "--yes", "--path", ""}});
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_NE(folder.read("tessaril.json").find(R"("tokens": { "format": "css", "path": "tokens.css" })"),
            std::string::npos);
  const e2e::Outcome tokens = run({.args = {"tokens"}});
  EXPECT_EQ(tokens.status, 0) << tokens.err;
  EXPECT_EQ(folder.read("tokens.css"), e2e::source_file("tests/e2e/expected/tokens.css"));
}

// Hands the open file to the run as descriptor `as`, which dup2 alone leaves to close on exec
// when the two are one already.
bool hand_over(int fd, int as) {
  if (fd == as) return ::fcntl(fd, F_SETFD, 0) == 0;
  return ::dup2(fd, as) == as;
}

// The kernel's links to an open file (/dev/stdout, /dev/fd/N, /proc/self/fd/N) name that file,
// whatever became of its name: the bytes go into the open file, and no file is made after the
// link's text.
TEST_F(Streams, TheNameOfAnOpenFileIsWrittenIntoThatFile) {
  const std::string theme = theme_of("#0a7755");
  const fs::path scratch = folder / "scratch";
  fs::create_directory(scratch);
  // A file opened, then removed: open with no name.
  const auto removed_file = [&] {
    const int fd = ::open((scratch / "out.txt").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ::unlink((scratch / "out.txt").c_str());
    return fd;
  };
  const struct {
    const char* name;
    std::function<int()> open;  // the open file, which the run gets as `fd`
    int fd;
    const char* out;
  } cases[] = {
      {"standard output, a file removed since", removed_file, 1, "/dev/stdout"},
      {"descriptor 3, a file removed since", removed_file, 3, "/dev/fd/3"},
      {"standard output, a file that never had a name",
       [&] { return ::open(scratch.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0644); }, 1, "/dev/stdout"},
      {"standard output, a memory file", [&] { return ::memfd_create("tessaril-out", MFD_CLOEXEC); }, 1,
       "/proc/self/fd/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ports::UniqueFd open_file(c.open());
    ASSERT_TRUE(open_file.valid());
    // The run's root folder is read-only, in a mount namespace of its own: a file made after the
    // link's text, such as "/memfd:tessaril-out (deleted)", fails the run instead.
    const fakes::ForkedRun run =
        e2e::run_prepared(scratch, {"theme", "--brand", "#0a7755", "--out", c.out}, [&] {
          return hand_over(open_file.get(), c.fd) && ::unshare(CLONE_NEWNS) == 0 &&
                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount("none", "/", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        });
    EXPECT_EQ(outcome_of(run), 0) << run.err;
    std::string written(theme.size() + 1, '\0');
    written.resize(static_cast<std::size_t>(::pread(open_file.get(), written.data(), written.size(), 0)));
    EXPECT_EQ(written, theme);
    EXPECT_EQ(folder.names("scratch"), std::vector<std::string>{});
  }
}

// A file that still has its name, reached through the kernel's link to it, is written where it
// is open: the same file, not one renamed over its name.
TEST_F(Streams, ANamedFileReachedThroughItsOpenDescriptorKeepsItsIdentity) {
  const std::string theme = theme_of("#0a7755");
  folder.write("out.css", "old\n");
  const ports::UniqueFd open_file(::open((folder / "out.css").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(open_file.valid());
  struct stat before, after;
  ASSERT_EQ(::fstat(open_file.get(), &before), 0);
  const fakes::ForkedRun run =
      e2e::run_prepared(folder.path(), {"theme", "--brand", "#0a7755", "--out", "/dev/fd/3"},
                        [&] { return hand_over(open_file.get(), 3); });
  EXPECT_EQ(outcome_of(run), 0) << run.err;
  ASSERT_EQ(::stat((folder / "out.css").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(folder.read("out.css"), theme);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"expected.css", "out.css"}));
}

// The run's own descriptor, named /dev/stdout, /dev/fd/N or /proc/self/fd/N, takes the bytes as
// the shell's `>&N` gives them: through the descriptor itself, which may be a socket no name opens
// again (Node hands its children sockets), and at the end of a file opened to append.
TEST_F(Streams, TheRunsOwnDescriptorIsWrittenThroughItself) {
  const std::string theme = theme_of("#0a7755");
  const std::string longer(3 * theme.size(), 'x');
  // The open file the run gets, and how its content is read back once the run has ended.
  struct Opened {
    ports::UniqueFd given;
    std::function<std::string()> written;
  };
  const auto socket_pair = [] {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    auto kept = std::make_shared<ports::UniqueFd>(ends[0]);
    return Opened{ports::UniqueFd(ends[1]), [kept] {
                    std::string got;
                    std::array<char, 4096> chunk;
                    ssize_t n;
                    while ((n = ::recv(kept->get(), chunk.data(), chunk.size(), MSG_DONTWAIT)) > 0)
                      got.append(chunk.data(), static_cast<std::size_t>(n));
                    return got;
                  }};
  };
  const auto file_holding = [&](const std::string& content, int flags) {
    folder.write("log", content);
    return Opened{ports::UniqueFd(::open((folder / "log").c_str(), flags | O_CLOEXEC)),
                  [this] { return folder.read("log"); }};
  };
  const struct {
    const char* name;
    std::function<Opened()> open;
    int fd;
    const char* out;
    std::string expected;
  } cases[] = {
      {"a socket as standard output", socket_pair, 1, "/dev/stdout", theme},
      {"a socket as descriptor 1", socket_pair, 1, "/dev/fd/1", theme},
      {"a socket as the process's own descriptor 1", socket_pair, 1, "/proc/self/fd/1", theme},
      {"a socket as descriptor 3", socket_pair, 3, "/dev/fd/3", theme},
      {"a log opened to append as descriptor 3", [&] { return file_holding("old\n", O_WRONLY | O_APPEND); },
       3, "/dev/fd/3", "old\n" + theme},
      {"a log opened to append as the process's own descriptor 3",
       [&] { return file_holding("old\n", O_WRONLY | O_APPEND); }, 3, "/proc/self/fd/3", "old\n" + theme},
      {"a longer file opened to read and write as descriptor 3", [&] { return file_holding(longer, O_RDWR); },
       3, "/dev/fd/3", theme},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Opened opened = c.open();
    ASSERT_TRUE(opened.given.valid());
    const fakes::ForkedRun run =
        e2e::run_prepared(folder.path(), {"theme", "--brand", "#0a7755", "--out", c.out},
                          [&] { return hand_over(opened.given.get(), c.fd); });
    EXPECT_EQ(outcome_of(run), 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(opened.written(), c.expected);
    fs::remove(folder / "log");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"expected.css"});
  }
}

// A pipe set not to wait, as some parents hand it over, that fills up: the run waits for its
// reader, as the same pipe opened again by name would.
TEST_F(Streams, AFullPipeSetNotToWaitIsWaitedFor) {
  const std::string tokens = e2e::source_file("tests/e2e/expected/tokens.css");
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  ports::UniqueFd reading(ends[0]), writing(ends[1]);
  ASSERT_GT(::fcntl(writing.get(), F_SETPIPE_SZ, 4096), 0);
  ASSERT_LT(4096 * 4, tokens.size());
  std::string got;
  std::thread reader([&] {
    pollfd readable{reading.get(), POLLIN, 0};
    std::array<char, 1024> chunk;
    while (::poll(&readable, 1, 10000) > 0) {
      // Slower than the writer, so that the pipe is found full.
      ::usleep(200);
      const ssize_t n = ::read(reading.get(), chunk.data(), chunk.size());
      if (n == 0 || (n < 0 && errno != EAGAIN)) break;
      if (n > 0) got.append(chunk.data(), static_cast<std::size_t>(n));
    }
  });
  const fakes::ForkedRun run = e2e::run_prepared(folder.path(), {"tokens", "--out", "/dev/fd/3"},
                                                 [&] { return hand_over(writing.get(), 3); });
  writing.reset();
  reader.join();
  EXPECT_EQ(outcome_of(run), 0) << run.err;
  EXPECT_EQ(got, tokens);
}

// A descriptor open only for reading is no place to write: the run fails and writes nothing,
// neither into that file nor anywhere else.
TEST_F(Streams, ADescriptorOpenOnlyForReadingIsRefused) {
  folder.write("kept.css", "old\n");
  const struct {
    int fd;
    const char* out;
  } cases[] = {{3, "/dev/fd/3"}, {3, "/proc/self/fd/3"}, {1, "/dev/stdout"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const ports::UniqueFd reading(::open((folder / "kept.css").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(reading.valid());
    const fakes::ForkedRun run =
        e2e::run_prepared(folder.path(), {"theme", "--brand", "#0a7755", "--out", c.out},
                          [&] { return hand_over(reading.get(), c.fd); });
    EXPECT_EQ(outcome_of(run), 4);
    EXPECT_EQ(run.err, "tessaril: " + std::string(c.out) + " is not open for writing\n");
    EXPECT_EQ(folder.read("kept.css"), "old\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.css"});
  }
}

// A named file written in place through its open descriptor keeps its old content when there is
// no room for the new: the room is made before anything is cut.
TEST_F(Streams, AnOpenFileWithoutRoomForTheNewBytesKeepsItsOldOnes) {
  const std::string old = "old content\n";
  // Below the file size limit, then at a limit the old file fits but the theme does not.
  for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
    SCOPED_TRACE(limit);
    folder.write("named.css", old);
    const ports::UniqueFd open_file(::open((folder / "named.css").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(open_file.valid());
    const fakes::ForkedRun run =
        e2e::run_prepared(folder.path(), {"theme", "--brand", "#0a7755", "--out", "/dev/fd/3"}, [&] {
          const struct rlimit small { limit, limit };
          return ::setrlimit(RLIMIT_FSIZE, &small) == 0 && hand_over(open_file.get(), 3);
        });
    EXPECT_EQ(outcome_of(run), 4);
    EXPECT_EQ(run.err, "tessaril: File too large (os error 27)\n");
    EXPECT_EQ(folder.read("named.css"), old);
  }
  // A full disk: a small file system of the run's own, in a mount namespace of its own, filled up.
  folder.write("disk/.keep", "");
  const fakes::Finished full = shell(
      R"(unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs -o size=64k none disk &&
         printf "old content\n" > disk/named.css && (cat /dev/zero > disk/fill) 2>/dev/null;
         "$T" tokens --out /dev/fd/3 3<>disk/named.css 2>&1; echo "status $?"; cat disk/named.css')");
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(full.output, "tessaril: No space left on device (os error 28)\nstatus 4\n" + old);
}

// In a container's merged view a lower file is copied up when opened for writing, and takes
// another inode number where the lower one has a second name. The run mounts the overlay in a
// mount namespace of its own, so nothing is left mounted.
TEST(Overlay, FilesOfALowerLayerAreWrittenThroughTheMergedView) {
  const std::string tokens = e2e::source_file("tests/e2e/expected/tokens.css");
  for (const bool second_name : {true, false}) {
    SCOPED_TRACE(second_name ? "with a second name below" : "with one name below");
    fakes::TempDir place;
    place.write("lower/tokens.css", "old\n");
    if (second_name) fs::create_hard_link(place / "lower/tokens.css", place / "lower/other.css");
    for (const char* made : {"upper", "work", "merged"}) fs::create_directory(place / made);
    const std::string options = "lowerdir=" + (place / "lower").string() +
                                ",upperdir=" + (place / "upper").string() +
                                ",workdir=" + (place / "work").string();
    const fakes::ForkedRun run =
        e2e::run_prepared(place / "merged", {"tokens", "--format", "css", "--out", "tokens.css"}, [&] {
          return ::unshare(CLONE_NEWNS) == 0 &&
                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount("overlay", (place / "merged").c_str(), "overlay", 0, options.c_str()) == 0;
        });
    EXPECT_EQ(outcome_of(run), 0) << run.err;
    EXPECT_EQ(place.read("upper/tokens.css"), tokens);
    EXPECT_EQ(place.read("lower/tokens.css"), "old\n");
    EXPECT_EQ(place.names("upper"), std::vector<std::string>{"tokens.css"});
  }
}

}  // namespace
