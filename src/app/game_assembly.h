// The composition of the whole game: which systems stand in which group, in
// what order, and which shared services they receive.
#pragma once

#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "abilities/ability_catalogue.h"
#include "battle/battle_tally.h"
#include "frame/game.h"
#include "frame/tap_gate.h"

namespace bulwark {

class AnimationSystem;
class Physics;
class RestorableBuildingsSystem;
class SaveSystem;

class GameAssembly : public IGameAssembly {
 public:
  // `blueprints` were read (and checked) with the content before the game starts. `guiSize` is
  // the width and height of the GUI root, in GUI units: the restore bubbles are placed in it.
  // `abilities` are the spells the heroes' promotion stages name; they live as long as the game.
  // `tapGate` has its say over the taps on the town's objects (none: every tap counts); it
  // outlives the game.
  explicit GameAssembly(BlueprintDictionary blueprints = {}, glm::vec2 guiSize = {540.0f, 960.0f},
                        AbilityCatalogue abilities = {}, ITapGate* tapGate = nullptr);
  ~GameAssembly() override;

  void RegisterComponentTypes(Game& game) override;
  void CreatePubMetaSystem(Game& game) override;
  void LoadBlueprints(Game& game) override;
  void CreateSharedSystems(Game& game) override;
  void FillIdleGroup(Game& game, SystemGroup& group) override;
  void FillMetaGroup(Game& game, SystemGroup& group) override;
  void FillPostUpdateGroup(Game& game, SystemGroup& group) override;
  void FillBattleGroup(Game& game, SystemGroup& group) override;
  void OnChangeGameMode(Game& game, GameActiveMode newMode) override;

  // What the end-battle button does: a request that the battle's end system takes up in the
  // next step.
  virtual void EndBattle(Game& game);

  // The town's buildings, for the building commands; null before the meta group is filled.
  RestorableBuildingsSystem* Buildings() const { return _buildings; }
  // The overlap queries of the battle's weapons and bullets.
  Physics& BattlePhysics();
  // What plays the animated views' state machines, once per frame.
  AnimationSystem& Animation();
  const AbilityCatalogue& Abilities() const { return _abilities; }
  // What the battle under way has done so far; null outside a battle.
  const BattleTally* CurrentBattle() const { return _inBattle ? &_battleTally : nullptr; }
  // What the last finished battle did; null before the first one ends.
  const BattleTally* LastBattle() const { return _lastBattle ? &*_lastBattle : nullptr; }
  // The system that writes the save; null before the post-update group is filled.
  SaveSystem* Saves() const { return _saves; }

 private:
  struct Shared;
  std::unique_ptr<Shared> _shared;
  BlueprintDictionary _blueprints;
  glm::vec2 _guiSize;
  AbilityCatalogue _abilities;
  ITapGate* _tapGate;
  RestorableBuildingsSystem* _buildings = nullptr;
  BattleTally _battleTally;
  bool _inBattle = false;
  std::optional<BattleTally> _lastBattle;
  SaveSystem* _saves = nullptr;
};

}  // namespace bulwark
