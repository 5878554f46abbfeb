// The console's save writes before it answers, and says so when it cannot; a save asked for
// right before the game ends is written, not lost with the game.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "console_test_support.h"
#include "frame/game.h"

namespace bulwark {
namespace {

class ConsoleSaveTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleSaveTest() : ConsoleSessionTest(5) {}
};

TEST_F(ConsoleSaveTest, SaveRunsTheStepThatWritesBeforeItAnswers) {
  const std::filesystem::path save = _folder / "data" / "Save.json";
  std::filesystem::remove(save);
  const int64_t before = State()["step"].get<int64_t>();
  const auto answer = Run("save");
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["step"], before + 1);
  EXPECT_TRUE(std::filesystem::exists(save));
}

// A disk that takes no more bytes (a file size limit stands in for it, and works for root too,
// where a read-only folder does not): the answer is the failure, not an ok before anything was
// written, and once the disk takes bytes again the next save goes through.
TEST_F(ConsoleSaveTest, SaveThatCannotBeWrittenAnswersWithTheFailure) {
  const std::filesystem::path save = _folder / "data" / "Save.json";
  std::filesystem::remove(save);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  full.rlim_cur = 1;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const auto answer = Run("save");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(answer["ok"], false) << answer.dump();
  EXPECT_NE(answer.value("error", "").find("could not be written"), std::string::npos)
      << answer.dump();
  EXPECT_TRUE(answer.contains("step")) << answer.dump();
  EXPECT_FALSE(std::filesystem::exists(save));
  EXPECT_EQ(Run("save")["ok"], true);
  EXPECT_TRUE(std::filesystem::exists(save));
}

TEST_F(ConsoleSaveTest, ASaveAskedForInTheLastStepIsWrittenWhenTheGameEnds) {
  // A save asked for without a step in between, then the end of input.
  const std::filesystem::path save = _folder / "data" / "Save.json";
  std::filesystem::remove(save);
  _session->GetGame().Save();
  ASSERT_FALSE(std::filesystem::exists(save)) << "the save waits for the step's end";
  _console.reset();
  _session.reset();
  ASSERT_TRUE(std::filesystem::exists(save));

  SessionError error;
  _session = console_test::StartSession(_folder, 5, &error);
  ASSERT_NE(_session, nullptr) << error.Message;
  _console = std::make_unique<Console>(*_session);
  const auto tutorial = State()["tutorial"];
  EXPECT_EQ(tutorial["active"], false);
  EXPECT_EQ(tutorial["completed"].size(), 10u) << tutorial.dump();
}

}  // namespace
}  // namespace bulwark
