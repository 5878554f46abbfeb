// The restorable buildings: one entity per building of the town, their looks, and the restore
// and level requests.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/building_balance.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_object.h"
#include "town/restore_building_services.h"
#include "town/restore_building_view.h"
#include "town/town_components.h"

namespace bulwark {

class RestorableBuildingsSystem : public ISystem {
 public:
  // The buildings are the RestoreBuildingView behaviours among the active descendants of
  // `townContainer`. A view whose Id has an entry in `balances` takes its designer data from
  // there; the components point at those balances, so `balances` must outlive the buildings
  // (the game's configuration does). `singleton` yields the entity whose Wave the taps compare
  // with RequiredWave.
  RestorableBuildingsSystem(World& world, std::weak_ptr<SceneObject> townContainer,
                            const std::vector<BuildingBalance>& balances,
                            RestoreBuildingServices services, std::function<Entity()> singleton);

  // After the save has been read: a new ruin entity for every building the save lacks (a saved
  // level and ruin state win), linked to its view, shown.
  void Init() override;
  // Restores each requested ruin at its level, or raises a restored building by one level.
  void Run() override;

  // The first building entity with this Id, or the null entity.
  Entity GetEntity(std::string_view id);
  bool IsBuildingExists(std::string_view id);
  // Shows the ruin or the level look; nothing for an entity without a live view.
  void UpdateView(Entity entity, const RestoreBuildingComponent& component);
  // Keeps the building's bonus in step with its level, and asks for a buff rebuild when it changes.
  void UpdateBuff(Entity entity, const RestoreBuildingComponent& component);

  // What the views were given, the current wave included.
  const RestoreBuildingServices& Services() const { return _services; }

 private:
  void ApplyBalance(RestoreBuildingView& view) const;
  RestoreBuildingView* ViewOf(Entity entity) const;

  World& _world;
  std::weak_ptr<SceneObject> _townContainer;
  const std::vector<BuildingBalance>& _balances;
  RestoreBuildingServices _services;
  std::function<Entity()> _singleton;
  Filter& _buildings;
  Filter& _upgrades;
  // The views linked at start; the entity's view pointer alone cannot tell whether the view
  // still exists.
  std::vector<std::pair<Entity, std::weak_ptr<RestoreBuildingView>>> _views;
};

// Wave.Value of the singleton entity, or 1 (a fresh game) when it has none.
int32_t CurrentWave(const World& world, Entity singleton);

}  // namespace bulwark
