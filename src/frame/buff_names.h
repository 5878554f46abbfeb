// The buff kinds and the buff groups as content files name them.
#pragma once

#include "frame/buff_components.h"
#include "frame/content_fields.h"

namespace bulwark {

// Two constant tables pair each text with its enum value for FindNamed and ReadNamed, which
// compare exactly, case included. JoinNames lists the texts in row order when a name is refused.
inline constexpr ContentNames<BuffType, 13> kBuffTypeNames = {{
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

// The size must match the rows: a 7 here would add an empty name with value 0, and empty text
// would read as StaticTowers.
inline constexpr ContentNames<BuffTarget, 6> kBuffTargetNames = {{
    {"StaticTowers", BuffTarget::StaticTowers},
    {"Heroes", BuffTarget::Heroes},
    {"BackTurrets", BuffTarget::BackTurrets},
    {"Summon", BuffTarget::Summon},
    {"Global", BuffTarget::Global},
    {"Personal", BuffTarget::Personal},
}};

}  // namespace bulwark
