// The designer data of one restorable building, read from the content pack and given to its
// scene view at start, and the names of the buff kinds and groups as content writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frame/buff_balances.h"
#include "frame/buff_components.h"

namespace bulwark {

struct BuildingBalance {
  // Matches the scene view (and the saved entity) of the building.
  std::string Id;
  // The level the building has once restored.
  int32_t Level = 1;
  // Stored and saved; nothing stops upgrades at it.
  int32_t MaxLevel = 1;
  // Below this wave a tap on the building only says which wave it needs.
  int32_t RequiredWave = 11;
  BuffBuildingBalance Buff;
};

inline constexpr std::array<std::pair<std::string_view, BuffType>, 13> kBuffTypeNames = {{
    {"CastleHpMax", BuffType::CastleHpMax},
    {"ManaMax", BuffType::ManaMax},
    {"HitPoison", BuffType::HitPoison},
    {"AttackSpeed", BuffType::AttackSpeed},
    {"AttackDamage", BuffType::AttackDamage},
    {"GoldIncome", BuffType::GoldIncome},
    {"ExperienceIncome", BuffType::ExperienceIncome},
    {"AbilityCooldown", BuffType::AbilityCooldown},
    {"EnergyRegeneration", BuffType::EnergyRegeneration},
    {"Health", BuffType::Health},
    {"AoeDamage", BuffType::AoeDamage},
    {"SlowEffect", BuffType::SlowEffect},
    {"CriticalChance", BuffType::CriticalChance},
}};

inline constexpr std::array<std::pair<std::string_view, BuffTarget>, 6> kBuffTargetNames = {{
    {"StaticTowers", BuffTarget::StaticTowers},
    {"Heroes", BuffTarget::Heroes},
    {"BackTurrets", BuffTarget::BackTurrets},
    {"Summon", BuffTarget::Summon},
    {"Global", BuffTarget::Global},
    {"Personal", BuffTarget::Personal},
}};

template <class T, size_t N>
std::optional<T> FindNamed(const std::array<std::pair<std::string_view, T>, N>& names,
                           std::string_view name) {
  for (const auto& [candidate, value] : names) {
    if (candidate == name) return value;
  }
  return std::nullopt;
}

// "A, B, C": the names a content error lists as expected.
template <class T, size_t N>
std::string JoinNames(const std::array<std::pair<std::string_view, T>, N>& names) {
  std::string joined;
  for (const auto& [name, value] : names) {
    (void)value;
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

}  // namespace bulwark
