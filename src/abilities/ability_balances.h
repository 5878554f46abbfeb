// The spells' designer data: what a cast costs, how long the hero waits after it, and per kind of
// spell what it does at each hero level, with the texts the hero window shows for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/buff_components.h"

namespace bulwark {

class UnitBlueprint;
class BulletBlueprint;

enum class AbilityType : int32_t {
  SummonMinions = 0,
  ProjectilesShot = 1,
  PermanentBuff = 2,
  TimedBuff = 3,
  Cooldown = 4,
  Special = 100,
};

// The text of a term key in the current language; none when the language has no text for it.
using TermLookup = std::function<std::optional<std::string>(const std::string& key)>;

struct AlternativeFireAbilityBalance;
struct BuffAbilityBalance;
struct CooldownAbilityBalance;
struct SummonAbilityBalance;

// What is done with a balance by its kind: one Visit per kind of balance, so that a new kind is
// one more line here and the compiler then asks every visitor for it.
class AbilityBalanceVisitor {
 public:
  virtual ~AbilityBalanceVisitor() = default;
  virtual void Visit(const CooldownAbilityBalance& balance) = 0;
  virtual void Visit(const BuffAbilityBalance& balance) = 0;
  virtual void Visit(const SummonAbilityBalance& balance) = 0;
  virtual void Visit(const AlternativeFireAbilityBalance& balance) = 0;
};

// The base of the family. Every level-dependent value of the kinds is base + per level ×
// (level − 1) unless a kind says otherwise.
struct AbilityBalance {
  // The ability's identifier and the stem of its text keys.
  std::string Id;
  // The mana a cast costs at level 1.
  int32_t ManaCost = 0;
  // Seconds before the hero may cast again.
  float Cooldown = 0.0f;
  std::string Icon;

  virtual ~AbilityBalance() = default;
  // The kind; every kind of balance has its own fixed one.
  virtual ::bulwark::AbilityType AbilityType() const = 0;
  // Calls the visitor's Visit for this kind.
  virtual void Accept(AbilityBalanceVisitor& visitor) const = 0;
  // The hero window's description: the raw description with the kind's values put in.
  virtual std::string GetDescription(const std::string& id, int32_t level,
                                     const TermLookup& terms) const = 0;

  // level + ManaCost − 1, never below 0: a broken level must not make a cast pay mana out.
  int32_t GetManaCost(int32_t level) const;
  // The texts of "abilities/" + id and of "abilities/" + id + "_description" (keys lower-cased);
  // empty when missing.
  static std::string GetName(const std::string& id, const TermLookup& terms);
  static std::string GetRawDescription(const std::string& id, const TermLookup& terms);
  static std::string OpenColorTag() { return "<color=#61EC61>"; }
  static std::string CloseColorTag() { return "</color>"; }
  // The text between the two colour tags.
  static std::string Tagged(const std::string& text);
};

// Brings the other heroes' running ability cooldowns forward.
struct CooldownAbilityBalance : AbilityBalance {
  float TimeInSeconds = 0.0f;
  float TimeInSecondsPerLevel = 0.0f;

  ::bulwark::AbilityType AbilityType() const override { return AbilityType::Cooldown; }
  void Accept(AbilityBalanceVisitor& visitor) const override { visitor.Visit(*this); }
  // {0} = the time.
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetTime(int32_t level) const;
};

// Creates one buff of the buff model for a while.
struct BuffAbilityBalance : AbilityBalance {
  ::bulwark::BuffType BuffType = ::bulwark::BuffType::AttackSpeed;
  ::bulwark::BuffTarget BuffTarget = ::bulwark::BuffTarget::Heroes;
  // A negative time makes the buff last until the buffs are rebuilt.
  float TimeInSeconds = 0.0f;
  float TimeInSecondsPerLevel = 0.0f;
  float AbsoluteValue = 0.0f;
  float AbsoluteValuePerLevel = 0.0f;
  float PercentValue = 0.0f;
  float PercentValuePerLevel = 0.0f;

  ::bulwark::AbilityType AbilityType() const override { return AbilityType::TimedBuff; }
  void Accept(AbilityBalanceVisitor& visitor) const override { visitor.Visit(*this); }
  // {0} = the percent followed by "%", {1} = the time.
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetTime(int32_t level) const;
  float GetAbsoluteValue(int32_t level) const;
  float GetPercentValue(int32_t level) const;
};

// Calls a squad of player units onto the field for a while.
struct SummonAbilityBalance : AbilityBalance {
  // The unit; of the player's team.
  const UnitBlueprint* Blueprint = nullptr;
  int32_t Count = 1;
  // The units' damage in percent of the summoning hero's.
  float DamagePercent = 100.0f;
  float DamagePercentPerLevel = 0.0f;
  // Seconds of life: a drain kills the units shortly before.
  float Duration = 1.0f;
  float Hp = 1.0f;
  float HpPercentPerLevel = 0.0f;
  // The units first kill the enemy humanoids nearest to the wall and take their places.
  bool ReplaceEnemy = false;

  ::bulwark::AbilityType AbilityType() const override { return AbilityType::SummonMinions; }
  void Accept(AbilityBalanceVisitor& visitor) const override { visitor.Visit(*this); }
  // {0} = the count (untagged), {1} = the damage percent followed by "%", {2} = the duration
  // (untagged).
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetDamagePercent(int32_t level) const;
  // Hp × (HpPercentPerLevel × (level − 1) / 100 + 1).
  float GetHp(int32_t level) const;
};

// Switches the hero to a volley of area bullets for a number of shots.
struct AlternativeFireAbilityBalance : AbilityBalance {
  // The bullet; named by BulletId until the bullets are loaded.
  const BulletBlueprint* Blueprint = nullptr;
  std::string BulletId;
  float Radius = 0.0f;
  // Shots of the mode.
  int32_t Count = 1;
  float DamagePercent = 100.0f;
  float DamagePercentPerLevel = 0.0f;
  // Seconds between two shots.
  float AttackCooldown = 1.0f;
  bool FromAbove = false;
  // The bullet's slow (percent and seconds) for the description, taken from the bullet when it
  // is linked; none when the bullet does not slow.
  std::optional<float> BulletSlowPercent;
  float BulletSlowDuration = 0.0f;

  ::bulwark::AbilityType AbilityType() const override { return AbilityType::ProjectilesShot; }
  void Accept(AbilityBalanceVisitor& visitor) const override { visitor.Visit(*this); }
  // {0} = the count (untagged), {1} = the damage text; with a slowing bullet also {2} = its slow
  // percent and {3} = its slow duration (both untagged).
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetDamagePercent(int32_t level) const;
  // Above 300 % the tagged "x" and the factor ("x3.5"), otherwise the tagged percent and "%".
  std::string GetDamageText(int32_t level) const;
};

// Fills numbered placeholders ("{0}", "{1}" ...) with the arguments. Placeholders without an
// argument, and braces that open no placeholder, stay as they are: a translator's slip shows in
// the text instead of breaking it. "{{" and "}}" are literal braces.
std::string FormatPlaceholders(const std::string& format, const std::vector<std::string>& args);

// A number as the description shows it: the shortest text that reads back as the same float
// ("165", "3.5", "0.1").
std::string FormatAbilityNumber(float value);

}  // namespace bulwark
