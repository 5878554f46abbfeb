// The start sequence, the fixed step and the mode changes of the game.
#include "frame/game.h"

#include "frame/components.h"

#include <cstdlib>
#include "platform/log/log.h"

namespace bulwark {

int ClampUiScale(int percent) {
  int best = 100;
  for (int scale : UiScales) {
    if (std::abs(scale - percent) < std::abs(best - percent)) best = scale;
  }
  return best;
}

Game::Game(std::string objectName, const GameConfiguration& configuration, GamePlatform platform,
           struct SceneData sceneData, std::unique_ptr<IGameAssembly> assembly)
    : SingletonBehaviour<Game>(std::move(objectName), "Game"),
      gameConfiguration(configuration),
      SceneData(sceneData),
      _platform(std::move(platform)),
      _assembly(assembly ? std::move(assembly) : std::make_unique<IGameAssembly>()) {}

Game::~Game() {
  // A save asked for in the last step (the console's `save` right before the end, a purchase
  // just before the window closed) would be lost with the game: the post-update group that
  // writes it runs once more first, as it ends every frame.
  if (_started && _world && _postUpdateSystems && !_world->GetFilter(Include<NeedSave>{}).Empty()) {
    Log::Engine().info("Writing the save asked for before the game ended");
    _postUpdateSystems->Run();
  }
  if (_battleSystems) _battleSystems->Destroy();
  _battleSystems.reset();
  if (_metaSystems) _metaSystems->Destroy();
  _metaSystems.reset();
  if (_idleSystems) _idleSystems->Destroy();
  _idleSystems.reset();
  // The post-update group goes too, before the world its systems point into.
  if (_postUpdateSystems) _postUpdateSystems->Destroy();
  _postUpdateSystems.reset();
  _world.reset();
  // The shared systems the assembly owns go last: no group refers to them now.
  _assembly.reset();
}

void Game::Start() {
  if (IsEliminated() || _started) return;
  _started = true;
  Preferences& prefs = _platform.Prefs;

  // 1. Shadows.
  Engine.HardShadows = prefs.GetInt("Shadows", 1) > 0;
  Engine.CameraShake = prefs.GetInt("CameraShake", 1) > 0;
  Engine.UiScalePercent = ClampUiScale(prefs.GetInt("UiScale", 100));
  // 2. First launch. The install-referrer request has no effect on the game
  //    and there is no store here to ask, so it is not made.
  if (prefs.GetInt("FirstLaunch", 0) == 0) {
    prefs.SetInt("FirstLaunch", 1);
    Log::Engine().info("First launch");
  }
  // 3. Frame rate.
  Engine.TargetFrameRate = 60;
  // 4. Save-capable component types.
  _assembly->RegisterComponentTypes(*this);
  // 5. The scene data came with the constructor.
  // 6. World and empty groups.
  _world = std::make_unique<World>();
  _battleSystems = std::make_unique<SystemGroup>(*_world, "battle");
  _idleSystems = std::make_unique<SystemGroup>(*_world, "idle");
  _metaSystems = std::make_unique<SystemGroup>(*_world, "meta");
  _postUpdateSystems = std::make_unique<SystemGroup>(*_world, "post-update");
  // 7. Pub.
  _assembly->CreatePubMetaSystem(*this);
  // 8. Context, entering PrepareBattle.
  GameContext.SetModeCallback([this] { OnModeChanged(); });
  GameContext.SetActiveMode(GameActiveMode::PrepareBattle);
  // 9. Blueprints.
  _assembly->LoadBlueprints(*this);
  // 10. Shared services.
  _assembly->CreateSharedSystems(*this);
  // 11. Groups, each filled and initialised in turn.
  _assembly->FillIdleGroup(*this, *_idleSystems);
  _idleSystems->OneFrame<GameModeChangedEvent>();
  _idleSystems->Init();
  _assembly->FillMetaGroup(*this, *_metaSystems);
  _metaSystems->Init();
  _assembly->FillPostUpdateGroup(*this, *_postUpdateSystems);
  _postUpdateSystems->OneFrame<IsDestroyEntityRequest>().OneFrame<InstantDeath>();
  _postUpdateSystems->Init();
}

void Game::FixedStep() {
  if (!_started) return;
  _idleSystems->Run();
  if (GameContext.ActiveMode() == GameActiveMode::Battle) {
    if (_battleSystems) _battleSystems->Run();
    BattleDuration += Time::FixedStep;
  }
  // Read again: a battle that ended above is already back in PrepareBattle.
  if (GameContext.ActiveMode() != GameActiveMode::Battle) _metaSystems->Run();
  _postUpdateSystems->Run();

  if (_world->IsAlive(SingletonEntity) && !_isApplicationPaused) {
    struct Profile& profile = _world->Get<struct Profile>(SingletonEntity);
    if (static_cast<float>(_playTime) != profile.PlayTime) _playTime = profile.PlayTime;
    int32_t minutesBefore = profile.PlayTimeMinutes();
    _playTime += Time::FixedStep;
    profile.PlayTime = static_cast<float>(_playTime);
    int32_t minutesNow = profile.PlayTimeMinutes();
    if (minutesNow > minutesBefore) {
      _platform.Analytics.OnMinutePassed(minutesNow);
      _platform.Analytics.FlushResources();
      Save();
    }
  }
}

struct Profile& Game::Profile() {
  BW_ASSERT(_world && _world->IsAlive(SingletonEntity),
            "the profile needs a started game with its singleton entity");
  return _world->Get<struct Profile>(SingletonEntity);
}

void Game::Save() {
  if (!_world) {
    Log::Engine().warn("Save requested before the game started");
    return;
  }
  _world->Get<NeedSave>(_world->NewEntity());
}

void Game::OnModeChanged() {
  if (SceneData.Gui != nullptr) SceneData.Gui->RefreshMainScreen(GameContext.ActiveMode());
  if (GameContext.ActiveMode() == GameActiveMode::Battle) {
    BattleDuration = 0.0f;
    DamageBySource.clear();
    KillsDuringBattle = 0;
  }
}

void Game::ChangeGameMode(GameActiveMode newMode) {
  if (!_started) return;
  GameActiveMode current = GameContext.ActiveMode();
  if (newMode != current) {
    Entity e = _world->NewEntity();
    _world->Replace(e, GameModeChangedEvent{current, newMode});
    GameContext.SetActiveMode(newMode);
  }
  _assembly->OnChangeGameMode(*this, newMode);
}

void Game::OnBattleModeLeave() {
  if (_battleSystems) _battleSystems->Destroy();
  _battleSystems.reset();
}

void Game::OnModeEnter(GameActiveMode mode) {
  switch (mode) {
    case GameActiveMode::Battle:
      if (SceneData.CameraController != nullptr)
        SceneData.CameraController->MoveTo(CameraView::Battle);
      OnBattleModeLeave();
      CreateBattleSystems();
      break;
    case GameActiveMode::PrepareBattle:
      if (SceneData.CameraController != nullptr)
        SceneData.CameraController->MoveTo(CameraView::Battle);
      break;
    case GameActiveMode::Town:
      if (SceneData.CameraController != nullptr)
        SceneData.CameraController->MoveTo(CameraView::Town);
      break;
  }
}

void Game::CreateBattleSystems() {
  _battleSystems = std::make_unique<SystemGroup>(*_world, "battle");
  _assembly->FillBattleGroup(*this, *_battleSystems);
  _battleSystems->Init();
}

}  // namespace bulwark
