// Wave totals and the generation of levels past the hand-made ones.
#include "battle/wave_description.h"

#include <cmath>

#include <fmt/format.h>

#include "battle/battle_math.h"
#include "battle/unit_blueprint.h"
#include "economy/resource_system.h"  // SaturateToInt32
#include "frame/game_configuration.h"
#include "platform/log/log.h"

namespace bulwark {

WaveDescription::WaveDescription(const WaveDescription& other)
    : Waves(other.Waves), WaveNumber(other.WaveNumber), PlayerLevel(other.PlayerLevel) {
  OnValidate();
}

WaveDescription& WaveDescription::operator=(const WaveDescription& other) {
  if (this == &other) return *this;
  Waves = other.Waves;
  WaveNumber = other.WaveNumber;
  PlayerLevel = other.PlayerLevel;
  OnValidate();
  return *this;
}

void WaveDescription::OnValidate() {
  const int32_t waveIndex = WaveNumber - 1;
  // Whole-number totals are summed in 64 bits: a generated level far out can hold more mobs
  // than an int32 total allows.
  int64_t experience = 0;
  int64_t reward = 0;
  float health = 0.0f;
  Difficulty = 0.0f;
  TotalTime = 0.0f;
  for (const WaveComponent& group : Waves) {
    TotalTime += group.Delay + group.Amount * group.Interval;
    const UnitBlueprint* mob = group.MobToSpawn;
    if (mob == nullptr) continue;
    const int64_t count = TruncateToInt32(group.Amount);
    experience += count * mob->Experience();
    reward += count * mob->GetReward(waveIndex);
    health += group.Amount * (BalanceContainer::GetEnemyHpMultiplierByWave(waveIndex) *
                              static_cast<float>(mob->GetMaxHp()));
    Difficulty += group.Amount * mob->CalculateDifficulty(waveIndex);
  }
  ExperienceTotal = SaturateToInt32(experience);
  RewardTotal = SaturateToInt32(reward);
  HpTotal = TruncateToInt32(health);
  // A wave that takes no time would divide by zero; it has no pace to speak of.
  TimeDifficulty = TotalTime > 0.0f ? Difficulty * 60.0f / TotalTime : 0.0f;
}

bool WaveDescription::HasBoss() const {
  for (const WaveComponent& group : Waves) {
    if (group.MobToSpawn != nullptr && group.MobToSpawn->IsBoss()) return true;
  }
  return false;
}

WaveDescription AdjustWave(const WaveDescription& prototype, int32_t waveLevel) {
  WaveDescription wave(prototype);
  wave.WaveNumber = waveLevel;
  wave.OnValidate();
  if (wave.Waves.empty()) return wave;
  const float groupCount = static_cast<float>(wave.Waves.size());

  const float targetDifficulty = BalanceContainer::GetWaveDifficultyForLevel(waveLevel);
  const float difficultyShare = (targetDifficulty - wave.Difficulty) / groupCount;
  for (WaveComponent& group : wave.Waves) {
    if (group.MobToSpawn == nullptr) continue;
    const float difficulty = group.MobToSpawn->CalculateDifficulty(waveLevel - 1);
    // A mob worth nothing cannot close any gap; dividing by it would be undefined.
    if (!(difficulty > 0.0f) || !std::isfinite(difficulty)) continue;
    group.Amount = group.Amount + static_cast<float>(TruncateToInt32(difficultyShare / difficulty));
  }
  wave.OnValidate();

  const float targetTimed = BalanceContainer::GetWaveTimedDifficultyForLevel(waveLevel);
  float timeShare = 0.0f;
  // The timed target is positive for every level generation reaches; a level where it is not
  // keeps its delays rather than dividing by zero.
  if (targetTimed > 0.0f) {
    timeShare = (targetDifficulty * 60.0f / targetTimed - wave.TotalTime) / groupCount;
    for (WaveComponent& group : wave.Waves)
      group.Delay = group.Delay + timeShare;
  }
  wave.OnValidate();

  Log::Debug().info(fmt::format("Target Diff: {} Wave Diff: {} DPL: {}", targetDifficulty,
                                wave.Difficulty, difficultyShare));
  Log::Debug().info(fmt::format("Target Time Diff: {} Wave Time Diff: {} TPL: {}", targetTimed,
                                wave.TimeDifficulty, timeShare));
  return wave;
}

namespace {

// The prototype generation picks for the level, or null when none can be picked.
const WaveDescription* PickPrototype(const GameConfiguration& configuration, int32_t waveLevel) {
  const WaveGenerationDescription* chosen = nullptr;
  const WaveGenerationDescription* last = nullptr;
  for (const auto& generation : configuration.GenerationWaves) {
    if (generation == nullptr) continue;
    last = generation.get();
    // Both bounds are compared the same way: MaxWave is not an upper limit.
    if (generation->MinWave <= waveLevel && generation->MaxWave <= waveLevel) {
      chosen = generation.get();
    }
  }
  if (chosen == nullptr) chosen = last;
  if (chosen == nullptr || chosen->Prototypes.empty()) return nullptr;
  const int64_t offset = static_cast<int64_t>(waveLevel) - chosen->MinWave;
  if (offset < 0) return nullptr;
  const int64_t count = static_cast<int64_t>(chosen->Prototypes.size());
  return &chosen->Prototypes[static_cast<size_t>(offset % count)];
}

}  // namespace

WaveDescription GetGeneratedWave(const GameConfiguration& configuration, int32_t waveLevel) {
  if (const WaveDescription* prototype = PickPrototype(configuration, waveLevel)) {
    return AdjustWave(*prototype, waveLevel);
  }
  // The level still gets a battle: the last hand-made level, fitted like a prototype.
  for (auto it = configuration.Waves.rbegin(); it != configuration.Waves.rend(); ++it) {
    if (*it == nullptr) continue;
    Log::Engine().warn(fmt::format(
        "No generation prototype for wave {}; fitting the last hand-made wave instead", waveLevel));
    return AdjustWave(**it, waveLevel);
  }
  Log::Engine().error(fmt::format("No wave description for wave {}; it has no groups", waveLevel));
  WaveDescription empty;
  empty.WaveNumber = waveLevel;
  return empty;
}

}  // namespace bulwark
