// Mode changes, applied on the step after the button that asked for them.
#include "frame/game_mode_changed_system.h"

#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "frame/tower_slot_component.h"

namespace bulwark {

// Applies the mode changes that Game::ChangeGameMode queued as event entities. For each event it
// refreshes the main screen, tears down the battle group if battle was left, enters the new mode
// and switches the tap colliders to match.
GameModeChangedSystem::GameModeChangedSystem(Game& game, World& world)
    : _game(game),
      _world(world),
      _events(world.GetFilter(Include<GameModeChangedEvent>{})),
      _towerViews(
          world.GetFilter(Include<BlueprintRefComponent<TowerBlueprint>, PrefabViewComponent>{})),
      _slotViews(world.GetFilter(Include<TowerSlotComponent, PrefabViewComponent>{})) {}

void GameModeChangedSystem::Init() {
  // Game::Start sets the first mode directly on the context and queues no event, so the colliders
  // get their starting state here.
  SetColliders(_game.GameContext.ActiveMode());
}

void GameModeChangedSystem::Run() {
  for (Entity e : _events) {
    GameModeChangedEvent event = _world.Get<GameModeChangedEvent>(e);
    if (_game.SceneData.Gui != nullptr)
      _game.SceneData.Gui->RefreshMainScreen(_game.GameContext.ActiveMode());
    // Goes by the event, not the context, which already holds the newest mode. Leaving comes
    // before entering, so the old battle group is gone before OnModeEnter moves on.
    if (event.PreviousMode == GameActiveMode::Battle) _game.OnBattleModeLeave();
    _game.OnModeEnter(event.NewMode);
    SetColliders(event.NewMode);
    // The request travels on an entity of its own; Get adds the component.
    if (event.NewMode == GameActiveMode::Battle) _world.Get<RecalculateBuffs>(_world.NewEntity());
  }
}

// In Town neither comparison holds, so both kinds of collider are off.
void GameModeChangedSystem::SetColliders(GameActiveMode mode) {
  // Heroes are tapped in battle; slot markers before it.
  for (Entity e : _towerViews) {
    if (auto* view = _world.Get<PrefabViewComponent>(e).ViewObject)
      view->EnableCollider(mode == GameActiveMode::Battle);
  }
  for (Entity e : _slotViews) {
    if (auto* view = _world.Get<PrefabViewComponent>(e).ViewObject)
      view->EnableCollider(mode == GameActiveMode::PrepareBattle);
  }
}

}  // namespace bulwark
