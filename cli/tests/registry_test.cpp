/*
 * Checks the registry kinds and the opener that picks among them. EmbeddedRegistry is compared
 * byte for byte with the registry folder beside the sources, found through kRegistrySources and
 * source_bytes. LocalRegistry is first driven through an in-memory file system whose current
 * folder is /project, then through a real temporary folder. There, a hook that OsFs calls at each
 * step swaps names for links at Step::Opening, between finding a file and opening it. That
 * placement makes each race happen at a fixed point. let_go separates the reads that stay in the
 * held folder from the next read, which holds whatever stands under the name then.
 */
#include "cli/ports/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/child_setup.h"
#include "fakes/memory_fs.h"
#include "fakes/temp_dir.h"

namespace {

// Built from this source file's own path rather than the working folder, so the comparison finds
// the registry wherever the test binary is started.
const std::filesystem::path kRegistrySources =
    std::filesystem::path(__FILE__).parent_path() / "../../registry";

// Reads a registry source file whole, in binary mode so line endings are compared unchanged. A
// missing file leaves the stream failed and the result empty, which is why the per-file test
// asserts that the expected bytes are not empty.
std::string source_bytes(const std::filesystem::path& relative) {
  std::ifstream in(kRegistrySources / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The index must equal registry.json as it is on disk. The length of 931 bytes is checked on its
// own, so a changed registry.json also shows up as a size difference.
TEST(EmbeddedRegistry, IndexIsTheRegistryFileUnchanged) {
  ports::EmbeddedRegistry registry;
  const auto index = registry.index();
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index->size(), 931u);
  EXPECT_EQ(*index, source_bytes("registry.json"));
}

// Each call must hand back its own string. Overwriting the first result with assign must not reach
// the bytes a later call returns, whose length is still 931.
TEST(EmbeddedRegistry, IndexCallsGiveIndependentCopies) {
  ports::EmbeddedRegistry registry;
  auto first = registry.index();
  ASSERT_TRUE(first.ok());
  first->assign("changed");
  const auto second = registry.index();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->size(), 931u);
}

TEST(EmbeddedRegistry, ServesEachOfTheTenFilesUnchanged) {
  const std::pair<const char*, const char*> files[] = {
      {"button", "styles.css"},    {"button", "styles.scss"},      {"button", "button.recipe.ts"},
      {"button", "button.tsx"},    {"button", "contract.json"},    {"switch", "styles.css"},
      {"switch", "styles.scss"},   {"switch", "switch.recipe.ts"}, {"switch", "switch.tsx"},
      {"switch", "contract.json"},
  };
  ports::EmbeddedRegistry registry;
  for (const auto& [component, file] : files) {
    SCOPED_TRACE(std::string(component) + "/" + file);
    const auto bytes = registry.file(component, file);
    // display() is streamed only when the assertion fails, so a lookup that misses reports its
    // reason.
    ASSERT_TRUE(bytes.ok()) << bytes.error().display();
    const std::string expected = source_bytes(std::filesystem::path("components") / component / file);
    // A missing source file reads as empty, and an empty served file would then compare equal, so
    // an empty expectation fails here first.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(*bytes, expected);
  }
}

// Lookup is by exact name. A different case, the other component's file, an empty name on either
// side, an unknown component, and names holding a slash or a '..' step all give not_found. The
// message joins the pair as given, so {"button/styles.css", ""} reports
// 'components/button/styles.css/'.
TEST(EmbeddedRegistry, AnyOtherPairIsNotFound) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Button", "styles.css"},
      {"button", "Styles.css"},
      {"button", "switch.tsx"},
      {"switch", "button.tsx"},
      {"button", ""},
      {"", "styles.css"},
      {"checkbox", "styles.css"},
      {"button/styles.css", ""},
      {"button", "../switch/styles.css"},
  };
  ports::EmbeddedRegistry registry;
  for (const auto& [component, file] : pairs) {
    SCOPED_TRACE(std::string(component) + "/" + file);
    const auto bytes = registry.file(component, file);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error(), cli::IoError::not_found("registry has no file 'components/" +
                                                     std::string(component) + "/" + file + "'"));
  }
}

// The fake's current folder is /project, so relative registry folders resolve below it.
class LocalRegistryTest : public ::testing::Test {
 protected:
  fakes::MemoryFs fs{"/project"};
};

