// Reads the hero, turret and background turret blueprints of the content pack, with their
// balances, into the blueprint dictionary.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/blueprint.h"
#include "frame/content_reader.h"
#include "frame/game_configuration.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view TowerBlueprints = "blueprints/towers.json";
}  // namespace ContentFiles

// Reads `blueprints/towers.json` of the pack in `contentDir` and adds its blueprints to `out` in
// file order. As with every blueprint, the first of an id wins and later ones are skipped
// silently; an entry with an empty id is logged ("Почему то ID пустой: " and the asset's name)
// and skipped. Any other fault refuses the file and leaves `out` as it was. With a
// configuration, its BackgroundTurretBlueprint must then name a background turret blueprint.
// Never throws.
std::optional<ContentError> LoadTowerBlueprints(const std::filesystem::path& contentDir,
                                                BlueprintDictionary& out,
                                                const GameConfiguration* configuration = nullptr);

// The same reading for the text of the file; `file` is the name errors carry.
std::optional<ContentError> ParseTowerBlueprints(std::string_view text, const std::string& file,
                                                 BlueprintDictionary& out);

// The configuration's background turret blueprint, or null when its id names none (or a
// blueprint of another kind).
const TowerBlueprint* FindBackgroundTurretBlueprint(const GameConfiguration& configuration,
                                                    const BlueprintDictionary& blueprints);

}  // namespace bulwark
