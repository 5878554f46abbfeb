// Prices, promotion stages and stats of a tower type.
#include "town/hero_balance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/castle_balance.h"
#include "frame/game_configuration.h"

namespace bulwark {

namespace {

// Turns the designer data of one tower type, with a level or a player's progress, into prices,
// stats and looks. GetPromotionBalance picks the stage in force, and the damage, cooldown,
// ability, buff, prefab and icon getters each read a field of it, so a change to its choice
// reaches them all. They hand out references into this balance, which must outlive their use.
// Upgrade prices and background turret looks ignore the stage and follow from a bare level.
constexpr int64_t kPriceStep = 50;

// The fresh progress is static so that the returned reference stays valid after the call.
const CharacterProgress& OrFresh(const CharacterProgress* progress) {
  static const CharacterProgress kFresh;
  return progress != nullptr ? *progress : kFresh;
}

}  // namespace

int64_t HeroBalance::GetUpgradeCostToLevel(int64_t upgradeToLevel) const {
  if (upgradeToLevel <= 1) return _unlockCost;
  // Single precision throughout, as the price table was designed with.
  const float growth = std::pow(CostPowerBase, static_cast<float>(upgradeToLevel - 2));
  // With a base cost of 100, level 4 gives 1.25^2 × 100 / 50 = 3.125, floored to 3 steps, a price
  // of 150.
  const float steps = std::floor(growth * static_cast<float>(_upgradeBaseCost) / 50.0f);
  // A level far beyond play (a damaged save) must not wrap the price around to a cheap one.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // The whole number of price steps that fit in an int64 (the integer division is meant).
  // NOLINTNEXTLINE(bugprone-integer-division)
  if (!(steps < static_cast<float>(kMax / kPriceStep))) return steps > 0.0f ? kMax : 0;
  return static_cast<int64_t>(steps) * kPriceStep;
}

const HeroPromotionBalance& HeroBalance::GetPromotionBalance(
    const CharacterProgress* progress) const {
  const CharacterProgress& p = OrFresh(progress);
  const std::vector<HeroPromotionBalance>* variants = nullptr;
  if (p.PromotionDepth == 1) {
    variants = &_heroPromotion_2;
  } else if (p.PromotionDepth == 2) {
    variants = &_heroPromotion_3;
  }
  if (variants == nullptr || variants->empty()) return _heroPromotion_1;
  // A negative variant can only come from a damaged save; it counts as the first.
  const size_t variant = static_cast<size_t>(std::max(p.PromotionVariant, 0));
  // A variant past the end counts as the last: with two variants, 5 becomes index 1.
  return (*variants)[std::min(variant, variants->size() - 1)];
}

float HeroBalance::GetDamage(const CharacterProgress* progress) const {
  const float damage = GetPromotionBalance(progress).Damage;
  const float levelsAboveFirst =
      progress != nullptr ? static_cast<float>(static_cast<int64_t>(progress->Level) - 1) : 0.0f;
  // A stage damage of 20 at level 4 gives 20 + 3 × 2 = 26. Level 0 is not raised to 1, so it gives
  // 18.
  return damage + levelsAboveFirst * (damage * 0.1f);
}

float HeroBalance::GetHp() const {
  return std::numeric_limits<float>::max();
}

float HeroBalance::GetAttackCooldown(const CharacterProgress* progress) const {
  return GetPromotionBalance(progress).AttackTime;
}

const std::string& HeroBalance::GetAbility(const CharacterProgress* progress) const {
  return GetPromotionBalance(progress).Ability;
}

const std::vector<std::shared_ptr<const BuffBaseBalance>>& HeroBalance::GetBuff(
    const CharacterProgress* progress) const {
  return GetPromotionBalance(progress).Buffs;
}

const std::string& HeroBalance::GetPrefab(const CharacterProgress* progress) const {
  return GetPromotionBalance(progress).View;
}

const std::string& HeroBalance::GetIcon(const CharacterProgress* progress) const {
  return GetPromotionBalance(progress).Icon;
}

std::string HeroBalance::GetBackgroundTurretPrefab(const BackgroundTurretUpgradeBalance& balance,
                                                   int32_t level, int32_t towerIndex,
                                                   int32_t towerCount) {
  // In 64 bits: a level from a damaged save minus an index must not overflow.
  const int64_t count = std::max(towerCount, 1);
  // With three slots, level 5 gives looks 1, 1 and 0 for slots 0, 1 and 2, so the slots advance in
  // turn. Level 0 gives slot 2 the look -1, which is passed on as it is.
  const int64_t index = (static_cast<int64_t>(level) - towerIndex - 1) / count;
  // With a count of 1 the lowest levels fall below the 32-bit range, so the index is clamped
  // before it is narrowed.
  const int64_t clamped = std::clamp<int64_t>(index, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  return balance.GetPrefab(static_cast<int32_t>(clamped));
}

}  // namespace bulwark
