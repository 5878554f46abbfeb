// The balance of one tower type: what buying and levelling it costs and the stats that follow
// from its level and promotion stage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/buff_balances.h"
#include "town/town_components.h"

namespace bulwark {

struct BackgroundTurretUpgradeBalance;

// The battle stats a balance gives; heroes, turrets and mobs each have their own rules.
class BalanceProvider {
 public:
  virtual ~BalanceProvider() = default;

  // `progress` may be null: the stats of a fresh tower.
  virtual float GetDamage(const CharacterProgress* progress) const = 0;
  virtual float GetHp() const = 0;
  virtual float GetAttackCooldown(const CharacterProgress* progress) const = 0;
  float GetRange() const { return _range; }

  float _range = 50;
};

// One promotion stage of a tower.
struct HeroPromotionBalance {
  float Damage = 0;
  // Shown in the promotion tree.
  int32_t PromotionCost = 0;
  // The id of the spell the stage gives; empty = none.
  std::string Ability;
  // The hero traits the stage gives, applied when a battle starts.
  std::vector<std::shared_ptr<const BuffBaseBalance>> Buffs;
  float AttackTime = 1;
  // Shown as required for the stage.
  int32_t LevelRequired = 1;
  // The view template of the tower in this stage.
  std::string View;
  // Not used by the damage rule, which adds a fixed 10 % of the base per level.
  float AddDamagePercentPerLevel = 0;
  std::string Icon;
};

// Designer data, filled by the content loader and read through the getters.
class HeroBalance : public BalanceProvider {
 public:
  // Growth factor of level-up prices, the same for every tower.
  static constexpr float CostPowerBase = 1.25f;

  bool IsFighter() const { return _isFighter; }
  int32_t ShotsPerPeriod() const { return _shotsPerPeriod; }
  const std::string& GetName() const { return _name; }
  int32_t GetUnlockCost() const { return _unlockCost; }

  // The "Soft" price of reaching `upgradeToLevel`: the unlock cost for level 1 and below, then
  // multiples of 50 growing by 1.25 per level. Prices past the int64 range stop at its limit.
  int64_t GetUpgradeCostToLevel(int64_t upgradeToLevel) const;

  // The stage in force for the progress's depth and variant; the base stage for a null progress,
  // an unknown depth or a depth without variants.
  const HeroPromotionBalance& GetPromotionBalance(const CharacterProgress* progress) const;

  // The stage's damage plus 10 % of it for every level above 1.
  float GetDamage(const CharacterProgress* progress) const override;
  // Towers cannot be killed: the largest finite float.
  float GetHp() const override;
  float GetAttackCooldown(const CharacterProgress* progress) const override;
  const std::string& GetAbility(const CharacterProgress* progress) const;
  const std::vector<std::shared_ptr<const BuffBaseBalance>>& GetBuff(
      const CharacterProgress* progress) const;
  const std::string& GetPrefab(const CharacterProgress* progress) const;
  const std::string& GetIcon(const CharacterProgress* progress) const;

  // The look of one background turret slot: the look index (level − towerIndex − 1) / towerCount,
  // truncated toward zero, in the background turret balance. A tower count below 1 counts as 1.
  static std::string GetBackgroundTurretPrefab(const BackgroundTurretUpgradeBalance& balance,
                                               int32_t level, int32_t towerIndex,
                                               int32_t towerCount);

  const HeroPromotionBalance& GetHeroPromotionBalance1() const { return _heroPromotion_1; }
  const std::vector<HeroPromotionBalance>& GetHeroPromotionBalance2() const {
    return _heroPromotion_2;
  }
  const std::vector<HeroPromotionBalance>& GetHeroPromotionBalance3() const {
    return _heroPromotion_3;
  }

  // The display name term of the tower.
  std::string _name;
  // Only fighters attack and become battle actors.
  bool _isFighter = true;
  int32_t _unlockCost = 0;
  int32_t _upgradeBaseCost = 0;
  int32_t _shotsPerPeriod = 1;
  HeroPromotionBalance _heroPromotion_1;
  // Variants of the second and third stages; empty = the stage does not exist.
  std::vector<HeroPromotionBalance> _heroPromotion_2;
  std::vector<HeroPromotionBalance> _heroPromotion_3;
};

}  // namespace bulwark
