/*
 * Tests offer_wiring, which decides whether to print a wiring hint, ask the user, or patch a
 * stylesheet. It runs against an in-memory filesystem, a captured output and a scripted prompt.
 * Each case builds a fresh Offer, so files, answers and recorded writes never carry over between
 * cases. The tables fix the decision order: when not interactive, or with no_wiring, only the hint
 * is printed; JSON mode prints nothing; an already wired stylesheet stays silent; otherwise the
 * first existing candidate under /app is offered, and the answer chooses between patching it and
 * printing the hint. A failed read, prompt, write or output each comes back as an io CliError, and
 * the file is left unchanged.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "cli/commands/add.h"
#include "cli/wiring.h"
#include "fakes/add_texts.h"
#include "fakes/captured_output.h"
#include "fakes/memory_fs.h"
#include "fakes/scripted_prompt.h"

namespace commands::add {
namespace {

// Every output expectation below compares against this one shared string rather than a literal.
const std::string& kHint = fakes::kWiringHint;

// Pins wiring_snippet_message to the shared hint, so the other tests can check printed output
// against kHint alone.
TEST(AddWiringHint, IsTheSnippetUnderAHeading) { EXPECT_EQ(wiring_snippet_message(), kHint); }

// Bundles the three fakes offer_wiring needs; the filesystem's current folder /app matches the
// project root that run passes.
struct Offer {
  fakes::MemoryFs fs{"/app"};
  fakes::CapturedOutput output;
  fakes::ScriptedPrompt prompt;
  // Answers are handed to the prompt in order; with none, the first question exhausts the prompt,
  // which TheAnswerDecides shows counts as accepting.
  explicit Offer(std::vector<std::string> answers = {}) : prompt(std::move(answers)) {}
  cli::Result<void> run(WiringOptions options) { return offer_wiring(output, prompt, fs, options, "/app"); }
};

TEST(AddOfferWiring, WithoutATerminalOrWithNoWiringOnlyTheHint) {
  const struct {
    WiringOptions options;
    std::string out;
  } cases[] = {
      {{.interactive = false}, kHint},
      {{.interactive = true, .no_wiring = true}, kHint},
      {{.interactive = false, .json = true}, ""},
      {{.interactive = true, .no_wiring = true, .json = true}, ""},
  };
  // The read failure armed on each fresh Offer proves the stylesheet is untouched on these paths,
  // because any read would turn the result into an error.
  for (const auto& c : cases) {
    Offer offer;
    offer.fs.add_file("/app/src/index.css", "");
    offer.fs.fail_read("/app/src/index.css", cli::IoError::from_errno(EIO));  // never read
    ASSERT_TRUE(offer.run(c.options).ok());
    EXPECT_EQ(offer.output.text(), c.out);
    EXPECT_TRUE(offer.prompt.questions().empty());
    EXPECT_TRUE(offer.fs.writes().empty());
  }
}

// The cases fix a search order among candidates: src/index.css before app/globals.css before
// styles/globals.css, and src/App.css before styles/globals.css. A root index.css and a lowercase
// src/app.css match nothing, so no question is asked.
TEST(AddOfferWiring, OffersTheFirstCandidateThatExists) {
  const struct {
    std::vector<std::pair<std::string, std::string>> files;
    std::string offered;  // empty: none
  } cases[] = {
      {{{"styles/globals.css", ""}, {"app/globals.css", ""}}, "app/globals.css"},
      // The first one is offered even when a later one already has the wiring.
      {{{"src/index.css", ""}, {"app/globals.css", std::string(wiring::kSnippet)}}, "src/index.css"},
      {{{"src/App.css", ""}, {"styles/globals.css", ""}}, "src/App.css"},
      {{{"styles/globals.css", ""}}, "styles/globals.css"},
      {{{"index.css", ""}, {"src/app.css", ""}}, ""},
  };
  for (const auto& c : cases) {
    // Every case declines with n, so the hint is printed even when a question was asked.
    Offer offer({"n"});
    for (const auto& [path, bytes] : c.files) offer.fs.add_file("/app/" + path, bytes);
    ASSERT_TRUE(offer.run({.interactive = true}).ok());
    EXPECT_EQ(offer.output.text(), kHint);
    // The question names the absolute path, and its [Y/n] default agrees with the empty answer
    // patching in the next test.
    EXPECT_EQ(offer.prompt.questions(),
              c.offered.empty()
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{"Add Tailwind wiring to /app/" + c.offered + "? [Y/n] "});
  }
}

TEST(AddOfferWiring, TheAnswerDecides) {
  const std::string old = "@import \"tailwindcss\";\n";
  const struct {
    std::vector<std::string> answers;
    bool patched;
  } cases[] = {{{}, true}, {{""}, true}, {{"y"}, true}, {{"n"}, false}, {{" NO "}, false}};
  // No answer, an empty answer and y all patch; " NO ", with its spaces and upper case, declines
  // like n.
  for (const auto& c : cases) {
    Offer offer(c.answers);
    offer.fs.add_file("/app/src/index.css", old);
    ASSERT_TRUE(offer.run({.interactive = true}).ok());
    // An accepted patch writes wiring::patch(old) and prints nothing; a declined one keeps the
    // bytes and prints the hint instead.
    EXPECT_EQ(offer.fs.file("/app/src/index.css"), c.patched ? wiring::patch(old) : old);
    EXPECT_EQ(offer.output.text(), c.patched ? "" : kHint);
  }
}

// A stylesheet holding the layer and dark variant lines counts as wired without the import line,
// and JSON mode with an unwired stylesheet neither asks nor writes.
TEST(AddOfferWiring, AlreadyWiredOrJsonStaysSilent) {
  const struct {
    std::string stylesheet;
    bool json;
  } cases[] = {
      {"@layer tessaril;\n@custom-variant dark (&:is(.dark *));\n", false},
      {"@import \"tailwindcss\";\n", true},
  };
  for (const auto& c : cases) {
    Offer offer;
    offer.fs.add_file("/app/src/index.css", c.stylesheet);
    ASSERT_TRUE(offer.run({.interactive = true, .json = c.json}).ok());
    EXPECT_EQ(offer.output.text(), "");
    EXPECT_TRUE(offer.prompt.questions().empty());
    EXPECT_TRUE(offer.fs.writes().empty());
  }
}

// In each case the snippet goes on top. An empty file becomes the snippet plus a newline;
// otherwise a blank line separates it from the old bytes, which are kept byte for byte even when
// they are not valid UTF-8.
TEST(AddOfferWiring, AnAcceptedPatchKeepsTheOldBytesAfterTheSnippet) {
  const struct {
    std::string old;
    std::string patched;
  } cases[] = {
      {"", std::string(wiring::kSnippet) + "\n"},
      // The dark variant alone is no wiring: a second one goes on top.
      {"@custom-variant dark (&:where(.dark, .dark *));\n",
       std::string(wiring::kSnippet) + "\n\n@custom-variant dark (&:where(.dark, .dark *));\n"},
      {"a\xff\xfe\n", std::string(wiring::kSnippet) + "\n\na\xff\xfe\n"},
  };
  for (const auto& c : cases) {
    Offer offer;
    offer.fs.add_file("/app/src/index.css", c.old);
    ASSERT_TRUE(offer.run({.interactive = true}).ok());
    EXPECT_EQ(offer.fs.file("/app/src/index.css"), c.patched);
  }
}

// Each case arms one failing fake, and offer_wiring must return exactly that IoError wrapped by
// CliError::io.
TEST(AddOfferWiring, Failures) {
  const auto eio = cli::IoError::from_errno(EIO);
  const auto epipe = cli::IoError::from_errno(EPIPE);
  const auto not_utf8 = cli::IoError::invalid_data("stream did not contain valid UTF-8");
  const struct {
    const char* name;
    std::function<void(Offer&)> arrange;
    WiringOptions options;
    cli::IoError error;
  } cases[] = {
      // The stylesheet is read also in JSON mode.
      {"unreadable",
       [&](Offer& o) { o.fs.fail_read("/app/src/index.css", eio); },
       {.interactive = true, .json = true},
       eio},
      {"answer", [&](Offer& o) { o.prompt.fail_when_exhausted(not_utf8); }, {.interactive = true}, not_utf8},
      {"unwritable",
       [&](Offer& o) { o.fs.fail_write("/app/src/index.css", eio); },
       {.interactive = true},
       eio},
      {"hint", [&](Offer& o) { o.output.fail_with(epipe); }, {.interactive = false}, epipe},
  };
  for (const auto& c : cases) {
    Offer offer;
    offer.fs.add_file("/app/src/index.css", "old");
    // Failures are armed after the file is added, so the add itself is unaffected.
    c.arrange(offer);
    auto offered = offer.run(c.options);
    ASSERT_FALSE(offered.ok()) << c.name;
    EXPECT_EQ(offered.error(), cli::CliError::io(c.error)) << c.name;
    // Even the write failure leaves "old" in place; no partial patch is visible.
    EXPECT_EQ(offer.fs.file("/app/src/index.css"), "old") << c.name;
  }
}

}  // namespace
}  // namespace commands::add
