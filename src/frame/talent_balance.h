// What one level of each talent is worth, and the talent values that follow from the levels.
#pragma once

#include <map>
#include <vector>

#include "frame/talents.h"

namespace bulwark {

// The balance of one talent: how many percentage points each level adds.
class TalentBalance {
 public:
  TalentBalance() = default;
  TalentBalance(TalentType talentType, float upgradeStep)
      : _talentType(talentType), _upgradeStep(upgradeStep) {}

  TalentType Type() const { return _talentType; }
  float UpgradeStep() const { return _upgradeStep; }

 private:
  TalentType _talentType = TalentType::BonusGold;
  float _upgradeStep = 0.0f;
};

// The balances of all talents, as the designer listed them, with a lookup by type.
class TalentBalanceContainer {
 public:
  std::vector<TalentBalance> Talents;

  // The balances by type, filled from the list on first use. The container is shared read-only
  // configuration, so the lookup is a cache behind a const door.
  const std::map<TalentType, TalentBalance>& TalentsByType() const;
  // Walks the list in order; a later balance of a type replaces an earlier one.
  void Initialize() const;

 private:
  mutable std::map<TalentType, TalentBalance> _talentsByType;
};

namespace TalentsHelper {

// Percentage points the talent gives now: its step times its level. A talent without a balance
// is worth nothing (and the fault is logged) rather than a crash; the content loader refuses a
// pack that lacks one, so this only guards hand-built configurations.
float GetTalentValue(const TalentBalanceContainer& balances, const Talents& talents,
                     TalentType type);
// The value after one more level, as the talents window offers it.
float GetNextTalentValue(const TalentBalanceContainer& balances, const Talents& talents,
                         TalentType type);

}  // namespace TalentsHelper

}  // namespace bulwark
