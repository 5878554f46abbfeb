// Reading and checking the spells of the content pack.
#include "abilities/ability_content_loader.h"

#include <array>
#include <exception>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "battle/bullet_blueprint_loader.h"
#include "battle/unit_blueprint.h"
#include "frame/buff_names.h"
#include "frame/content_fields.h"
#include "town/hero_balance.h"
#include "town/tower_blueprint_loader.h"

namespace bulwark {

namespace {

// The buff kinds a spell can create; the others have no buff family to count them.
constexpr bool SpellCanCreate(BuffType type) {
  switch (type) {
    case BuffType::AttackSpeed:
    case BuffType::AttackDamage:
    case BuffType::GoldIncome:
    case BuffType::ExperienceIncome:
    case BuffType::AbilityCooldown:
    case BuffType::EnergyRegeneration:
    case BuffType::Health:
      return true;
    default:
      return false;
  }
}

constexpr auto kSpellBuffTypes =
    SelectNames<CountNames(kBuffTypeNames, SpellCanCreate)>(kBuffTypeNames, SpellCanCreate);

void ReadAbove(ContentObject& object, std::string_view key, bool required, float minimum,
               float& out) {
  ContentValue value = object.Field(key);
  if (!required && !value.IsPresent()) return;
  if (value.Read(out) && !(out > minimum)) value.Fail(fmt::format("a number above {}", minimum));
}

void ReadCooldown(ContentObject& object, CooldownAbilityBalance& balance) {
  ReadAtLeast(object, "TimeInSeconds", Presence::Required, 0.0f, balance.TimeInSeconds);
  ReadAtLeast(object, "TimeInSecondsPerLevel", Presence::Optional, 0.0f,
              balance.TimeInSecondsPerLevel);
}

void ReadBuff(ContentObject& object, BuffAbilityBalance& balance) {
  ReadNamed(object, "BuffType", kSpellBuffTypes, "a buff kind a spell can create",
            balance.BuffType);
  ReadNamed(object, "BuffTarget", kBuffTargetNames, "a buff target", balance.BuffTarget);
  object.Required("TimeInSeconds", balance.TimeInSeconds);
  object.Optional("TimeInSecondsPerLevel", balance.TimeInSecondsPerLevel);
  object.Optional("PercentValue", balance.PercentValue);
  object.Optional("PercentValuePerLevel", balance.PercentValuePerLevel);
  object.Optional("AbsoluteValue", balance.AbsoluteValue);
  object.Optional("AbsoluteValuePerLevel", balance.AbsoluteValuePerLevel);
}

void ReadSummon(ContentObject& object, const BlueprintDictionary& blueprints,
                SummonAbilityBalance& balance) {
  ContentValue blueprint = object.Field("Blueprint");
  std::string unitId;
  if (blueprint.Read(unitId)) {
    balance.Blueprint = blueprints.FindAs<UnitBlueprint>(unitId);
    if (balance.Blueprint == nullptr) {
      blueprint.Fail(fmt::format("the id of a unit blueprint (\"{}\" is none)", unitId));
    } else if (balance.Blueprint->Team() != TeamId::Player) {
      blueprint.Fail(fmt::format("a unit of the player's team (\"{}\" is an enemy)", unitId));
    }
  }
  ReadAtLeast(object, "Count", Presence::Required, 1, balance.Count);
  ReadAtLeast(object, "DamagePercent", Presence::Optional, 0.0f, balance.DamagePercent);
  object.Optional("DamagePercentPerLevel", balance.DamagePercentPerLevel);
  // The life drain divides by the duration.
  ReadAbove(object, "Duration", true, 0.0f, balance.Duration);
  ReadAbove(object, "Hp", true, 0.0f, balance.Hp);
  object.Optional("HpPercentPerLevel", balance.HpPercentPerLevel);
  object.Optional("ReplaceEnemy", balance.ReplaceEnemy);
}

// The bullet of an alternative fire, and its slow for the description.
void LinkBullet(AlternativeFireAbilityBalance& balance, const BulletBlueprint* bullet) {
  balance.Blueprint = bullet;
  balance.BulletSlowPercent.reset();
  if (bullet != nullptr && bullet->GetFields().Slow) {
    balance.BulletSlowPercent = bullet->GetFields().SlowPercent;
    balance.BulletSlowDuration = bullet->GetFields().SlowDuration;
  }
}

void ReadAlternativeFire(ContentObject& object, const BlueprintDictionary& blueprints,
                         AlternativeFireAbilityBalance& balance) {
  ContentValue blueprint = object.Field("Blueprint");
  if (blueprint.Read(balance.BulletId)) {
    if (balance.BulletId.empty()) {
      blueprint.Fail("a non-empty bullet blueprint id");
    } else {
      LinkBullet(balance, blueprints.FindAs<BulletBlueprint>(balance.BulletId));
    }
  }
  ReadAtLeast(object, "Radius", Presence::Optional, 0.0f, balance.Radius);
  ReadAtLeast(object, "Count", Presence::Required, 1, balance.Count);
  ReadAtLeast(object, "DamagePercent", Presence::Optional, 0.0f, balance.DamagePercent);
  object.Optional("DamagePercentPerLevel", balance.DamagePercentPerLevel);
  // A volley every step would be a machine gun whatever the design of the spell.
  ReadAbove(object, "AttackCooldown", true, 0.0f, balance.AttackCooldown);
  object.Optional("FromAbove", balance.FromAbove);
}

std::shared_ptr<AbilityBalance> ReadAbility(const ContentValue& item,
                                            const BlueprintDictionary& blueprints) {
  std::shared_ptr<AbilityBalance> read;
  item.ReadObject([&](ContentObject& object) {
    ContentValue kindValue = object.Field("Kind");
    std::string kind;
    if (!kindValue.Read(kind)) return;
    if (kind == "Cooldown") {
      auto balance = std::make_shared<CooldownAbilityBalance>();
      ReadCooldown(object, *balance);
      read = balance;
    } else if (kind == "Buff") {
      auto balance = std::make_shared<BuffAbilityBalance>();
      ReadBuff(object, *balance);
      read = balance;
    } else if (kind == "Summon") {
      auto balance = std::make_shared<SummonAbilityBalance>();
      ReadSummon(object, blueprints, *balance);
      read = balance;
    } else if (kind == "AlternativeFire") {
      auto balance = std::make_shared<AlternativeFireAbilityBalance>();
      ReadAlternativeFire(object, blueprints, *balance);
      read = balance;
    } else {
      kindValue.Fail("a spell kind (one of Cooldown, Buff, Summon, AlternativeFire)");
      return;
    }
    ContentValue id = object.Field("Id");
    if (id.Read(read->Id) && read->Id.empty()) id.Fail("a non-empty ability id");
    ReadAtLeast(object, "ManaCost", Presence::Required, 0, read->ManaCost);
    ReadAtLeast(object, "Cooldown", Presence::Required, 0.0f, read->Cooldown);
    object.Optional("Icon", read->Icon);
  });
  return read;
}

// The spell ids of every promotion stage of the tower, base stage first.
std::vector<std::string> StageAbilities(const HeroBalance& balance) {
  std::vector<std::string> ids = {balance.GetHeroPromotionBalance1().Ability};
  for (const auto& stage : balance.GetHeroPromotionBalance2())
    ids.push_back(stage.Ability);
  for (const auto& stage : balance.GetHeroPromotionBalance3())
    ids.push_back(stage.Ability);
  return ids;
}

}  // namespace

std::optional<ContentError> ParseAbilityBalances(std::string_view text, const std::string& file,
                                                 const BlueprintDictionary& blueprints,
                                                 AbilityCatalogue& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  AbilityCatalogue read = out;
  reader.Root().ReadArray([&](const ContentValue& item) {
    std::shared_ptr<AbilityBalance> balance = ReadAbility(item, blueprints);
    if (balance == nullptr || !reader.Ok()) return;
    const std::string id = balance->Id;
    if (!read.Add(std::move(balance))) {
      reader.Fail(AppendPath(item.Path(), "Id"),
                  fmt::format("an ability id not used before (\"{}\" is taken)", id));
    }
  });
  if (!reader.Ok()) return reader.Error();
  out = std::move(read);
  return std::nullopt;
}

std::optional<ContentError> LoadAbilityBalances(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints,
                                                AbilityCatalogue& out) {
  const std::filesystem::path path = contentDir / ContentFiles::AbilityBalances;
  try {
    std::optional<ContentError> error;
    std::optional<std::string> text = ContentReader::ReadFile(path, error);
    if (!text) return error;
    return ParseAbilityBalances(*text, path.string(), blueprints, out);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here.
    return ContentError{path.string(), "", fmt::format("a readable file ({})", e.what())};
  }
}

std::optional<ContentError> ResolveAbilityBullets(const std::filesystem::path& contentDir,
                                                  const BlueprintDictionary& blueprints,
                                                  AbilityCatalogue& catalogue) {
  for (const auto& balance : catalogue.InLoadOrder()) {
    auto* fire = dynamic_cast<AlternativeFireAbilityBalance*>(balance.get());
    if (fire == nullptr) continue;
    const auto* bullet = blueprints.FindAs<BulletBlueprint>(fire->BulletId);
    if (bullet == nullptr) {
      const std::filesystem::path file = contentDir / ContentFiles::AbilityBalances;
      return ContentError{file.string(), EntryFieldPath(file, fire->Id, "Blueprint"),
                          fmt::format("the id of a bullet blueprint (\"{}\", the bullet of the "
                                      "ability \"{}\", is none)",
                                      fire->BulletId, fire->Id)};
    }
    LinkBullet(*fire, bullet);
  }
  return std::nullopt;
}

std::optional<ContentError> CheckTowerAbilities(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints,
                                                const AbilityCatalogue& catalogue) {
  for (const auto& blueprint : blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr || tower->Balance() == nullptr) continue;
    for (const std::string& id : StageAbilities(*tower->Balance())) {
      if (id.empty() || catalogue.Find(id) != nullptr) continue;
      return ContentError{(contentDir / ContentFiles::TowerBlueprints).string(), "",
                          fmt::format("the id of an ability in {} (\"{}\", named by the tower "
                                      "\"{}\", is none)",
                                      ContentFiles::AbilityBalances, id, tower->GetId())};
    }
  }
  return std::nullopt;
}

}  // namespace bulwark
