// The best battle earnings: the most Soft earned in one battle, which the shop's advert pays on.
#include "economy/soft_earnings.h"

#include "frame/singleton_components.h"
#include "platform/log/log.h"

namespace bulwark {

void UpdateSoftEarnings(World& world, Entity singleton, ResourceSystem& resources,
                        GameActiveMode newMode) {
  switch (newMode) {
    case GameActiveMode::PrepareBattle: {
      if (!world.IsAlive(singleton)) {
        Log::Engine().error("UpdateSoftEarnings: no singleton entity to keep the best earnings");
        return;
      }
      MaxWaveSoftEarned& best = world.Get<MaxWaveSoftEarned>(singleton);
      if (resources.EarnedSoftDuringBattle > best.Value) {
        best.Value = resources.EarnedSoftDuringBattle;
      }
      break;
    }
    case GameActiveMode::Battle:
      resources.EarnedSoftDuringBattle = 0;
      resources.GainedDuringBattle.clear();
      break;
    case GameActiveMode::Town:
      break;
  }
}

}  // namespace bulwark
