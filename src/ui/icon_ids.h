// Icon ids the GUI names in code, each mapped to an icon of the set in content/icons.json. Ids
// the content names (portraits, spells, resources) come from the content files instead.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frame/talents.h"

namespace bulwark::IconIds {

inline constexpr std::string_view ButtonTown = "button_town";
inline constexpr std::string_view ButtonBarricades = "button_barricades";
inline constexpr std::string_view ButtonBattle = "button_battle";
inline constexpr std::string_view ButtonShop = "button_shop";
inline constexpr std::string_view ButtonTalents = "button_talents";
inline constexpr std::string_view ButtonSettings = "button_settings";
inline constexpr std::string_view ButtonSpeed = "button_speed";
inline constexpr std::string_view ButtonPause = "button_pause";
inline constexpr std::string_view ButtonRetreat = "button_retreat";
inline constexpr std::string_view ButtonReplay = "button_replay";
inline constexpr std::string_view ButtonClose = "button_close";
inline constexpr std::string_view ButtonUpgrade = "button_upgrade";
inline constexpr std::string_view Boss = "icon_boss";
inline constexpr std::string_view Locked = "icon_locked";
inline constexpr std::string_view ResultWave = "result_wave";
inline constexpr std::string_view ResultKills = "result_kills";
inline constexpr std::string_view ResultTime = "result_time";
inline constexpr std::string_view ResultVictory = "result_victory";
inline constexpr std::string_view ResultDefeat = "result_defeat";
inline constexpr std::string_view BuildingCastle = "building_castle";
inline constexpr std::string_view BuildingPub = "building_pub";
// Beside the number of a critical hit.
inline constexpr std::string_view CriticalHit = "icon_critical_hit";
// The game's own icon: the window's and the desktop menu's.
inline constexpr std::string_view App = "app_icon";

// Every id above, for the check that content/icons.json maps each of them.
inline constexpr std::array<std::string_view, 23> All = {
    ButtonTown,   ButtonBarricades, ButtonBattle,  ButtonShop,   ButtonTalents, ButtonSettings,
    ButtonSpeed,  ButtonPause,      ButtonRetreat, ButtonReplay, ButtonClose,   ButtonUpgrade,
    Boss,         Locked,           ResultWave,    ResultKills,  ResultTime,    ResultVictory,
    ResultDefeat, BuildingCastle,   BuildingPub,   CriticalHit,  App};

// "talent_bonus_gold" for BonusGold: the talent's name in lower snake case.
// "icon_" and the resource id in lower snake case: "icon_talent_point" for "TalentPoint".
std::string ResourceIcon(std::string_view resourceId);
std::string TalentIcon(TalentType talent);
// "building_tent" for a restorable building "Tent".
std::string BuildingIcon(std::string_view buildingId);

}  // namespace bulwark::IconIds