TEST_F(LocalRegistryTest, ReadsTheIndexAndFilesBelowItsFolder) {
  fs.add_file("/project/reg/registry.json", "index");
  fs.add_file("/project/reg/components/button/styles.css", "css");
  ports::LocalRegistry registry("reg", fs);
  const auto index = registry.index();
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(*index, "index");
  const auto file = registry.file("button", "styles.css");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(*file, "css");
}

// An empty folder name resolves to the current folder itself, so the index is read from
// /project/registry.json.
TEST_F(LocalRegistryTest, EmptyFolderIsTheCurrentFolder) {
  fs.add_file("/project/registry.json", "here");
  ports::LocalRegistry registry("", fs);
  const auto index = registry.index();
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(*index, "here");
}

// With the folder present but empty, both reads pass the file system's own error through
// unchanged, unlike the embedded registry's not_found message naming the path.
TEST_F(LocalRegistryTest, MissingFileIsTheSystemsNotFoundError) {
  fs.add_dir("/project/reg");
  ports::LocalRegistry registry("reg", fs);
  const auto index = registry.index();
  ASSERT_FALSE(index.ok());
  EXPECT_EQ(index.error().display(), "No such file or directory (os error 2)");
  const auto file = registry.file("button", "styles.css");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().display(), "No such file or directory (os error 2)");
}

// A component name starting with '/' is joined below components instead of replacing the path. So
// '/etc' with 'passwd' reads /project/reg/components/etc/passwd and returns 'inside', not the file
// at /etc/passwd.
TEST_F(LocalRegistryTest, AnAbsoluteNameStaysBelowTheComponentsFolder) {
  fs.add_file("/etc/passwd", "outside");
  fs.add_file("/project/reg/components/etc/passwd", "inside");
  ports::LocalRegistry registry("reg", fs);
  const auto file = registry.file("/etc", "passwd");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(*file, "inside");
}

// open picks the registry type from the source variant, and dynamic_cast checks the concrete type
// behind the returned pointer.
TEST(OsRegistryOpener, OpensTheRegistryEachSourceNames) {
  fakes::MemoryFs fs("/project");
  fs.add_file("/project/reg/registry.json", "local index");
  ports::OsRegistryOpener opener(fs);

  const auto embedded = opener.open({ports::RegistrySource::Embedded{}});
  EXPECT_NE(dynamic_cast<ports::EmbeddedRegistry*>(embedded.get()), nullptr);
  // The opened embedded registry serves the same index as a freshly built one.
  EXPECT_EQ(embedded->index().value(), ports::EmbeddedRegistry().index().value());

  // The local one reads through the file system it was given.
  const auto local = opener.open({ports::RegistrySource::Local{"reg"}});
  EXPECT_NE(dynamic_cast<ports::LocalRegistry*>(local.get()), nullptr);
  EXPECT_EQ(local->index().value(), "local index");

  // Nothing is requested on opening.
  const auto remote = opener.open({ports::RegistrySource::Https{"http://127.0.0.1:1/r"}});
  // Only the type is checked. The remote registry is never read here, so the test passes without a
  // server at that address.
  EXPECT_NE(dynamic_cast<ports::HttpsRegistry*>(remote.get()), nullptr);
}

