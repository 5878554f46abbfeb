// The fixed rules by which waves grow harder.
#include "frame/game_configuration.h"

#include <algorithm>
#include <limits>

namespace bulwark {

namespace {

// Wave numbers come from saves and commands; the distance is taken in 64 bits so that no wave
// number overflows it.
float LevelsPast(int32_t waveLevel, int32_t start) {
  return static_cast<float>(static_cast<int64_t>(waveLevel) - start);
}

}  // namespace

float BalanceContainer::GetEnemyHpMultiplierByWave(int32_t waveIndex) {
  return 1.0f + static_cast<float>(waveIndex) * WaveMultiplier;
}

float BalanceContainer::GetEnemyGoldMultiplierByWave(int32_t waveIndex) {
  return 1.0f + static_cast<float>(waveIndex) * GoldMultiplier;
}

float BalanceContainer::GetWaveDifficultyForLevel(int32_t waveLevel) {
  return _startDifficulty + _difficultyPerLevel * LevelsPast(waveLevel, _startLevelGeneration);
}

float BalanceContainer::GetWaveTimedDifficultyForLevel(int32_t waveLevel) {
  return _startTimedDifficulty +
         _timedDifficultyPerLevel * LevelsPast(waveLevel, _startLevelGeneration);
}

int32_t BalanceContainer::GetBossHp(int32_t wave) {
  const int64_t hp =
      static_cast<int64_t>(_startBossHp) +
      static_cast<int64_t>(_bossHpPerLevel) * (static_cast<int64_t>(wave) - _startLevelGeneration);
  return static_cast<int32_t>(std::clamp<int64_t>(hp, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool BalanceContainer::NeedGenerateBoss(int32_t wave) {
  return wave >= _startLevelGeneration;
}

}  // namespace bulwark
