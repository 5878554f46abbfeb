// What every spell's designer data has, whatever its kind: what a cast costs, how long the hero
// waits after it, and the texts the hero window shows for it. Each kind's own data is in its
// file (see spell_kinds.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bulwark {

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

// base + perLevel × (level − 1): how most level-dependent values of the kinds grow.
float LevelValue(float base, float perLevel, int32_t level);

// Fills numbered placeholders ("{0}", "{1}" ...) with the arguments. Placeholders without an
// argument, and braces that open no placeholder, stay as they are: a translator's slip shows in
// the text instead of breaking it. "{{" and "}}" are literal braces.
std::string FormatPlaceholders(const std::string& format, const std::vector<std::string>& args);

// A number as the description shows it: the shortest text that reads back as the same float
// ("165", "3.5", "0.1").
std::string FormatAbilityNumber(float value);

}  // namespace bulwark
