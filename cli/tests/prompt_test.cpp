/*
 * Tests the prompt port's answer rules as pure functions, then OsPrompt over pipes and a
 * pseudo-terminal. The rules trim Unicode white space and read a blank answer as the cautious
 * choice: yes for confirm, keep for decide and the given default for ask. OsPrompt writes each
 * question to one descriptor and reads one line per question from another, keeping input it has
 * read ahead for the next question, so a sequence of questions shares one buffered stream.
 */
#include "cli/ports/prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/ports/fd.h"

namespace {

using ports::Decision;

struct ConfirmCase {
  std::string answer;
  bool yes;
};

// Only n or no, in any letter case and after trimming, gives false; anything else, including nope,
// 0 or an empty answer, counts as yes. Inner spaces are not trimmed, so n o stays yes, and a
// carriage return before the line feed goes like other white space.
TEST(PromptRules, ConfirmIsYesUnlessTheAnswerIsNo) {
  const std::vector<ConfirmCase> cases = {
      {"", true},
      {"\n", true},
      {"y\n", true},
      {"yes\n", true},
      {"Y\n", true},
      {"nope\n", true},
      {"0\n", true},
      {"ja\n", true},
      {"n\xC3\xB6\n", true},  // nö
      {"n\n", false},
      {"N\n", false},
      {"no\n", false},
      {"No\n", false},
      {"NO\n", false},
      {" \tno  \n", false},
      {"no\r\n", false},
      {"no", false},
      {"\xC2\xA0no\xE3\x80\x80\n", false},  // no-break space and ideographic space around it
      {"n o\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ports::parse_confirm(c.answer), c.yes) << "answer: " << c.answer;
}

struct DecisionCase {
  std::string answer;
  Decision decision;
};

// Overwrite needs o or overwrite in any letter case with only white space around it; ow, yes and
// overwrite it all keep the file.
TEST(PromptRules, DecisionKeepsUnlessTheAnswerIsOverwrite) {
  const std::vector<DecisionCase> cases = {
      {"o\n", Decision::Overwrite},
      {"O\n", Decision::Overwrite},
      {"overwrite\n", Decision::Overwrite},
      {"Overwrite\n", Decision::Overwrite},
      {"  OVERWRITE \t\r\n", Decision::Overwrite},
      {"\xE2\x80\x83o\xE2\x80\xA9", Decision::Overwrite},  // em space, paragraph separator
      {"", Decision::Keep},
      {"\n", Decision::Keep},
      {"k\n", Decision::Keep},
      {"keep\n", Decision::Keep},
      {"ow\n", Decision::Keep},
      {"y\n", Decision::Keep},
      {"yes\n", Decision::Keep},
      {"overwrite it\n", Decision::Keep},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ports::parse_decision(c.answer), c.decision) << "answer: " << c.answer;
}

struct AnswerCase {
  std::string answer;
  std::string default_answer;
  std::string result;
};

// When the trimmed answer is blank the default is returned untouched, even if it has spaces or is
// empty; otherwise the trimmed answer keeps its letter case and inner spaces.
TEST(PromptRules, AnswerIsTrimmedOrTheDefaultAsGiven) {
  const std::vector<AnswerCase> cases = {
      {"  scss \n", "css", "scss"},
      {"\n", "css", "css"},
      {"", "css", "css"},
      {"\r\n", " css ", " css "},
      {"\t\n", "", ""},
      {"Scss\n", "css", "Scss"},
      {"a b\n", "css", "a b"},
      {"\xC2\x85src\xE1\x9A\x80\n", "x", "src"},  // NEL, ogham space mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ports::resolve_answer(c.answer, c.default_answer), c.result) << "answer: " << c.answer;
  }
}

// Trimming works on whole UTF-8 characters at either end and removes only white-space characters:
// zero-width space and U+3001 stay, invalid bytes are left alone, and a four-byte character beside
// a space is never cut.
TEST(PromptRules, TrimRemovesOnlyWhiteSpaceCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" \t\n\v\f\r", ""},
      {"\xE2\x80\x8B"
       "a\xE2\x80\x8B",
       "\xE2\x80\x8B"
       "a\xE2\x80\x8B"},                              // zero-width space is no white space
      {"\xF0\x9F\x98\x80 ", "\xF0\x9F\x98\x80"},      // a four-byte character stays whole
      {" \xE3\x80\x81\xE3\x80\x80", "\xE3\x80\x81"},  // U+3001 is punctuation
      {"\xFF \xFE", "\xFF \xFE"},                     // bytes that are no UTF-8 stay
      {"\xC2\xA0\xE2\x80\xAF\xE2\x81\x9F", ""},       // U+00A0, U+202F, U+205F
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(ports::trim_white_space(text), trimmed) << text;
}

// A prompt reading from a pipe that holds the given input and then ends, with its questions
// going to another pipe.
class PipedPrompt {
 public:
  // The whole input is written and the write end closed before the prompt exists, so reads see the
  // input and then end of input; the input has to fit in the pipe buffer, since nothing reads
  // while this write runs.
  explicit PipedPrompt(std::string_view input) {
    int in[2], err[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(err), 0);
    input_.reset(in[0]);
    questions_.reset(err[0]);
    shown_to_.reset(err[1]);
    EXPECT_TRUE(ports::write_all(in[1], input));
    ::close(in[1]);
    prompt_.emplace(input_.get(), shown_to_.get());
  }

  ports::OsPrompt& prompt() { return *prompt_; }

  // Everything shown so far.
  std::string shown() {
    // Closing the prompt's write end lets the read loop reach end of file instead of waiting; the
    // prompt can show nothing afterwards, so this is called last.
    shown_to_.reset();
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(questions_.get(), chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }

 private:
  ports::UniqueFd input_, questions_, shown_to_;
  // Built after the descriptors it borrows and declared after them, so it is destroyed before they
  // close.
  std::optional<ports::OsPrompt> prompt_;
};

// Each question takes the next line from the read-ahead buffer, so the four answers come from
// three lines and then end of input. The shown text has no line breaks between questions: each
// question ends with a space and the answers arrive through the pipe, not as typed echo.
TEST(OsPrompt, PromptsShareTheLinesReadAhead) {
  PipedPrompt piped("  scss \nn\r\nO\n");
  auto& prompt = piped.prompt();
  auto format = prompt.ask("Stylesheet format?", "css");
  auto go_on = prompt.confirm("Patch src/index.css?");
  auto decision = prompt.decide("styles/button/button.css");
  auto later = prompt.ask("Components alias?", "");
  ASSERT_TRUE(format && go_on && decision && later);
  EXPECT_EQ(*format, "scss");
  EXPECT_FALSE(*go_on);
  EXPECT_EQ(*decision, Decision::Overwrite);
  EXPECT_EQ(*later, "");
  EXPECT_EQ(piped.shown(),
            "Stylesheet format? (css) "
            "Patch src/index.css? [Y/n] "
            "styles/button/button.css has local edits \xE2\x80\x94 [o]verwrite or [k]eep? (k) "
            "Components alias? () ");
}

// With no input left every question gets the blank answer, and ask returns its default with its
// spaces as given.
TEST(OsPrompt, EndOfInputGivesTheBlankAnswerEveryTime) {
  PipedPrompt piped("");
  auto& prompt = piped.prompt();
  auto format = prompt.ask("Stylesheet format?", " css ");
  auto go_on = prompt.confirm("Patch?");
  auto decision = prompt.decide("a.css");
  ASSERT_TRUE(format && go_on && decision);
  EXPECT_EQ(*format, " css ");
  EXPECT_TRUE(*go_on);
  EXPECT_EQ(*decision, Decision::Keep);
}

TEST(OsPrompt, LastLineNeedsNoLineFeed) {
  PipedPrompt piped("first\ntailwind");
  auto first = piped.prompt().ask("One?", "x");
  auto second = piped.prompt().ask("Two?", "x");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*second, "tailwind");
}

// The bad line is still consumed, so the next question reads no rather than what followed the
// invalid byte.
TEST(OsPrompt, LineThatIsNotUtf8FailsAndIsConsumed) {
  PipedPrompt piped("sc\xFFss\nno\n");
  auto bad = piped.prompt().ask("Stylesheet format?", "css");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), cli::IoError::invalid_data("stream did not contain valid UTF-8"));
  EXPECT_EQ(bad.error().display(), "stream did not contain valid UTF-8");
  auto next = piped.prompt().confirm("Go on?");
  ASSERT_TRUE(next);
  EXPECT_FALSE(*next);
}

