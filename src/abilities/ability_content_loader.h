// Reads the spells of the content pack and checks that every hero names spells that exist.
//
// blueprints/abilities.json is an array of spells, each
//   {"Kind": one of the kinds' names (spell_kinds.h), "Id": text, "ManaCost": n (at level 1, at
//    least 0), "Cooldown": seconds (at least 0), "Icon": sprite (optional), ...}
// with the fields of its kind, which each kind's Read describes (per-level fields default to 0).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "abilities/ability_catalogue.h"
#include "frame/blueprint.h"
#include "frame/content_reader.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view AbilityBalances = "blueprints/abilities.json";
}  // namespace ContentFiles

// Adds the spells of the file to `out` in file order. Summons are linked to their units in
// `blueprints`; an alternative fire's bullet is linked when `blueprints` already holds it (see
// ResolveAbilityBullets otherwise). Ids are unique. Any fault refuses the file and leaves `out`
// as it was. Never throws.
std::optional<ContentError> ParseAbilityBalances(std::string_view text, const std::string& file,
                                                 const BlueprintDictionary& blueprints,
                                                 AbilityCatalogue& out);
std::optional<ContentError> LoadAbilityBalances(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints,
                                                AbilityCatalogue& out);

// Links what the spells name among blueprints loaded after them (an alternative fire's bullet, by
// its id). An id that names no such blueprint is an error naming the spells file.
std::optional<ContentError> ResolveAbilityBullets(const std::filesystem::path& contentDir,
                                                  const BlueprintDictionary& blueprints,
                                                  AbilityCatalogue& catalogue);

// Every spell a tower's promotion stage names must be in the catalogue; otherwise an error
// naming the towers file.
std::optional<ContentError> CheckTowerAbilities(const std::filesystem::path& contentDir,
                                                const BlueprintDictionary& blueprints,
                                                const AbilityCatalogue& catalogue);

}  // namespace bulwark
