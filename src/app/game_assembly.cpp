// Group tables of the game, in the order the groups run their systems.
#include "app/game_assembly.h"

#include "frame/entity_destroy_system.h"
#include "frame/game_mode_changed_system.h"
#include "frame/singleton_system.h"
#include "frame/timer_tick_system.h"

namespace bulwark {

// The shared service systems: created once, held by reference by the groups.
struct GameAssembly::Shared {};

GameAssembly::GameAssembly() : _shared(std::make_unique<Shared>()) {}
GameAssembly::~GameAssembly() = default;

void GameAssembly::RegisterComponentTypes(Game&) {}

void GameAssembly::CreatePubMetaSystem(Game&) {}

void GameAssembly::LoadBlueprints(Game&) {}

void GameAssembly::CreateSharedSystems(Game&) {}

void GameAssembly::FillIdleGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  group.Add<SingletonSystem>(game, world);
  group.Add<TimerTickSystem>(world, game.Platform().Clock);
  group.Add<GameModeChangedSystem>(game, world);
}

void GameAssembly::FillMetaGroup(Game&, SystemGroup&) {}

void GameAssembly::FillPostUpdateGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  group.Add<EntityDestroySystem>(world);
}

void GameAssembly::FillBattleGroup(Game&, SystemGroup&) {}

void GameAssembly::OnChangeGameMode(Game&, GameActiveMode) {}

void GameAssembly::EndBattle(Game& game) {
  // With no battle systems to carry a cancel, leaving the battle is all there is to it.
  game.ChangeGameMode(GameActiveMode::PrepareBattle);
}

}  // namespace bulwark
