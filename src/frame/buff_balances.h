// Balance records around buffs: the hero traits a promotion stage gives and the buff a restorable
// building promises. Plain designer data; none of them becomes a buff entity.
#pragma once

#include <cstdint>
#include <string>

#include "frame/buff_components.h"

namespace bulwark {

// The base of the hero traits. Id is the trait's text key ("abilities/" + Id in the hero window).
struct BuffBaseBalance {
  ::bulwark::BuffTarget BuffTarget = ::bulwark::BuffTarget::Heroes;
  std::string Icon;
  std::string Id;

  virtual ~BuffBaseBalance() = default;
  // The trait's kind; every kind of trait has its own fixed one.
  virtual ::bulwark::BuffType BuffType() const = 0;
  // The two values in the trait's description; a single space when the trait shows none.
  virtual std::string GetTextValue1(int32_t level) const;
  virtual std::string GetTextValue2(int32_t level) const;
};

// More castle health. Defined for the content, but nothing applies it yet.
struct BuffHpMaxBalance : BuffBaseBalance {
  int32_t AddMaxHp = 0;
  ::bulwark::BuffType BuffType() const override { return ::bulwark::BuffType::CastleHpMax; }
};

// Hits damage everything around the target too.
struct BuffAoeDamage : BuffBaseBalance {
  float PercentDamage = 0.0f;
  float Radius = 0.0f;
  bool MainTargetHit = false;
  ::bulwark::BuffType BuffType() const override { return ::bulwark::BuffType::AoeDamage; }
};

// Hits slow the target down for a while.
struct BuffSlowEffect : BuffBaseBalance {
  float PercentSlow = 0.0f;
  float Duration = 0.0f;
  ::bulwark::BuffType BuffType() const override { return ::bulwark::BuffType::SlowEffect; }
  // The slow as a whole percentage ("25%").
  std::string GetTextValue1(int32_t level) const override;
  // Its length in seconds with one decimal ("1.5").
  std::string GetTextValue2(int32_t level) const override;
};

// A chance of a critical hit.
struct BuffCriticalDamageChance : BuffBaseBalance {
  float CriticalChance = 0.0f;
  ::bulwark::BuffType BuffType() const override { return ::bulwark::BuffType::CriticalChance; }
};

// Poisoned hits. Configured, but the battle applies no effect for it yet.
struct BuffPoisonHitBalance : BuffBaseBalance {
  float AdditionalDamage = 0.0f;
  float Duration = 0.0f;
  ::bulwark::BuffType BuffType() const override { return ::bulwark::BuffType::HitPoison; }
};

// The buff a restorable building promises and the price of its levels in "Hard". Shown to the
// player; no buff entity is made from it.
struct BuffBuildingBalance {
  BuffBuildingBalance() = default;
  BuffBuildingBalance(BuffType type, BuffTarget target, float valuePerLevel, int32_t costPerLevel)
      : Type(type), Target(target), ValuePerLevel(valuePerLevel), _costPerLevel(costPerLevel) {}

  ::bulwark::BuffType Type = ::bulwark::BuffType::GoldIncome;
  ::bulwark::BuffTarget Target = ::bulwark::BuffTarget::Global;
  float ValuePerLevel = 0.0f;

  // Restoring a ruin costs one step; raising level L costs L + 1 steps. Counted in 64 bits, as
  // resource amounts are, so a large level cannot overflow the price.
  int64_t GetUpgradeCost(int32_t level, bool isBuildStage) const {
    return static_cast<int64_t>(_costPerLevel) *
           (isBuildStage ? 1 : static_cast<int64_t>(level) + 1);
  }

 private:
  int32_t _costPerLevel = 0;
};

// "####": the value rounded half away from zero to a whole number, with no group separators.
// Zero shows as "0" (the pattern alone would show nothing, leaving a bare "%").
std::string FormatWhole(float value);
// "N1": one decimal, rounded half away from zero, with "," between groups of thousands.
std::string FormatOneDecimal(float value);

}  // namespace bulwark
