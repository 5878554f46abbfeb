// Turns experience into player levels: a level, a panel and a talent point per requirement met.
#include "economy/player_level_system.h"

#include <limits>
#include <utility>

#include "economy/resource.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"

namespace bulwark {

// Each step goes through the resources marked as changed, picks out Experience and, while its
// amount covers its capacity, trades that capacity for one level, the next requirement and one
// talent point. The Level component on the singleton and the capacity of Experience belong
// together, so Init settles both before Run relies on them. Init needs the resource entities to be
// in place already, because SetCapacity only logs an error for an id it cannot find.
PlayerLevelSystem::PlayerLevelSystem(World& world, std::function<Entity()> singleton,
                                     const ExperienceBalance& balance, ResourceSystem& resources,
                                     IGui* gui)
    : _world(world),
      _singleton(std::move(singleton)),
      _balance(balance),
      _resources(resources),
      _gui(gui),
      _changed(world.GetFilter(Include<Resource, ResourceChangedEvent>{})) {}

void PlayerLevelSystem::Init() {
  Entity singleton = _singleton ? _singleton() : NullEntity;
  if (!_world.IsAlive(singleton)) {
    Log::Engine().error("PlayerLevelSystem: no singleton entity at initialisation");
    return;
  }
  if (!_world.Has<Level>(singleton)) {
    _world.Get<Level>(singleton).Value = 1;
    _resources.SetCapacity(ResourceIds::Experience, _balance.GetExperienceForLevel(1));
  } else {
    Level& level = _world.Get<Level>(singleton);
    if (level.Value < 1) {
      Log::Engine().error("PlayerLevelSystem: saved player level {} raised to 1", level.Value);
      level.Value = 1;
    }
    // A requirement below 1 would stop the levelling for good; the level's own one is used.
    Resource experience = _resources.GetResource(ResourceIds::Experience);
    // GetResource answers an unknown id with an empty copy whose capacity is 0, so the id check
    // keeps a missing resource from passing for a bad requirement.
    if (!experience.Id.empty() && experience.Capacity < 1) {
      const int32_t requirement = _balance.GetExperienceForLevel(level.Value);
      Log::Engine().error("PlayerLevelSystem: saved experience requirement {} replaced by {}",
                          experience.Capacity, requirement);
      _resources.SetCapacity(ResourceIds::Experience, requirement);
    }
  }
  if (!_world.Has<CastleLevel>(singleton)) _world.Get<CastleLevel>(singleton).Value = 1;
}

void PlayerLevelSystem::Run() {
  for (Entity entity : _changed) {
    Resource& experience = _world.Get<Resource>(entity);
    if (experience.Id != ResourceIds::Experience) continue;
    // One large gain can pay for several levels. With requirements of 100 and then 150, an amount
    // of 270 leaves 170 and then 20: two levels, and 20 carried towards the third.
    while (experience.Amount >= experience.Capacity) {
      // The repetition ends only when the amount falls below the requirement; a requirement
      // below 1 never lets it, so it stops the levelling instead.
      if (experience.Capacity < 1) {
        Log::Engine().error("PlayerLevelSystem: experience requirement {} is below 1",
                            experience.Capacity);
        break;
      }
      Entity singleton = _singleton ? _singleton() : NullEntity;
      if (!_world.IsAlive(singleton)) {
        Log::Engine().error("PlayerLevelSystem: no singleton entity to level up");
        break;
      }
      Level& level = _world.Get<Level>(singleton);
      // Checked before the increment, because signed overflow is undefined; at the limit the
      // experience is left unspent.
      if (level.Value == std::numeric_limits<int32_t>::max()) {
        Log::Engine().error("PlayerLevelSystem: the player level cannot rise above {}",
                            level.Value);
        break;
      }
      level.Value += 1;
      // The old requirement is paid before the next one replaces it; in the other order this level
      // would be charged at the next level's price.
      experience.Amount -= experience.Capacity;
      experience.Capacity = _balance.GetExperienceForLevel(level.Value);
      if (_gui != nullptr) _gui->ShowLevelUpPanel(LevelUpPanelSeconds);
      _resources.AddResource(ResourceIds::TalentPoint, 1, "LevelUp", "LevelUp");
    }
  }
}

}  // namespace bulwark
