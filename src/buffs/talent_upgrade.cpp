// Buying one level of a talent with one talent point.
#include "buffs/talent_upgrade.h"

#include <limits>
#include <string>

#include "frame/buff_components.h"
#include "frame/components.h"
#include "platform/log/log.h"

namespace bulwark {

// All refusals come first: no talent point, no live singleton, then a level that cannot grow. Only
// after them is the point removed and the level raised, so there is no path that takes the point
// without granting the level. Follow-up work is requested through new entities rather than done
// here.
PurchaseResult UpgradeTalent(TalentType talentType, World& world, Entity singleton,
                             ResourceSystem& resources,
                   IGui* gui, ISoundController* sound) {
  if (!resources.HasResource(TalentUpgrade::PointResource, 1)) {
    if (gui != nullptr) {
      gui->ShowCommonMessage(Text{std::string(TalentUpgrade::NotEnoughPointsTerm), {}},
                             TalentUpgrade::NotEnoughPointsSeconds);
    }
    return PurchaseResult::Refused(PurchaseRefusal::NotEnoughTalentPoints, 1);
  }
  // Checked before the point is spent, so that a refused upgrade never costs anything.
  if (!world.IsAlive(singleton)) {
    Log::Engine().error("UpgradeTalent {}: no singleton entity", ToString(talentType));
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  Talents& talents = world.Get<Talents>(singleton);
  const int32_t level = talents.GetLevel(talentType);
  // Adding 1 to the largest int32_t would overflow, which is undefined for signed integers.
  if (level == std::numeric_limits<int32_t>::max()) {
    Log::Engine().error("UpgradeTalent {}: level {} cannot grow", ToString(talentType), level);
    return PurchaseResult::Refused(PurchaseRefusal::MaxLevel, 1);
  }

  resources.RemoveResource(TalentUpgrade::PointResource, 1, TalentUpgrade::AnalyticsCategory,
                           ToString(talentType));
  talents.SetLevel(talentType, level + 1);
  // The buffs still reflect the old level until this request is handled.
  world.Get<RecalculateBuffs>(world.NewEntity());
  world.Get<NeedSave>(world.NewEntity());
  if (sound != nullptr) sound->Play(Sound::TalentUp);
  return PurchaseResult::Bought(1);
}

}  // namespace bulwark
