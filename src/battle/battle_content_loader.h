// Reads the battle's part of the content pack: the unit blueprints and the waves.
//
// blueprints/units.json is an array of units:
//   {"Asset": name, "Id": id, "Team": "Enemy"|"Player" (default Enemy),
//    "Speed": n, "SpeedMultiplier": n (default 1), "Hp": n, "Damage": n, "AttackCooldown": n,
//    "Range": n, "ShotsPerPeriod": n (default 1), "Views": [view template ids],
//    "Bullet": bullet blueprint id (optional), "Experience": n, "Reward": n,
//    "IsBoss": bool (default false), "IsHumanoid": bool (default false)}
// waves.json holds the hand-made levels, level 1 first, and the generation descriptions:
//   {"Waves": [description], "GenerationWaves": [{"MinWave": n, "MaxWave": n,
//    "Prototypes": [description]}]}
// with a description {"PlayerLevel": n (optional), "Groups": [{"Mob": unit blueprint id,
//   "Amount": n, "Interval": seconds, "Delay": seconds}]}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/blueprint.h"
#include "frame/content_reader.h"
#include "frame/game_configuration.h"
#include "frame/view_library.h"

namespace bulwark {

namespace ContentFiles {
inline constexpr std::string_view UnitBlueprints = "blueprints/units.json";
inline constexpr std::string_view Waves = "waves.json";
}  // namespace ContentFiles

// Adds the units of the file to `out` in file order. As with every blueprint the first of an id
// wins and later ones are skipped silently; an entry with an empty id is logged ("Почему то ID
// пустой: " and the asset's name) and skipped. With `views`, every view id must name a
// template there, one with a NavMeshAgent when the unit walks; without, the units get no views.
// A bullet id is linked when `out` already holds that bullet blueprint (see ResolveUnitBullets
// otherwise). Any other fault refuses the file and leaves `out` as it was. Never throws.
std::optional<ContentError> ParseUnitBlueprints(std::string_view text, const std::string& file,
                                                const ViewLibrary* views, BlueprintDictionary& out);
std::optional<ContentError> LoadUnitBlueprints(const std::filesystem::path& contentDir,
                                               const ViewLibrary* views, BlueprintDictionary& out);

// Links every unit's bullet by its id, for bullets loaded after the units. A bullet id that
// names no bullet blueprint is an error naming the units file.
std::optional<ContentError> ResolveUnitBullets(const std::filesystem::path& contentDir,
                                               const BlueprintDictionary& blueprints);

// Reads the waves into the configuration's Waves (numbered 1, 2, 3 ... in list order) and
// GenerationWaves. Every group's mob must name a unit blueprint of `blueprints`; amounts are
// above 0, intervals and delays at least 0; there is at least one hand-made level, every
// description has a group and every generation description a prototype. On a fault `out` is
// left as it was. Never throws.
std::optional<ContentError> ParseWaves(std::string_view text, const std::string& file,
                                       const BlueprintDictionary& blueprints,
                                       GameConfiguration& out);
std::optional<ContentError> LoadWaves(const std::filesystem::path& contentDir,
                                      const BlueprintDictionary& blueprints,
                                      GameConfiguration& out);

}  // namespace bulwark
