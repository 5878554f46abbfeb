// Building a running game from the command line's options.
#include "app/game_session.h"

#include <cmath>
#include <random>

#include "app/content_locator.h"
#include "frame/components.h"
#include "frame/content_loader.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"
#include "platform/storage/storage.h"

namespace bulwark {

std::unique_ptr<GameSession> GameSession::Create(const SessionOptions& options, SessionError* error) {
  auto fail = [&](std::string message, int code) -> std::unique_ptr<GameSession> {
    if (error != nullptr) *error = SessionError{std::move(message), code};
    return nullptr;
  };

  std::unique_ptr<GameSession> session(new GameSession());

  session->_dataFolder = ResolveDataFolder(options.DataDir);
  std::string folderError;
  if (!EnsureFolder(session->_dataFolder, &folderError)) {
    return fail("cannot use the data folder " + session->_dataFolder.string() + ": " + folderError, 1);
  }
  LogOptions logOptions;
  logOptions.Folder = session->_dataFolder;
  logOptions.ToStderr = options.LogToStderr;
  Log::Init(logOptions);

  if (options.ContentDir) {
    session->_contentFolder = *options.ContentDir;
  } else if (auto found = FindContentFolder()) {
    session->_contentFolder = *found;
  } else {
    return fail("the content pack was not found; pass --content DIR", 2);
  }
  ContentLoadResult content = LoadGameConfiguration(session->_contentFolder);
  if (!content.Configuration) {
    return fail(content.Error ? content.Error->Message() : std::string("content could not be read"), 2);
  }
  session->_configuration = std::move(*content.Configuration);

  uint64_t seed = options.Seed ? *options.Seed : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  session->_random = std::make_unique<RandomStreams>(seed);
  Log::Engine().info("Game seed {}", seed);

  session->_prefs = std::make_unique<Preferences>(session->_dataFolder / "prefs.json");
  session->_prefs->Load();
  session->_scheduler = std::make_unique<Scheduler>(session->_loop);

  auto assembly = std::make_unique<GameAssembly>();
  session->_assembly = assembly.get();
  GamePlatform platform{session->_time,   session->_loop,     *session->_scheduler, *session->_random,
                        *session->_prefs, session->_analytics, session->_dataFolder};
  struct SceneData scene;
  scene.Gui = &session->_gui;
  scene.CameraController = &session->_camera;
  session->_game = std::make_unique<Game>("Game", session->_configuration, platform, scene, std::move(assembly));
  if (session->_game->IsEliminated()) return fail("another game is already running in this process", 1);
  Game* game = session->_game.get();
  session->_loop.SetFixedStep([game] { game->FixedStep(); });
  session->_game->Start();
  return session;
}

GameSession::~GameSession() {
  _loop.SetFixedStep(nullptr);
  _game.reset();
  _scheduler.reset();
}

void GameSession::Step(int64_t count) {
  for (int64_t i = 0; i < count; ++i) _loop.RunStep();
}

void GameSession::Wait(double seconds) {
  int64_t frames = static_cast<int64_t>(std::llround(seconds * 60.0));
  for (int64_t i = 0; i < frames; ++i) _loop.RunFrame(1.0f / 60.0f);
}

nlohmann::ordered_json GameSession::State() {
  Game& game = *_game;
  World& world = game.GetWorld();
  nlohmann::ordered_json state;
  state["step"] = _time.FixedStepCount;
  state["mode"] = std::string(ToString(game.GameContext.ActiveMode()));
  state["replay"] = game.GameContext.IsReplay;
  Entity singleton = game.SingletonEntity;
  bool alive = world.IsAlive(singleton);
  auto intOf = [&](auto* component) -> nlohmann::ordered_json {
    if (component == nullptr) return nullptr;
    return component->Value;
  };
  state["wave"] = alive ? intOf(world.TryGet<Wave>(singleton)) : nlohmann::ordered_json();
  state["level"] = alive ? intOf(world.TryGet<Level>(singleton)) : nlohmann::ordered_json();
  state["castle"] = alive ? intOf(world.TryGet<CastleLevel>(singleton)) : nlohmann::ordered_json();
  state["timeScale"] = _time.TimeScale;
  const Profile* profile = alive ? world.TryGet<Profile>(singleton) : nullptr;
  state["playtime"] = profile != nullptr ? profile->PlayTime : 0.0f;
  return state;
}

}  // namespace bulwark
