// A game assembled from probe systems that write every hook call into one log,
// with the real singleton and mode-change systems at their places in the idle group.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/game_mode_changed_system.h"
#include "frame/singleton_system.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"
#include "platform/reactive/reactive.h"
#include "platform/storage/preferences.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"
#include "ui/ports/gui_port.h"

namespace bulwark::game_test {

using CallList = std::vector<std::string>;
using GameHook = std::function<void(Game&)>;

// What the probes write and what a test asks them to do.
struct Probes {
  CallList Calls;
  // Off in tests that run thousands of steps and only look at their results.
  bool RecordRuns = true;
  std::map<std::string, GameHook> OnInit;
  std::map<std::string, GameHook> OnRun;
  std::map<std::string, GameHook> OnDestroy;
  std::vector<GameActiveMode> ModeChangeCalls;
};

class ProbeSystem : public ISystem {
 public:
  ProbeSystem(Probes& probes, Game& game, std::string name)
      : _probes(probes), _game(game), _name(std::move(name)) {}

  void Init() override {
    _probes.Calls.push_back(_name + ".Init");
    Call(_probes.OnInit);
  }
  void Run() override {
    if (_probes.RecordRuns) _probes.Calls.push_back(_name + ".Run");
    Call(_probes.OnRun);
  }
  void Destroy() override {
    _probes.Calls.push_back(_name + ".Destroy");
    Call(_probes.OnDestroy);
  }

 private:
  void Call(const std::map<std::string, GameHook>& hooks) {
    auto it = hooks.find(_name);
    if (it != hooks.end()) it->second(_game);
  }

  Probes& _probes;
  Game& _game;
  std::string _name;
};

// Probes stand in for every system of another library; "idle1" is where the
// save would be read, so a test puts loaded entities there.
class ProbeAssembly : public IGameAssembly {
 public:
  explicit ProbeAssembly(Probes& probes) : _probes(probes) {}

  void RegisterComponentTypes(Game&) override { _probes.Calls.push_back("RegisterComponentTypes"); }
  void CreatePubMetaSystem(Game&) override { _probes.Calls.push_back("CreatePubMetaSystem"); }
  void LoadBlueprints(Game&) override { _probes.Calls.push_back("LoadBlueprints"); }
  void CreateSharedSystems(Game&) override { _probes.Calls.push_back("CreateSharedSystems"); }

  void FillIdleGroup(Game& game, SystemGroup& group) override {
    _probes.Calls.push_back("FillIdleGroup");
    for (int i = 1; i <= 12; ++i) {
      if (i == 2) {
        group.Add<SingletonSystem>(game, game.GetWorld());
      } else if (i == 10) {
        group.Add<GameModeChangedSystem>(game, game.GetWorld());
      } else {
        group.Add<ProbeSystem>(_probes, game, "idle" + std::to_string(i));
      }
    }
  }
  void FillMetaGroup(Game& game, SystemGroup& group) override {
    _probes.Calls.push_back("FillMetaGroup");
    for (int i = 1; i <= 4; ++i)
      group.Add<ProbeSystem>(_probes, game, "meta" + std::to_string(i));
  }
  void FillPostUpdateGroup(Game& game, SystemGroup& group) override {
    _probes.Calls.push_back("FillPostUpdateGroup");
    for (int i = 1; i <= 4; ++i)
      group.Add<ProbeSystem>(_probes, game, "post" + std::to_string(i));
  }
  void FillBattleGroup(Game& game, SystemGroup& group) override {
    for (int i = 1; i <= 3; ++i) {
      group.Add<ProbeSystem>(_probes, game, "battle" + std::to_string(i));
    }
  }
  void OnChangeGameMode(Game&, GameActiveMode newMode) override {
    _probes.ModeChangeCalls.push_back(newMode);
  }

 private:
  Probes& _probes;
};

// "prefix.Hook" for each numbered probe of a group.
inline CallList Calls(const std::string& prefix, std::initializer_list<int> numbers,
                      const std::string& hook) {
  CallList out;
  for (int n : numbers)
    out.push_back(prefix + std::to_string(n) + "." + hook);
  return out;
}

inline CallList Concat(std::initializer_list<CallList> parts) {
  CallList out;
  for (const CallList& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The idle probes before and after the mode-change system.
inline CallList IdleBeforeModeChange(const std::string& hook = "Run") {
  return Calls("idle", {1, 3, 4, 5, 6, 7, 8, 9}, hook);
}
inline CallList IdleAfterModeChange(const std::string& hook = "Run") {
  return Calls("idle", {11, 12}, hook);
}
inline CallList IdleRuns() {
  return Concat({IdleBeforeModeChange(), IdleAfterModeChange()});
}
inline CallList MetaCalls(const std::string& hook = "Run") {
  return Calls("meta", {1, 2, 3, 4}, hook);
}
inline CallList PostCalls(const std::string& hook = "Run") {
  return Calls("post", {1, 2, 3, 4}, hook);
}
inline CallList BattleCalls(const std::string& hook = "Run") {
  return Calls("battle", {1, 2, 3}, hook);
}

template <class T>
size_t CountOf(World& world) {
  return world.Pool<T>().Count();
}

// A fresh engine, preferences in memory, recording GUI, camera and analytics.
class GameTest : public ::testing::Test {
 protected:
  ~GameTest() override { TheGame.reset(); }

  std::unique_ptr<Game> MakeGame(Probes& probes, Preferences& prefs,
                                 const std::string& name = "Game") {
    GamePlatform platform{Clock, Loop, Reactive, Random, prefs, Analytics, {}, nullptr};
    struct SceneData scene;
    scene.CameraController = &Camera;
    scene.Gui = &Gui;
    return std::make_unique<Game>(name, Configuration, platform, scene,
                                  std::make_unique<ProbeAssembly>(probes));
  }

  // Starts the game and forgets what the start wrote, so a test sees its steps only.
  Game& StartGame() {
    TheGame = MakeGame(Hooks, Prefs);
    TheGame->Start();
    Hooks.Calls.clear();
    Gui.MainScreenRefreshes.clear();
    Camera.Moves.clear();
    return *TheGame;
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      TheGame->FixedStep();
  }

  // The mode change a button makes, then the step that carries it out.
  void ChangeAndStep(GameActiveMode mode) {
    TheGame->ChangeGameMode(mode);
    TheGame->FixedStep();
  }

  World& GameWorld() { return TheGame->GetWorld(); }

  Time Clock;
  FrameLoop Loop{Clock};
  Scheduler Reactive{Loop};
  RandomStreams Random;
  Preferences Prefs;
  RecordingAnalytics Analytics;
  RecordingGui Gui;
  RecordingCamera Camera;
  GameConfiguration Configuration;
  Probes Hooks;
  std::unique_ptr<Game> TheGame;
};

}  // namespace bulwark::game_test
