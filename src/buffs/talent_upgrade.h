// Buying one level of a talent with one talent point.
#pragma once

#include <string_view>

#include "economy/purchase_result.h"
#include "economy/resource_system.h"
#include "frame/talents.h"
#include "platform/ecs/world.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

namespace TalentUpgrade {
inline constexpr std::string_view PointResource = "TalentPoint";
inline constexpr std::string_view AnalyticsCategory = "Talent";
inline constexpr std::string_view NotEnoughPointsTerm = "talents/not_enough_points";
inline constexpr float NotEnoughPointsSeconds = 1.0f;
}  // namespace TalentUpgrade

// Spends one talent point on one level of the talent, then asks for the talent buffs to be
// rebuilt in the next step, for a save, and plays the talent sound. Without a point it shows the
// "not enough points" message and changes nothing. Done when a level was bought (its price is one
// point). `gui` and
// `sound` may be null; then nothing is shown or played.
//
// Also refused, with nothing spent, when there is no live singleton entity to hold the level, or
// the level already is the largest one a level can hold (only a tampered save gets there).
PurchaseResult UpgradeTalent(TalentType talentType, World& world, Entity singleton,
                             ResourceSystem& resources,
                   IGui* gui, ISoundController* sound);

}  // namespace bulwark
