// The composition of the whole game: which systems stand in which group, in
// what order, and which shared services they receive.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "frame/game.h"

namespace bulwark {

class RestorableBuildingsSystem;

class GameAssembly : public IGameAssembly {
 public:
  // `blueprints` were read (and checked) with the content before the game starts. `guiSize` is
  // the width and height of the GUI root, in GUI units: the restore bubbles are placed in it.
  explicit GameAssembly(BlueprintDictionary blueprints = {}, glm::vec2 guiSize = {540.0f, 960.0f});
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

  // What the end-battle button does.
  virtual void EndBattle(Game& game);

  // The town's buildings, for the building commands; null before the meta group is filled.
  RestorableBuildingsSystem* Buildings() const { return _buildings; }

 private:
  struct Shared;
  std::unique_ptr<Shared> _shared;
  BlueprintDictionary _blueprints;
  glm::vec2 _guiSize;
  RestorableBuildingsSystem* _buildings = nullptr;
};

}  // namespace bulwark
