// A save asked for right before the game ends is written, not lost with the game.
#include <filesystem>

#include <gtest/gtest.h>

#include "console_test_support.h"

namespace bulwark {
namespace {

class ConsoleSaveTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleSaveTest() : ConsoleSessionTest(5) {}
};

TEST_F(ConsoleSaveTest, ASaveAskedForInTheLastStepIsWrittenWhenTheGameEnds) {
  // The tutorial skipped and saved without a step in between, then the end of input.
  ASSERT_EQ(Run("save")["ok"], true);
  const std::filesystem::path save = _folder / "data" / "Save.json";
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