// Another user's registry changing a file's name into a link after the file was found, just
// before it is opened: what is read still lies inside the registry.
TEST(LocalRegistry, AFileSwappedForALinkAfterItWasFoundIsLookedAtAgain) {
  namespace fs = std::filesystem;
  // The refusal names the path relative to the registry, not the link's target, so both
  // out-of-registry cases share this one message.
  const std::string outside =
      "refusing to read 'components/chip/chip.css' from the registry: it leads outside the registry folder";
  // Each link text is relative and resolves from the folder holding the swapped name. From
  // components/chip, '../../../private/secret.css' reaches place/private/secret.css. For the
  // folder case, '../../private' from components reaches place/private. From components/chip,
  // '../../shared/chip.css' stays at registry/shared/chip.css.
  const struct {
    const char* name;
    const char* swapped;  // below the registry
    fs::path link;        // put there in its place
    std::string outcome;
  } cases[] = {
      {"the file, for a link out of the registry", "components/chip/chip.css", "../../../private/secret.css",
       outside},
      {"its folder, for a link out of the registry", "components/chip", "../../private", outside},
      {"the file, for a link within the registry", "components/chip/chip.css", "../../shared/chip.css",
       "shared\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh temporary folder, so one case's links cannot reach the next.
    fakes::TempDir place;
    place.write("registry/components/chip/chip.css", "chip\n");
    place.write("registry/shared/chip.css", "shared\n");
    place.write("private/secret.css", "secret\n");
    // private/chip.css exists so that, through the swapped folder link, chip.css would name a real
    // file outside the registry.
    place.write("private/chip.css", "secret\n");
    const fs::path swapped = place / "registry" / c.swapped;
    bool done = false;
    // The hook acts only at the first Opening step. It makes the link under a side name and
    // renames it to a second side name. It then removes the swapped file or folder (remove_all
    // handles both) and renames the link into its place.
    ports::OsFs os([&](ports::Step step) {
      if (step != ports::Step::Opening || done) return;
      done = true;
      fs::create_symlink(c.link, place / "registry/swap");
      fs::rename(place / "registry/swap", place / "registry/swap-into");
      fs::remove_all(swapped);
      fs::rename(place / "registry/swap-into", swapped);
    });
    // The real OsFs and an absolute registry path are used, so the operating system resolves the
    // links.
    ports::LocalRegistry registry(place / "registry", os);
    const auto file = registry.file("chip", "chip.css");
    EXPECT_TRUE(done);
    // Success bytes and error text are compared against one outcome column. The link that stays
    // inside the registry is followed and yields 'shared\n'.
    EXPECT_EQ(file ? *file : file.error().display(), c.outcome);
  }
}

// Each time the file is about to be opened, its name has just become a link to a new name: the
// registry cannot be shown to stay inside, and the read ends.
TEST(LocalRegistry, AFileThatKeepsTurningIntoALinkIsRefused) {
  namespace fs = std::filesystem;
  fakes::TempDir place;
  place.write("registry/components/chip/chip.css", "chip\n");
  const fs::path folder = place / "registry/components/chip";
  // Counts Opening steps. Each step renames the current target to v<n>.css and leaves a link under
  // the old name pointing at it. So chip.css becomes a link to v1.css, then v1.css is renamed to
  // v2.css and becomes a link to it, and so on.
  int opening = 0;
  ports::OsFs os([&](ports::Step step) {
    if (step != ports::Step::Opening) return;
    const std::string from = opening == 0 ? "chip.css" : "v" + std::to_string(opening) + ".css";
    const std::string to = "v" + std::to_string(++opening) + ".css";
    fs::rename(folder / from, folder / to);
    fs::create_symlink(to, folder / from);
  });
  ports::LocalRegistry registry(place / "registry", os);
  const auto file = registry.file("chip", "chip.css");
  ASSERT_FALSE(file);
  EXPECT_EQ(
      file.error().display(),
      "refusing to read 'components/chip/chip.css' from the registry: it leads outside the registry folder");
  // The registry opens eight times, each time finding the name just turned into a link, before it
  // refuses. The count pins how many attempts it makes.
  EXPECT_EQ(opening, 8);
}

// Another user's shared folder, whose registry's own name (or a folder's above it) is swapped
// for a link to a folder laid out alike, while the run reads: every read stays in the registry
// the run began with.
TEST(LocalRegistry, ARegistryFolderSwappedOnceHeldMovesNoRead) {
  namespace fs = std::filesystem;
  // at_opening chooses when the swap happens: inside the OsFs hook at the first Opening step, or
  // in the test itself between reading the index and reading the file.
  const struct {
    const char* name;
    const char* swapped;  // below the place
    bool at_opening;      // else after the index was read
  } cases[] = {
      {"the registry's name, after the index", "shared/reg", false},
      {"the registry's name, as the file is opened", "shared/reg", true},
      {"a folder above it, as the file is opened", "shared", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir place;
    place.write("shared/reg/registry.json", "index\n");
    place.write("shared/reg/components/chip/chip.css", "chip\n");
    place.write("private/reg/registry.json", "private index\n");
    place.write("private/reg/components/chip/chip.css", "secret\n");
    const fs::path swapped = place / c.swapped;
    // The look-alike is private/<last name>. For 'shared/reg' that is private/reg. For 'shared' it
    // would be private/shared, so the swap links to private itself instead, making shared/reg lead
    // to private/reg.
    const fs::path alike = place / "private" / fs::path(c.swapped).filename();
    bool done = false;
    const auto swap = [&] {
      done = true;
      // The real folder is moved aside rather than deleted, so the held folder still exists with
      // its bytes while the name now leads to the private copy.
      fs::rename(swapped, place / "moved");
      fs::create_directory_symlink(c.swapped == std::string("shared") ? place / "private" : alike, swapped);
    };
    ports::OsFs os([&](ports::Step step) {
      if (c.at_opening && step == ports::Step::Opening && !done) swap();
    });
    ports::LocalRegistry registry(place / "shared/reg", os);
    const auto index = registry.index();
    // Reading the index has the registry take hold of the folder. Every later read must come from
    // that held folder, so the file read is 'chip\n' and not 'secret\n'.
    EXPECT_EQ(index ? *index : index.error().display(), "index\n");
    if (!c.at_opening) swap();
    const auto file = registry.file("chip", "chip.css");
    EXPECT_TRUE(done);
    EXPECT_EQ(file ? *file : file.error().display(), "chip\n");
  }
}

// A registry folder replaced once it was held, as a package manager replaces one among the
// packages it installs: the reads stay in the folder held until the registry lets go, and the
// next read holds what stands under the name then, with the same care as the first.
TEST(LocalRegistry, LettingGoHoldsTheFolderStandingThereAtTheNextRead) {
  namespace fs = std::filesystem;
  // outcome is the result of the read after let_go. A plain folder, or a link owned by
  // fakes::kRoot, is followed to shared/new. A link owned by fakes::kNobody in the sticky folder
  // is refused. A removed name reports not found.
  const struct {
    const char* name;
    const char* link_to;  // the name becomes a link, in a shared sticky folder, to this folder
    uid_t link_owner;
    std::string outcome;  // of the read after letting go; {shared} stands for the shared folder
  } cases[] = {
      {"replaced by a folder", nullptr, 0, "new\n"},
      {"replaced by the runner's own link", "new", fakes::kRoot, "new\n"},
      {"replaced by another user's link", "new", fakes::kNobody,
       "{shared}/reg leads through a link of another user in a shared sticky folder, which is not followed"},
      {"removed", "", 0, "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::TempDir place;
    place.write("shared/reg/registry.json", "index\n");
    place.write("shared/reg/components/chip/chip.css", "old\n");
    place.write("shared/new/components/chip/chip.css", "new\n");
    // Mode 01777 makes shared writable by all users and sets the sticky bit. This is the setting
    // named by the refusal for another user's link.
    fs::permissions(place / "shared", fs::perms(01777));
    ports::OsFs os;
    ports::LocalRegistry registry(place / "shared/reg", os);
    const auto index = registry.index();
    EXPECT_EQ(index ? *index : index.error().display(), "index\n");

    // The old folder moves to place/moved with its bytes. The link target 'new' is relative, so it
    // resolves to shared/new. An empty link_to leaves the name removed.
    fs::rename(place / "shared/reg", place / "moved");
    if (c.link_to == nullptr) {
      fs::rename(place / "shared/new", place / "shared/reg");
    } else if (*c.link_to != '\0') {
      fs::create_directory_symlink(c.link_to, place / "shared/reg");
      // lchown changes the owner of the link itself, not its target. Giving it to another user
      // needs that privilege, and the assert ends the case if the run lacks it.
      ASSERT_EQ(::lchown((place / "shared/reg").c_str(), c.link_owner, c.link_owner), 0);
    }
    const auto held = registry.file("chip", "chip.css");
    // Before let_go the registry still reads from the folder it holds, now at place/moved, so
    // every case gives 'old\n'.
    EXPECT_EQ(held ? *held : held.error().display(), "old\n");

    registry.let_go();
    const auto afresh = registry.file("chip", "chip.css");
    std::string outcome = c.outcome;
    // The temporary folder's path is only known at run time, so '{shared}' is replaced here. 8 is
    // the length of '{shared}'.
    if (const auto at = outcome.find("{shared}"); at != std::string::npos)
      outcome.replace(at, 8, (place / "shared").string());
    EXPECT_EQ(afresh ? *afresh : afresh.error().display(), outcome);
  }
}

}  // namespace
