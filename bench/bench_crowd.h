// The game and the crowds the battle benchmarks stand in front of the wall: every enemy kind of
// the pack in turn, either none of which (nor the wall) a benchmark's length of fighting can kill,
// or a wave that dies and is made up for.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_session.h"
#include "battle/battle_components.h"
#include "battle/unit_blueprint.h"
#include "frame/game.h"
#include "platform/random/random.h"
#include "tutorial/tutorial_system.h"

namespace bulwark {

// Health no fight of a benchmark's length takes away, for the mobs and the wall.
inline constexpr float kEndlessHealth = 1.0e9f;

// A game over the built-in content with seed 1 in `folder`, without a log on the terminal.
inline SessionOptions BenchSessionOptions(const std::filesystem::path& folder) {
  SessionOptions options;
  options.DataDir = folder;
  options.ContentDir = BULWARK_CONTENT_DIR;
  options.Seed = 1;
  options.LogToStderr = false;
  return options;
}

// That game, past the tutorial (which would slow the battle down while it talks); null when it
// cannot start.
inline std::unique_ptr<GameSession> StartBenchSession(const std::filesystem::path& folder) {
  SessionError error;
  std::unique_ptr<GameSession> session = GameSession::Create(BenchSessionOptions(folder), &error);
  if (session != nullptr && session->GetGame().TutorialSystem != nullptr)
    session->GetGame().TutorialSystem->ForceSkipAll();
  return session;
}

// The enemy kinds of the pack that are not bosses, in load order.
inline std::vector<const UnitBlueprint*> CrowdKinds(Game& game) {
  std::vector<const UnitBlueprint*> kinds;
  for (const auto& blueprint : game.Blueprints.InLoadOrder()) {
    const auto* unit = dynamic_cast<const UnitBlueprint*>(blueprint.get());
    if (unit != nullptr && unit->Team() == TeamId::Enemy && !unit->IsBoss()) kinds.push_back(unit);
  }
  return kinds;
}

// Asks for `mobs` enemies, kind after kind from `first`, spread across the road between `nearZ`
// and `farZ`; they arrive with the next step. A health above zero replaces the kind's own.
inline void SpawnCrowd(Game& game, Random& random, int mobs, float nearZ, float farZ,
                       float health = 0.0f, size_t first = 0) {
  World& world = game.GetWorld();
  const std::vector<const UnitBlueprint*> kinds = CrowdKinds(game);
  for (int i = 0; i < mobs && !kinds.empty(); ++i) {
    Entity request = world.NewEntity();
    UnitSpawnEvent& spawn = world.Get<UnitSpawnEvent>(request);
    spawn.MobToSpawn = kinds[(first + static_cast<size_t>(i)) % kinds.size()];
    spawn.Position = {random.Range(-20.0f, 20.0f), 0.0f, random.Range(nearZ, farZ)};
    if (health > 0.0f) world.Get<ReplaceHealthStats>(request).Hp = health;
  }
}

// Health no fight of a benchmark's length takes away, for the wall.
inline void MakeWallEndless(Game& game) {
  World& world = game.GetWorld();
  for (Entity wall : world.GetFilter(Include<BattleWall, HealthCurrentComponent>{}))
    world.Get<HealthCurrentComponent>(wall).Value = kEndlessHealth;
}

// Asks for `mobs` enemies spread over the road of a battle that has begun; they arrive with the
// next step.
inline void SpawnEndlessCrowd(Game& game, int mobs) {
  MakeWallEndless(game);
  Random random(7);
  SpawnCrowd(game, random, mobs, 8.0f, 60.0f, kEndlessHealth);
}

}  // namespace bulwark
