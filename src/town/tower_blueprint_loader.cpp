// Reads the tower blueprints and their balances from the content pack.
#include "town/tower_blueprint_loader.h"

#include <array>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "frame/blueprint_file.h"
#include "frame/buff_balances.h"
#include "frame/buff_names.h"
#include "frame/content_fields.h"
#include "frame/content_loader.h"
#include "platform/log/log.h"
#include "town/hero_balance.h"

namespace bulwark {

namespace {

// Turns the JSON text of the tower file into blueprints and adds them to a dictionary.
// LoadTowerBlueprints reads the text and hands it to ParseTowerBlueprints, which walks the array
// through ReadTower, ReadBalance, ReadStage and ReadTrait, each filling one level of the nested
// data. These readers return no errors: they may hand back half-filled objects, and the fault is
// picked up from the ContentReader once the whole walk is over. Nothing they built may therefore
// be used before reader.Ok() has been checked.
constexpr ContentNames<TowerType, 3> kTowerTypes = {{
    {"Hero", TowerType::Hero},
    {"Turret", TowerType::Turret},
    {"BackgroundTurret", TowerType::BackgroundTurret},
}};

// Kind decides which concrete balance is made; its own fields are read in the branch and the
// shared ones afterwards through the base pointer. The result is null when Kind cannot be read or
// is not one of the five names.
std::shared_ptr<const BuffBaseBalance> ReadTrait(const ContentValue& item) {
  std::shared_ptr<BuffBaseBalance> trait;
  item.ReadObject([&](ContentObject& object) {
    std::string kind;
    ContentValue kindValue = object.Field("Kind");
    // Without this return the empty string would reach the last branch and be reported as an
    // unknown kind.
    if (!kindValue.Read(kind)) return;
    if (kind == "AoeDamage") {
      auto aoe = std::make_shared<BuffAoeDamage>();
      // Fields marked Optional in these branches keep the default of the balance type when the
      // file leaves them out.
      ReadAtLeast(object, "PercentDamage", Presence::Optional, 0.0f, aoe->PercentDamage);
      ReadAtLeast(object, "Radius", Presence::Optional, 0.0f, aoe->Radius);
      object.Optional("MainTargetHit", aoe->MainTargetHit);
      trait = aoe;
    } else if (kind == "SlowEffect") {
      auto slow = std::make_shared<BuffSlowEffect>();
      ReadAtLeast(object, "PercentSlow", Presence::Optional, 0.0f, slow->PercentSlow);
      ReadAtLeast(object, "Duration", Presence::Optional, 0.0f, slow->Duration);
      trait = slow;
    } else if (kind == "CriticalChance") {
      auto critical = std::make_shared<BuffCriticalDamageChance>();
      ReadAtLeast(object, "CriticalChance", Presence::Optional, 0.0f, critical->CriticalChance);
      trait = critical;
    } else if (kind == "HpMax") {
      auto hp = std::make_shared<BuffHpMaxBalance>();
      ReadAtLeast(object, "AddMaxHp", Presence::Optional, 0, hp->AddMaxHp);
      trait = hp;
    } else if (kind == "PoisonHit") {
      auto poison = std::make_shared<BuffPoisonHitBalance>();
      ReadAtLeast(object, "AdditionalDamage", Presence::Optional, 0.0f, poison->AdditionalDamage);
      ReadAtLeast(object, "Duration", Presence::Optional, 0.0f, poison->Duration);
      trait = poison;
    } else {
      kindValue.Fail(
          "a hero trait kind (one of AoeDamage, SlowEffect, CriticalChance, HpMax, PoisonHit)");
      return;
    }
    // The id is the trait's text key.
    ReadNonEmpty(object, "Id", Presence::Required, trait->Id, "trait id");
    object.Optional("Icon", trait->Icon);
    ContentValue target = object.Field("BuffTarget");
    // ReadNamed takes no Presence argument, so presence is asked first; an absent target keeps the
    // default of the trait.
    if (target.IsPresent()) ReadNamed(target, kBuffTargetNames, "a buff target", trait->BuffTarget);
  });
  return trait;
}

// Reads one promotion stage. Only Damage and View are required. A stage comes back even after a
// fault, so callers store it without a check and rely on the final test of the reader.
HeroPromotionBalance ReadStage(const ContentValue& value) {
  HeroPromotionBalance stage;
  value.ReadObject([&](ContentObject& object) {
    ReadAtLeast(object, "Damage", Presence::Required, 0.0f, stage.Damage);
    ReadAtLeast(object, "PromotionCost", Presence::Optional, 0, stage.PromotionCost);
    ReadNonEmpty(object, "Ability", Presence::Optional, stage.Ability, "ability id");
    ContentValue buffs = object.Field("Buffs");
    if (buffs.IsPresent()) {
      buffs.ReadArray([&](const ContentValue& item) {
        // A trait that could not be read is left out, so Buffs never receives a null pointer from
        // here.
        if (auto trait = ReadTrait(item)) stage.Buffs.push_back(std::move(trait));
      });
    }
    // An attack time of 0 would attack in every step however the cooldown is counted.
    ContentValue attackTime = object.Field("AttackTime");
    // The order of the tests matters: an absent value keeps the default, a value that cannot be
    // read stops at Read, and only a number that was read is compared. 0 and -1 are refused here.
    if (attackTime.IsPresent() && attackTime.Read(stage.AttackTime) && !(stage.AttackTime > 0)) {
      attackTime.Fail("a number greater than 0");
    }
    ReadAtLeast(object, "LevelRequired", Presence::Optional, 1, stage.LevelRequired);
    ReadNonEmpty(object, "View", Presence::Required, stage.View, "view template name");
    object.Optional("AddDamagePercentPerLevel", stage.AddDamagePercentPerLevel);
    object.Optional("Icon", stage.Icon);
  });
  return stage;
}

// Appends the stages under the key in file order. An absent key adds nothing and is no fault, so a
// hero may have no choices at that promotion.
void ReadStages(ContentObject& object, std::string_view key,
                std::vector<HeroPromotionBalance>& out) {
  ContentValue list = object.Field(key);
  if (!list.IsPresent()) return;
  list.ReadArray([&](const ContentValue& item) { out.push_back(ReadStage(item)); });
}

std::shared_ptr<const HeroBalance> ReadBalance(const ContentValue& value) {
  auto balance = std::make_shared<HeroBalance>();
  value.ReadObject([&](ContentObject& object) {
    ReadNonEmpty(object, "Name", Presence::Required, balance->_name, "name term");
    object.Optional("IsFighter", balance->_isFighter);
    ReadAtLeast(object, "UnlockCost", Presence::Required, 0, balance->_unlockCost);
    ReadAtLeast(object, "UpgradeBaseCost", Presence::Required, 0, balance->_upgradeBaseCost);
    ReadAtLeast(object, "ShotsPerPeriod", Presence::Optional, 1, balance->_shotsPerPeriod);
    ReadAtLeast(object, "Range", Presence::Optional, 0.0f, balance->_range);
    // The first promotion is a single object, handed on without a presence check; the second and
    // third are lists of alternatives that may be absent.
    balance->_heroPromotion_1 = ReadStage(object.Field("HeroPromotion1"));
    ReadStages(object, "HeroPromotion2", balance->_heroPromotion_2);
    ReadStages(object, "HeroPromotion3", balance->_heroPromotion_3);
  });
  return balance;
}

// Keeps the asset name beside the blueprint, so that an entry skipped for its empty id can still
// be named in the log.
struct ReadBlueprint {
  std::string Asset;
  std::shared_ptr<const TowerBlueprint> Blueprint;
};

ReadBlueprint ReadTower(const ContentValue& item) {
  ReadBlueprint read;
  item.ReadObject([&](ContentObject& object) {
    // The asset's name; the entry's place in the file stands in for it.
    read.Asset = item.Path();
    ReadNonEmpty(object, "Asset", Presence::Optional, read.Asset, "asset name");
    std::string id;
    // Read with Optional and not with ReadNonEmpty, because a missing or empty id does not refuse
    // the file: such an entry is skipped when the blueprints are added.
    object.Optional("Id", id);
    TowerType type = TowerType::Hero;
    ReadNamed(object.Field("Type"), kTowerTypes, "a tower type", type);
    std::string prefab;
    std::string bullet;
    ReadNonEmpty(object, "Prefab", Presence::Optional, prefab, "view template name");
    ReadNonEmpty(object, "Bullet", Presence::Optional, bullet, "bullet blueprint id");
    std::shared_ptr<const HeroBalance> balance = ReadBalance(object.Field("Balance"));
    // The asset name is copied while the other strings are moved, since the returned struct still
    // needs it.
    read.Blueprint = std::make_shared<TowerBlueprint>(
        std::move(id), type, std::move(balance), std::move(prefab), std::move(bullet), read.Asset);
  });
  return read;
}

}  // namespace

std::optional<ContentError> ParseTowerBlueprints(std::string_view text, const std::string& file,
                                                 BlueprintDictionary& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  std::vector<ReadBlueprint> read;
  // All entries are collected before the dictionary is touched. If the tenth of ten is faulty, the
  // first nine are not added either.
  reader.Root().ReadArray([&](const ContentValue& item) { read.push_back(ReadTower(item)); });
  if (!reader.Ok()) return reader.Error();
  AddBlueprintsInFileOrder(read, out);
  return std::nullopt;
}

const TowerBlueprint* FindBackgroundTurretBlueprint(const GameConfiguration& configuration,
                                                    const BlueprintDictionary& blueprints) {
  const TowerBlueprint* blueprint =
      blueprints.FindAs<TowerBlueprint>(configuration.BackgroundTurretBlueprint);
  // FindAs also finds heroes and turrets, as they share the TowerBlueprint class, so the tower
  // type has to be compared as well. The caller does not own the returned pointer.
  if (blueprint == nullptr || blueprint->GetTowerType() != TowerType::BackgroundTurret) {
    return nullptr;
  }
  return blueprint;
}

std::optional<ContentError> LoadTowerBlueprints(const std::filesystem::path& contentDir,
                                                BlueprintDictionary& out,
                                                const GameConfiguration* configuration) {
  const std::filesystem::path path = contentDir / ContentFiles::TowerBlueprints;
  try {
    std::optional<ContentError> error;
    // When there is no text, ReadFile has put the reason into error.
    std::optional<std::string> text = ContentReader::ReadFile(path, error);
    if (!text) return error;
    // Read into a copy so that a refused file leaves the dictionary as it was.
    BlueprintDictionary blueprints = out;
    error = ParseTowerBlueprints(*text, path.string(), blueprints);
    if (error) return error;
    // The lookup runs on the merged copy, so a background turret that was in the dictionary before
    // this call satisfies it too. A null configuration skips the check.
    if (configuration != nullptr &&
        FindBackgroundTurretBlueprint(*configuration, blueprints) == nullptr) {
      // The error carries the path of the configuration file, not of the tower file, because the
      // id that names no background turret is written there.
      return ContentError{
          (contentDir / ContentFiles::Configuration).string(), "/BackgroundTurretBlueprint",
          fmt::format("the id of a BackgroundTurret blueprint in {} (\"{}\" is none)",
                      ContentFiles::TowerBlueprints, configuration->BackgroundTurretBlueprint)};
    }
    // Reached only after both the parse and the configuration check have passed.
    out = std::move(blueprints);
    return std::nullopt;
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here.
    return ContentError{path.string(), "", fmt::format("a readable file ({})", e.what())};
  }
}

}  // namespace bulwark
