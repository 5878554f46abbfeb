// One running game with everything it stands on: the clock and loop, the
// reactive scheduler, random streams, preferences, logs, content and the game.
// Both front ends and the end-to-end tests drive the game through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_assembly.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

struct SessionOptions {
  std::optional<std::filesystem::path> DataDir;
  std::optional<std::filesystem::path> ContentDir;
  std::optional<uint64_t> Seed;
  bool LogToStderr = true;
};

struct SessionError {
  std::string Message;
  int ExitCode = 1;
};

class GameSession {
 public:
  // Loads content and preferences and starts the game. A content pack that
  // is not valid is an error with exit code 2.
  static std::unique_ptr<GameSession> Create(const SessionOptions& options, SessionError* error);
  ~GameSession();

  Game& GetGame() { return *_game; }
  GameAssembly& Assembly() { return *_assembly; }
  FrameLoop& Loop() { return _loop; }
  Time& Clock() { return _time; }
  const std::filesystem::path& DataFolder() const { return _dataFolder; }
  const std::filesystem::path& ContentFolder() const { return _contentFolder; }

  // Fixed steps, each followed by the per-frame work (the console's `step`).
  void Step(int64_t count);
  // Real time in frames of 1/60 s, as the desktop loop runs it (`wait`).
  void Wait(double seconds);

  // The console's report of the game.
  nlohmann::ordered_json State();

 private:
  GameSession() = default;

  Time _time;
  FrameLoop _loop{_time};
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<RandomStreams> _random;
  std::unique_ptr<Preferences> _prefs;
  NullAnalytics _analytics;
  RecordingGui _gui;
  RecordingCamera _camera;
  GameConfiguration _configuration;
  std::filesystem::path _dataFolder;
  std::filesystem::path _contentFolder;
  GameAssembly* _assembly = nullptr;
  std::unique_ptr<Game> _game;
};

}  // namespace bulwark
