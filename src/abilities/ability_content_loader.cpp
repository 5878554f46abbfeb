// Reading and checking the spells of the content pack.
#include "abilities/ability_content_loader.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "abilities/spell_kinds.h"
#include "frame/content_fields.h"
#include "town/hero_balance.h"
#include "town/tower_blueprint_loader.h"

namespace bulwark {

namespace {

// Gives null when the kind cannot be read or is unknown. A fault in a later field still returns
// the balance, partly filled, so the caller must also ask the reader whether all went well.
std::shared_ptr<AbilityBalance> ReadAbility(const ContentValue& item,
                                            const BlueprintDictionary& blueprints) {
  std::shared_ptr<AbilityBalance> read;
  item.ReadObject([&](ContentObject& object) {
    ContentValue kindValue = object.Field("Kind");
    std::string kind;
    // The kind comes first because it decides which type of balance is created; the fields common
    // to all spells are then read into that object.
    if (!kindValue.Read(kind)) return;
    read = ReadSpellBalance(kind, object, blueprints);
    if (read == nullptr) {
      kindValue.Fail(fmt::format("a spell kind (one of {})", SpellKindNames()));
      return;
    }
    ReadNonEmpty(object, "Id", Presence::Required, read->Id, "ability id");
    ReadAtLeast(object, "ManaCost", Presence::Required, 0, read->ManaCost);
    ReadAtLeast(object, "Cooldown", Presence::Required, 0.0f, read->Cooldown);
    object.Optional("Icon", read->Icon);
  });
  return read;
}

// The spell ids of every promotion stage of the tower, base stage first.
std::vector<std::string> StageAbilities(const HeroBalance& balance) {
  // A tower with two second stages and four third ones gives seven ids. Empty and repeated ids are
  // kept, and CheckTowerAbilities deals with the empty ones.
  std::vector<std::string> ids = {balance.GetHeroPromotionBalance1().Ability};
  for (const auto& stage : balance.GetHeroPromotionBalance2())
    ids.push_back(stage.Ability);
  for (const auto& stage : balance.GetHeroPromotionBalance3())
    ids.push_back(stage.Ability);
  return ids;
}

}  // namespace

// Reads into a copy of the catalogue and hands it over only at the end, so an error leaves `out`
// as it was. Since the copy starts with the spells already in `out`, their ids count as taken too.
std::optional<ContentError> ParseAbilityBalances(std::string_view text, const std::string& file,
                                                 const BlueprintDictionary& blueprints,
                                                 AbilityCatalogue& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  AbilityCatalogue read = out;
  reader.Root().ReadArray([&](const ContentValue& item) {
    std::shared_ptr<AbilityBalance> balance = ReadAbility(item, blueprints);
    // A balance read with a fault must not enter the catalogue, even though it is not null.
    if (balance == nullptr || !reader.Ok()) return;
    // Copied before the move below, because the message needs the id after the balance has been
    // given away.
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
    // Without a text, the error is the one ReadFile filled in.
    if (!text) return error;
    return ParseAbilityBalances(*text, path.string(), blueprints, out);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here.
    return ContentError{path.string(), "", fmt::format("a readable file ({})", e.what())};
  }
}

// Runs on a catalogue that is already filled, with the blueprints the spells are linked to. It
// changes the balances in place and stops at the first error, so the ones before it stay linked.
std::optional<ContentError> ResolveAbilityBullets(const std::filesystem::path& contentDir,
                                                  const BlueprintDictionary& blueprints,
                                                  AbilityCatalogue& catalogue) {
  const std::filesystem::path file = contentDir / ContentFiles::AbilityBalances;
  for (const auto& balance : catalogue.InLoadOrder()) {
    if (auto error = LinkSpellBalance(file, blueprints, *balance)) return error;
  }
  return std::nullopt;
}

// Needs both the towers and the spells loaded. It reports the first stage whose spell is not in
// the catalogue, naming the towers' file, where the wrong id stands.
std::optional<ContentError> CheckTowerAbilities(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints,
                                                const AbilityCatalogue& catalogue) {
  for (const auto& blueprint : blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    // Blueprints that are not towers, and towers without a hero balance, have no stages to check.
    if (tower == nullptr || tower->Balance() == nullptr) continue;
    for (const std::string& id : StageAbilities(*tower->Balance())) {
      // An empty id is accepted as a stage that names no spell.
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
