// The pub: its entity, its income every period, its build and upgrades, and its look.
#pragma once

#include <cstdint>
#include <memory>

#include "economy/resource_system.h"
#include "frame/pub_upgrade_balance.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene.h"
#include "town/pub_building.h"
#include "ui/ports/gui_port.h"
#include "frame/tap_gate.h"

namespace bulwark {

// Shared: the idle group runs it in every mode, and the pub purchases read its level.
class PubMetaSystem : public ISystem {
 public:
  // The pub's view is the PubBuilding behaviour on the scene object named "PubBuilding" (found
  // when the system initialises; a scene without one gives a pub without a view). The gate and
  // the sound reach the view for its taps.
  PubMetaSystem(World& world, const PubUpgradeBalance& balance, ResourceSystem& resources,
                Scene* scene, ITapGate* tapGate = nullptr, ISoundController* sound = nullptr);

  // Finds or makes the pub, links its view, starts the income of a built pub that has no running
  // period (the period is not saved, so every start pays one) and shows its look. Runs again
  // after every build or upgrade.
  void Init() override;
  // Pays a period that has come due, then carries out the pending build or upgrade requests as
  // one change.
  void Run() override;

  // Starts a period and pays its income at once, unless the pub is a site or a period runs.
  void AddIncome(Entity entity, int32_t pubLevel);
  void UpdatePubView();
  // Level.Value of the pub; 1 before there is one.
  int32_t GetPubLevel() const;
  // True while the pub is a building site (and before there is a pub).
  bool IsBuildStage() const;

  Entity PubEntity() const { return _pubEntity; }
  const PubUpgradeBalance& Balance() const { return _balance; }
  World& GetWorld() { return _world; }

 private:
  void LinkView();

  World& _world;
  const PubUpgradeBalance& _balance;
  ResourceSystem& _resources;
  Scene* _scene;
  ITapGate* _tapGate;
  ISoundController* _sound;
  Filter& _updateEvents;
  Filter& _pubs;
  Filter& _duePubs;
  Entity _pubEntity;
  std::weak_ptr<PubBuilding> _view;
  bool _missingViewReported = false;
};

}  // namespace bulwark
