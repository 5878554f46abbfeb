// Reads the content pack into the game configuration, refusing anything that is not valid.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/content_reader.h"
#include "frame/game_configuration.h"

namespace bulwark {

// The files of a content pack, relative to its folder.
namespace ContentFiles {
inline constexpr std::string_view Configuration = "configuration.json";
inline constexpr std::string_view Resources = "resources.json";
inline constexpr std::string_view ExperienceBalance = "balance/experience.json";
inline constexpr std::string_view TalentsBalance = "balance/talents.json";
inline constexpr std::string_view CastleBalance = "balance/castle.json";
inline constexpr std::string_view BackgroundTurretBalance = "balance/background_turrets.json";
inline constexpr std::string_view PubBalance = "balance/pub.json";
inline constexpr std::string_view BuildingsBalance = "balance/buildings.json";
}  // namespace ContentFiles

// Exactly one of the two is set.
struct ContentLoadResult {
  std::optional<GameConfiguration> Configuration;
  std::optional<ContentError> Error;
};

// Reads and checks every file of the pack in `contentDir`; the first fault found is the error.
// Never throws.
ContentLoadResult LoadGameConfiguration(const std::filesystem::path& contentDir);

// The same reading and checks for the text of one file; `file` is the name errors carry. On
// success `out` holds what was read, otherwise it is left as it was.
std::optional<ContentError> ParseConfiguration(std::string_view text, const std::string& file,
                                               GameConfiguration& out);
std::optional<ContentError> ParseResources(std::string_view text, const std::string& file,
                                           std::vector<ResourceDescription>& out);
std::optional<ContentError> ParseExperienceBalance(std::string_view text, const std::string& file,
                                                   ExperienceBalance& out);
// Every talent exactly once, each with an upgrade step of at least 0.
std::optional<ContentError> ParseTalentsBalance(std::string_view text, const std::string& file,
                                                TalentBalanceContainer& out);
// Prices of at least 0; a start health of at least 1; growth of at least 0.
std::optional<ContentError> ParseCastleBalance(std::string_view text, const std::string& file,
                                               CastleUpgradeBalance& out);
// Prices and extra damage of at least 0, non-empty look names, a MaxLevel of at least 1.
std::optional<ContentError> ParseBackgroundTurretBalance(std::string_view text,
                                                         const std::string& file,
                                                         BackgroundTurretUpgradeBalance& out);

// A period longer than 0; an unlock price, incomes and prices of at least 0.
std::optional<ContentError> ParsePubBalance(std::string_view text, const std::string& file,
                                            PubUpgradeBalance& out);
// Buildings with unique non-empty Ids, levels and required waves of at least 1, a MaxLevel of at
// least their Level, a known buff kind and group, and a cost step of at least 0.
std::optional<ContentError> ParseBuildingsBalance(std::string_view text, const std::string& file,
                                                  std::vector<BuildingBalance>& out);

}  // namespace bulwark
