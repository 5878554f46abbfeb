// The composition of the whole game: which systems stand in which group, in
// what order, and which shared services they receive.
#pragma once

#include <memory>

#include "frame/game.h"

namespace bulwark {

class GameAssembly : public IGameAssembly {
 public:
  // `blueprints` were read (and checked) with the content before the game starts.
  explicit GameAssembly(BlueprintDictionary blueprints = {});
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

 private:
  struct Shared;
  std::unique_ptr<Shared> _shared;
  BlueprintDictionary _blueprints;
};

}  // namespace bulwark
