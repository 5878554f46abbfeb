// A level's wave groups with their derived totals, and the generation that builds the levels
// past the hand-made ones by fitting a prototype to the level's target difficulty.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/battle_components.h"

namespace bulwark {

struct GameConfiguration;

class WaveDescription {
 public:
  WaveDescription() = default;
  // A copy has its own group list and recomputes its totals.
  WaveDescription(const WaveDescription& other);
  WaveDescription& operator=(const WaveDescription& other);
  WaveDescription(WaveDescription&&) = default;
  WaveDescription& operator=(WaveDescription&&) = default;

  // Recomputes the six totals from the groups, at wave index WaveNumber - 1.
  void OnValidate();
  // Some group spawns a boss.
  bool HasBoss() const;

  // Played in list order, each after the previous one's planned last spawn.
  std::vector<WaveComponent> Waves;
  // Derived by OnValidate.
  int32_t ExperienceTotal = 0;
  int32_t RewardTotal = 0;
  int32_t HpTotal = 0;
  float Difficulty = 0.0f;
  // Difficulty per minute; 0 for a wave that takes no time.
  float TimeDifficulty = 0.0f;
  // Seconds from the start to the last spawn.
  float TotalTime = 0.0f;
  // The level (from 1) the description is for.
  int32_t WaveNumber = 0;
  // A designer's note; nothing reads it.
  int32_t PlayerLevel = 0;
};

// Prototypes for generated levels and the levels they are meant for.
struct WaveGenerationDescription {
  std::vector<WaveDescription> Prototypes;
  int32_t MinWave = 0;
  int32_t MaxWave = 0;
};

// A new description for `waveLevel` fitted from `prototype`, which is left unchanged: each
// group's amount grows (or shrinks) by its share of the gap to the level's target difficulty,
// and each group's delay by its share of the gap to the level's target time. Both fits are
// written to the debug log.
WaveDescription AdjustWave(const WaveDescription& prototype, int32_t waveLevel);

// The generated description of `waveLevel`. The generation description used is the last one
// whose MinWave and MaxWave are both at most the level (MaxWave is no upper bound), else the last
// one; its prototype (level - MinWave) mod count is fitted to the level. When no prototype can be
// picked (no generation descriptions, no prototypes, or a level below the chosen MinWave), the
// last hand-made description is fitted to the level instead; with no hand-made description
// either, the level has no groups. Either fallback is written to the engine log.
WaveDescription GetGeneratedWave(const GameConfiguration& configuration, int32_t waveLevel);

}  // namespace bulwark
