// The console's command table: every command `help` lists is one the console runs, a command
// that takes no words refuses extra ones, and an answer to a runaway line quotes only its start.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console_test_support.h"

namespace bulwark {
namespace {

using console_test::ConsoleSessionTest;

// Adds a way to feed several lines through the console's reading loop, next to Run, which hands
// over a single line.
class ConsoleCommandsTest : public ConsoleSessionTest {
 protected:
  ConsoleCommandsTest() : ConsoleSessionTest(13) {}

  // Runs a whole script through the console's reader, one answer per line back.
  std::vector<Json> RunScript(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    // Run is expected to return 0 whether the script ends with quit or simply runs out of lines.
    EXPECT_EQ(_console->Run(in, out), 0);
    std::vector<Json> answers;
    std::istringstream lines(out.str());
    // One answer is parsed per output line, so the size of the result shows how far the reader
    // got. Output that is not JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(lines, line);)
      answers.push_back(Json::parse(line));
    return answers;
  }
};

TEST_F(ConsoleCommandsTest, EveryCommandHelpListsIsOneTheConsoleRuns) {
  Json help = Run("help");
  ASSERT_EQ(help["ok"], true) << help.dump();
  ASSERT_TRUE(help["commands"].is_array());
  ASSERT_EQ(help["help"].size(), help["commands"].size());
  // A lower bound, so that the loop below cannot pass just because the list came back empty or cut
  // short.
  ASSERT_GE(help["commands"].size(), 17u);
  for (const auto& usage : help["commands"]) {
    const std::string text = usage.get<std::string>();
    // Cuts a usage such as "tap NAME" down to "tap". Without a space find returns npos, and substr
    // then keeps the whole text.
    const std::string name = text.substr(0, text.find(' '));
    // Bare names only: "quit" would end nothing here, as Execute is given no quit flag.
    Json answer = Run(name);
    // A command run without its words may well fail, and that is accepted. Only the
    // unknown-command error shows that help lists something the console does not run.
    EXPECT_NE(answer.value("error", ""), "unknown command: " + name) << text;
  }
  EXPECT_EQ(Run("dance")["error"], "unknown command: dance");
}

struct ExtraWords {
  std::string Line;
  std::string Error;
};

class ConsoleExtraWordsTest : public ConsoleCommandsTest,
                              public ::testing::WithParamInterface<ExtraWords> {};

TEST_P(ConsoleExtraWordsTest, ACommandWithoutArgumentsRefusesMoreWords) {
  // Starts as false and must stay so, which matters for "quit now please": a refused quit must not
  // end the session.
  bool quit = false;
  Json answer = _console->Execute(GetParam().Line, &quit);
  EXPECT_EQ(answer["ok"], false) << answer.dump();
  EXPECT_EQ(answer["error"], GetParam().Error);
  EXPECT_FALSE(quit);
}

// The last two rows are commands that do take a word, but no more than one, and they are refused
// in the same way.
INSTANTIATE_TEST_SUITE_P(Commands, ConsoleExtraWordsTest,
                         ::testing::Values(ExtraWords{"quit now please", "usage: quit"},
                                           ExtraWords{"state all", "usage: state"},
                                           ExtraWords{"save now", "usage: save"},
                                           ExtraWords{"help me", "usage: help"},
                                           ExtraWords{"replay 3", "usage: replay"},
                                           ExtraWords{"end-battle now", "usage: end-battle"},
                                           ExtraWords{"step 1 2", "usage: step [N]"},
                                           ExtraWords{"tap A B", "usage: tap NAME"}));

TEST_F(ConsoleCommandsTest, QuitWithExtraWordsLeavesTheSessionRunning) {
  std::vector<Json> answers = RunScript("quit now please\nstate\nquit\nstate\n");
  // Four lines give three answers: the refused quit lets the reader go on, and the plain quit
  // stops it before the last "state".
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0]["error"], "usage: quit");
  EXPECT_EQ(answers[1]["ok"], true);
  EXPECT_EQ(answers[2], Json({{"ok", true}}));
}

// Ten megabytes without a space or a newline, starting "0123456789" over and over.
std::string RunawayWord() {
  std::string word;
  word.reserve(10'000'000);
  while (word.size() < 10'000'000)
    word += "0123456789abcdefghijklmnopqrstuvwxyz";
  // The loop adds 36 characters at a time and stops at 277778 * 36 = 10000008, so the last 8 are
  // cut off to give the exact length.
  word.resize(10'000'000);
  return word;
}

TEST_F(ConsoleCommandsTest, ARunawayLineIsAnsweredWithAShortQuote) {
  const std::string word = RunawayWord();
  // The part of a long word that an answer may quote: 40 characters, here the 36-character pattern
  // followed by "0123".
  const std::string start = word.substr(0, 40);
  // The word is put wherever a command takes free text or a number, since each of those places
  // builds its own error.
  const std::vector<std::string> lines = {word,
                                          "tap " + word,
                                          "mode " + word,
                                          "buy talent " + word,
                                          "buy hero " + word + " HeroSlot1",
                                          "equip " + word + " none",
                                          "restore " + word,
                                          "cheat wave " + word,
                                          "step " + word};
  for (const std::string& line : lines) {
    Json answer = Run(line);
    const std::string what = line.substr(0, line.find(' '));
    EXPECT_EQ(answer["ok"], false) << what;
    const std::string error = answer.value("error", "");
    EXPECT_LE(error.size(), 403u) << what << ": " << error.substr(0, 300);
    EXPECT_FALSE(error.empty()) << what;
  }
  EXPECT_EQ(Run(word)["error"], "unknown command: " + start + "...");
  const std::string talent = "unknown talent: " + start + "... (one of ";
  // Only the beginning is compared, because the list of talents that follows depends on the
  // content.
  EXPECT_EQ(Run("buy talent " + word)["error"].get<std::string>().substr(0, talent.size()), talent);
}

TEST_F(ConsoleCommandsTest, TheReaderAnswersARunawayLineAndGoesOn) {
  std::vector<Json> answers = RunScript(RunawayWord() + "\nstate\n");
  // Two answers show that the long line was taken as one line and that the reader was still in
  // step for the "state" after it.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0]["ok"], false);
  EXPECT_LT(answers[0].dump().size(), 500u);
  EXPECT_EQ(answers[1]["ok"], true);
}

}  // namespace
}  // namespace bulwark
