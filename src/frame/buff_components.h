// The buff record and the buff components: a buff changes one kind of stat
// for one group of units, for a time or for good.
#pragma once

#include <cstdint>

#include "frame/simple_timer.h"

namespace bulwark {

enum class BuffType : int32_t {
  CastleHpMax = 0,
  ManaMax = 1,
  HitPoison = 2,
  AttackSpeed = 3,
  AttackDamage = 4,
  GoldIncome = 5,
  ExperienceIncome = 6,
  AbilityCooldown = 7,
  EnergyRegeneration = 8,
  Health = 9,
  AoeDamage = 10,
  SlowEffect = 11,
  CriticalChance = 12,
};

// A group of units; matched by equality only (Global is no umbrella).
enum class BuffTarget : int32_t {
  StaticTowers = 0,
  Heroes = 1,
  BackTurrets = 2,
  Summon = 3,
  Global = 4,
  Personal = 5,
};

struct BuffTargetComponent {
  BuffTarget Target = BuffTarget::StaticTowers;
};

struct Buff {
  SimpleTimer Timer;
  float Percent = 0.0f;        // percentage points added to the multiplier
  float AbsoluteValue = 0.0f;  // added to the base value
  bool Permanent = false;      // made with a negative length: never counted down
  BuffType Type = BuffType::CastleHpMax;

  Buff() = default;
  Buff(float seconds, float percent, BuffType type, float absoluteValue)
      : Timer(seconds), Percent(percent), AbsoluteValue(absoluteValue), Permanent(seconds < 0.0f), Type(type) {}
};

// One component type per buff family, all alike.
template <BuffType Kind>
struct BuffComponent {
  static constexpr BuffType Type = Kind;
  ::bulwark::Buff Buff;

  void Initialize(float seconds, float percent, float absoluteValue) {
    Buff = ::bulwark::Buff(seconds, percent, Kind, absoluteValue);
  }
};

using AttackSpeedBuff = BuffComponent<BuffType::AttackSpeed>;
using AttackDamageBuff = BuffComponent<BuffType::AttackDamage>;
using GoldIncomeBuff = BuffComponent<BuffType::GoldIncome>;
using ExperienceIncomeBuff = BuffComponent<BuffType::ExperienceIncome>;
using AbilityCooldownBuff = BuffComponent<BuffType::AbilityCooldown>;
using EnergyRegenerationBuff = BuffComponent<BuffType::EnergyRegeneration>;
using HealthBuff = BuffComponent<BuffType::Health>;

// A request, on an entity of its own, to rebuild the talent buffs.
struct RecalculateBuffs {};

// A lasting source of one permanent buff, on the entity that gives it (a restored building): every
// rebuild of the talent buffs makes its buff too. Whoever owns the source keeps it up to date and
// asks for a rebuild when it changes.
struct PermanentBuffSource {
  BuffType Type = BuffType::GoldIncome;
  BuffTarget Target = BuffTarget::Global;
  float Percent = 0.0f;
};

// A request, on an entity of its own, to recompute the castle's health and mana capacities and
// its view; raised by a castle upgrade and by every rebuild of the talent buffs. It lives here
// rather than with the castle because the buff rebuild, which knows nothing of the town, raises
// it too.
struct CastleStatsUpdateEvent {};

}  // namespace bulwark
