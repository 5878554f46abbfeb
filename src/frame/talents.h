// Talents: ten permanent upgrades whose levels live on the singleton entity.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace bulwark {

// Keeps talent levels in a sparse table keyed by talent, and turns talents into text names and
// back. ToString alone holds the spellings, and ParseTalentType searches AllTalentTypes through
// it, so a new talent needs its enumerator, array entry and switch case together.
enum class TalentType : int32_t {
  BonusGold = 0,
  BonusExperience = 1,
  EnergyRegeneration = 2,
  HeroCooldowns = 3,
  BackgroundTurretsDamage = 4,
  BackgroundTurretsSpeed = 5,
  HeroesDamage = 6,
  CastleDefense = 7,
  SummonedUnitsDamage = 8,
  SummonedUnitsDefense = 9,
};

// The size is explicit: with fewer entries than ten, the remainder would silently become value 0,
// BonusGold.
inline constexpr std::array<TalentType, 10> AllTalentTypes = {
    TalentType::BonusGold,           TalentType::BonusExperience,
    TalentType::EnergyRegeneration,  TalentType::HeroCooldowns,
    TalentType::BackgroundTurretsDamage, TalentType::BackgroundTurretsSpeed,
    TalentType::HeroesDamage,        TalentType::CastleDefense,
    TalentType::SummonedUnitsDamage, TalentType::SummonedUnitsDefense,
};

constexpr std::string_view ToString(TalentType type) {
  switch (type) {
    case TalentType::BonusGold: return "BonusGold";
    case TalentType::BonusExperience: return "BonusExperience";
    case TalentType::EnergyRegeneration: return "EnergyRegeneration";
    case TalentType::HeroCooldowns: return "HeroCooldowns";
    case TalentType::BackgroundTurretsDamage: return "BackgroundTurretsDamage";
    case TalentType::BackgroundTurretsSpeed: return "BackgroundTurretsSpeed";
    case TalentType::HeroesDamage: return "HeroesDamage";
    case TalentType::CastleDefense: return "CastleDefense";
    case TalentType::SummonedUnitsDamage: return "SummonedUnitsDamage";
    case TalentType::SummonedUnitsDefense: return "SummonedUnitsDefense";
  }
  // Reached only by a value outside the enumerators, such as 10 cast to TalentType.
  return "";
}

// The match is exact, so "bonusGold" yields nullopt while "BonusGold" yields value 0.
constexpr std::optional<TalentType> ParseTalentType(std::string_view name) {
  for (TalentType t : AllTalentTypes) {
    if (ToString(t) == name) return t;
  }
  return std::nullopt;
}

struct Talents {
  // Absent table or absent talent = level 0.
  std::optional<std::map<TalentType, int32_t>> _levels;

  // Uses find rather than operator[], so reading a level never adds an entry.
  int32_t GetLevel(TalentType type) const {
    if (!_levels) return 0;
    auto it = _levels->find(type);
    return it == _levels->end() ? 0 : it->second;
  }
  // Setting 0 keeps an entry, which GetLevel reads like an absent one.
  void SetLevel(TalentType type, int32_t level) {
    // The map must exist before the dereference below; an existing one keeps its other levels.
    if (!_levels) _levels.emplace();
    (*_levels)[type] = level;
  }
};

}  // namespace bulwark