// The question is still shown for a path that is not valid UTF-8, with replacement bytes in place
// of the invalid one.
TEST(OsPrompt, PathThatIsNotUtf8IsShownWithReplacementCharacters) {
  PipedPrompt piped("\n");
  ASSERT_TRUE(piped.prompt().decide("st\xFFyles.css"));
  EXPECT_EQ(piped.shown(), "st\xEF\xBF\xBDyles.css has local edits \xE2\x80\x94 [o]verwrite or [k]eep? (k) ");
}

// An output descriptor of -1 makes showing the question fail; that failure is not returned and the
// answer is read anyway.
TEST(OsPrompt, QuestionThatCannotBeShownStillReadsTheAnswer) {
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  ports::UniqueFd read_end(in[0]);
  ASSERT_TRUE(ports::write_all(in[1], "n\n"));
  ::close(in[1]);
  ports::OsPrompt prompt(read_end.get(), -1);
  auto answer = prompt.confirm("Go on?");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
}

// A directory opens for reading but fails on read with EISDIR, and that error comes back as the
// answer.
TEST(OsPrompt, ReadErrorIsReturned) {
  ports::UniqueFd folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ports::OsPrompt prompt(folder.get(), -1);
  auto answer = prompt.ask("Which?", "css");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().display(), "Is a directory (os error 21)");
}

TEST(OsPrompt, ReadsTypedLinesFromATerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ports::UniqueFd master_fd(master), slave_fd(slave);
  // Enter sends a carriage return, which the terminal hands over as a line feed; Ctrl-D at
  // the start of a line ends the input.
  ASSERT_TRUE(ports::write_all(master, "  Tailwind \rno\r\x04"));
  // The slave end is the prompt's input; passing -1 as output keeps the questions out of the
  // terminal being read.
  ports::OsPrompt prompt(slave, -1);
  auto format = prompt.ask("Stylesheet format?", "css");
  auto go_on = prompt.confirm("Patch?");
  auto after_end = prompt.confirm("Patch again?");
  ASSERT_TRUE(format && go_on && after_end);
  EXPECT_EQ(*format, "Tailwind");
  EXPECT_FALSE(*go_on);
  EXPECT_TRUE(*after_end);
}

}  // namespace
