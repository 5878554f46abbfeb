// A console over a fresh game in a temporary data folder, with the built-in content.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/storage/temp_folder.h"
#include "app/console.h"
#include "app/game_session.h"

namespace bulwark::console_test {

// A game over the built-in content in `folder`/data, quiet on stderr, with whatever else
// `adjust` sets; null with `error` filled when it cannot start.
inline std::unique_ptr<GameSession> StartSession(
    const std::filesystem::path& folder, uint64_t seed, SessionError* error,
    const std::function<void(SessionOptions&)>& adjust = {}) {
  SessionOptions options;
  options.DataDir = folder / "data";
  options.ContentDir = BULWARK_CONTENT_DIR;
  options.Seed = seed;
  options.LogToStderr = false;
  if (adjust) adjust(options);
  return GameSession::Create(options, error);
}

class ConsoleSessionTest : public ::testing::Test {
 protected:
  using Json = nlohmann::ordered_json;

  // A fresh game shows the privacy panel and starts the tutorial, which lets only the object it
  // points at be tapped; the tests of other things accept the one and skip the other first.
  explicit ConsoleSessionTest(uint64_t seed, bool skipTutorial = true)
      : _seed(seed), _skipTutorial(skipTutorial) {}

  void SetUp() override {
    _folder = _temp.Path();
    ASSERT_FALSE(_folder.empty());
    SessionError error;
    _session = StartSession(_folder, _seed, &error);
    ASSERT_NE(_session, nullptr) << error.Message;
    _console = std::make_unique<Console>(*_session);
    ASSERT_EQ(Run("tap GdprAcceptButton")["ok"], true);
    if (_skipTutorial) {
      ASSERT_EQ(Run("tutorial skip")["ok"], true);
    }
  }

  void TearDown() override {
    _console.reset();
    _session.reset();
  }

  Json Run(const std::string& line) { return _console->Execute(line); }
  Json State() { return Run("state"); }

  test_support::TempFolder _temp;
  std::filesystem::path _folder;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<Console> _console;

 private:
  uint64_t _seed;
  bool _skipTutorial;
};

}  // namespace bulwark::console_test
