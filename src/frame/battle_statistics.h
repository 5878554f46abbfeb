// What one battle came to, kept after it ended so the result window and the console can show it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "services/ports/analytics_port.h"

namespace bulwark {

// One fighter's part of the player's damage.
struct FighterDamage {
  float Damage = 0.0f;
  // Of the player's total, 0..1; 0 for every fighter when no damage was dealt.
  float Share = 0.0f;
};

struct BattleResult {
  // The wave fought (on a won battle outside a replay, the one before the wave now offered).
  int32_t Wave = 0;
  BattleEndType Result = BattleEndType::Cancel;
  bool IsReplay = false;
  // Seconds of fixed steps spent in the battle.
  float Duration = 0.0f;
  // What the battle paid, by resource id: how much each amount grew (a full purse's cut left
  // out), for every resource a battle pays, 0 when it paid none of it.
  std::map<std::string, int64_t> Paid;
  // The battle's Soft earnings are the best so far.
  bool BestEarnings = false;
  // By damage source: the heroes and turrets, never the enemies or the summons' life drain.
  std::map<std::string, FighterDamage> Damage;
  int32_t Kills = 0;
};

// The resources a battle pays, in the order the result shows them.
inline constexpr const char* BattlePaidResources[] = {"Soft", "Hard", "Bolts", "Experience"};

}  // namespace bulwark
