// The talent lookup and the talent values.
#include "frame/talent_balance.h"

#include "platform/log/log.h"

namespace bulwark {

const std::map<TalentType, TalentBalance>& TalentBalanceContainer::TalentsByType() const {
  if (_talentsByType.empty()) Initialize();
  return _talentsByType;
}

void TalentBalanceContainer::Initialize() const {
  for (const TalentBalance& balance : Talents) {
    _talentsByType.insert_or_assign(balance.Type(), balance);
  }
}

namespace {

float StepOf(const TalentBalanceContainer& balances, TalentType type) {
  const auto& byType = balances.TalentsByType();
  auto it = byType.find(type);
  if (it == byType.end()) {
    Log::Engine().error("no talent balance for {}", ToString(type));
    return 0.0f;
  }
  return it->second.UpgradeStep();
}

}  // namespace

float TalentsHelper::GetTalentValue(const TalentBalanceContainer& balances, const Talents& talents,
                                    TalentType type) {
  return StepOf(balances, type) * static_cast<float>(talents.GetLevel(type));
}

float TalentsHelper::GetNextTalentValue(const TalentBalanceContainer& balances,
                                        const Talents& talents, TalentType type) {
  // Counted in float: the level from a save may be the largest int32, and one more would
  // overflow.
  return StepOf(balances, type) * (static_cast<float>(talents.GetLevel(type)) + 1.0f);
}

}  // namespace bulwark
