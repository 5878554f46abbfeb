// The game: owns the entity world, the four system groups and the shared
// services; runs the fixed step and switches between the modes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "frame/battle_statistics.h"
#include "frame/blueprint.h"
#include "frame/game_active_mode.h"
#include "frame/game_context.h"
#include "frame/scene_data.h"
#include "frame/singleton_behaviour.h"
#include "frame/singleton_components.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"
#include "platform/reactive/reactive.h"
#include "platform/storage/preferences.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"

namespace bulwark {

struct GameConfiguration;
class Game;
class ResourceSystem;
class PubMetaSystem;
class TowerSettingsSystem;
class TutorialSystem;
class BackgroundTurretUpgradeSystem;
class TowerSlotSystem;
class BattleBuffSystem;
class TweenManager;

// What the running engine lends the game.
struct GamePlatform {
  Time& Clock;
  FrameLoop& Loop;
  Scheduler& Reactive;
  RandomStreams& Random;
  Preferences& Prefs;
  IAnalytics& Analytics;
  std::filesystem::path DataFolder;
  // Tweens of scene objects and the GUI; optional where nothing animates.
  TweenManager* Tweens = nullptr;
};

// Settings the game asks of the engine at start; front ends read them.
struct EngineSettings {
  bool HardShadows = false;
  int TargetFrameRate = 0;
  // The camera shakes a little when a boss arrives and when the wall is hit.
  bool CameraShake = true;
  // The GUI's text at this percentage of its designed size (90, 100, 115 or 130).
  int UiScalePercent = 100;
};

// The GUI scales the player may pick, in percent; any other stored value is taken as the
// nearest of them.
inline constexpr int UiScales[] = {90, 100, 115, 130};
int ClampUiScale(int percent);

// Fills in the parts of the game that live in other libraries, at the
// moments of the start sequence where they belong. The assembly owns the
// shared systems it creates; they outlive every group.
class IGameAssembly {
 public:
  virtual ~IGameAssembly() = default;
  virtual void RegisterComponentTypes(Game&) {}
  virtual void CreatePubMetaSystem(Game&) {}
  virtual void LoadBlueprints(Game&) {}
  virtual void CreateSharedSystems(Game&) {}
  virtual void FillIdleGroup(Game&, SystemGroup&) {}
  virtual void FillMetaGroup(Game&, SystemGroup&) {}
  virtual void FillPostUpdateGroup(Game&, SystemGroup&) {}
  virtual void FillBattleGroup(Game&, SystemGroup&) {}
  // Runs on every ChangeGameMode after the mode work, changed or not.
  virtual void OnChangeGameMode(Game&, GameActiveMode /*newMode*/) {}
};

class Game : public SingletonBehaviour<Game> {
 public:
  Game(std::string objectName, const GameConfiguration& configuration, GamePlatform platform,
       struct SceneData sceneData, std::unique_ptr<IGameAssembly> assembly);
  ~Game();

  // The start sequence: preferences, registration, world and groups, context,
  // blueprints, shared systems, then the groups are filled and initialised.
  void Start();
  // One fixed step of the engine.
  void FixedStep();

  // The game is not reached through a global: whoever needs it, or a part of it, is given it
  // where it is made. Only the one-game-at-a-time rule of the base remains.
  static Game* Instance() = delete;

  World& GetWorld() { return *_world; }
  IGui* Gui() const { return SceneData.Gui; }
  // The profile of the singleton entity, added with zero values if missing.
  struct Profile& Profile();
  // Asks for the save document to be written at the end of the step.
  void Save();

  void ChangeGameMode(GameActiveMode newMode);
  void OnBattleModeLeave();
  void OnModeEnter(GameActiveMode mode);
  void CreateBattleSystems();

  void OnApplicationFocus(bool hasFocus) { _isApplicationPaused = !hasFocus; }
  void OnApplicationPause(bool paused) { _isApplicationPaused = paused; }
  bool IsApplicationPaused() const { return _isApplicationPaused; }

  bool IsStarted() const { return _started; }
  SystemGroup* BattleSystems() { return _battleSystems.get(); }
  SystemGroup* IdleSystems() { return _idleSystems.get(); }
  SystemGroup* MetaSystems() { return _metaSystems.get(); }
  SystemGroup* PostUpdateSystems() { return _postUpdateSystems.get(); }
  GamePlatform& Platform() { return _platform; }
  IGameAssembly& Assembly() { return *_assembly; }

  // Shared services, created by the assembly during the start.
  class ResourceSystem* ResourceSystem = nullptr;
  class PubMetaSystem* PubMetaSystem = nullptr;
  class TowerSettingsSystem* TowerSettingsSystem = nullptr;
  class TutorialSystem* TutorialSystem = nullptr;
  class BackgroundTurretUpgradeSystem* BackgroundTurretUpgradeSystem = nullptr;
  class TowerSlotSystem* TowerSlotSystem = nullptr;
  const GameConfiguration& gameConfiguration;
  struct SceneData SceneData;
  class GameContext GameContext;
  BlueprintDictionary Blueprints;
  Entity SingletonEntity;
  class BattleBuffSystem* _battleBuffSystem = nullptr;
  int32_t BattlesWonDuringSession = 0;
  float BattleDuration = 0.0f;
  std::map<std::string, float> DamageBySource;
  // Enemies killed since the latest battle began.
  int32_t KillsDuringBattle = 0;
  // The latest battle's outcome; none before the first battle of the session.
  std::optional<BattleResult> LastBattle;
  EngineSettings Engine;

 private:
  void OnModeChanged();

  GamePlatform _platform;
  std::unique_ptr<IGameAssembly> _assembly;
  std::unique_ptr<World> _world;
  std::unique_ptr<SystemGroup> _battleSystems;
  std::unique_ptr<SystemGroup> _idleSystems;
  std::unique_ptr<SystemGroup> _metaSystems;
  std::unique_ptr<SystemGroup> _postUpdateSystems;
  bool _isApplicationPaused = false;
  bool _started = false;
  // Play time kept in double precision: a float that grows by 1/60 s drifts
  // after hours of play and stops growing after about 146 hours. The profile
  // gets the rounded value; when anyone else changed it (a load, a cheat)
  // this follows the profile.
  double _playTime = 0.0;
};

}  // namespace bulwark
