// The designer data the game reads at start, and the fixed rules by which waves grow harder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/building_balance.h"
#include "frame/castle_balance.h"
#include "frame/experience_balance.h"
#include "frame/pub_upgrade_balance.h"
#include "frame/talent_balance.h"

namespace bulwark {

// Defined by the battle, which reads them from the content pack.
class WaveDescription;
struct WaveGenerationDescription;

// One resource that exists in the game and how a new game starts with it.
struct ResourceDescription {
  std::string Id;
  std::string Icon;
  int32_t InitialValue = 0;
  // Negative means unlimited.
  int32_t InitialCapacity = -1;
};

// The balance assets of the town economy, with the wave-scaling rules that are the same for
// every build of the game and therefore code, not content.
struct BalanceContainer {
  ::bulwark::CastleUpgradeBalance CastleUpgradeBalance;
  TalentBalanceContainer TalentsBalance;
  BackgroundTurretUpgradeBalance BackgroundTurretBalance;
  ::bulwark::ExperienceBalance ExperienceBalance;
  ::bulwark::PubUpgradeBalance PubUpgradeBalance;
  // The restorable buildings of the town, by Id.
  std::vector<BuildingBalance> Buildings;

  static constexpr float WaveMultiplier = 0.033333335f;
  static constexpr float GoldMultiplier = 0.05f;

  // The wave index is the wave number minus 1, so wave 1 has multiplier 1.
  static float GetEnemyHpMultiplierByWave(int32_t waveIndex);
  static float GetEnemyGoldMultiplierByWave(int32_t waveIndex);
  // Linear in the wave level, also below the level where generation starts.
  static float GetWaveDifficultyForLevel(int32_t waveLevel);
  static float GetWaveTimedDifficultyForLevel(int32_t waveLevel);
  // Saturates at the int32 range instead of overflowing for absurd waves.
  static int32_t GetBossHp(int32_t wave);
  static bool NeedGenerateBoss(int32_t wave);

 private:
  static constexpr int32_t _startLevelGeneration = 20;
  static constexpr float _startDifficulty = 120;
  static constexpr float _difficultyPerLevel = 6;
  static constexpr float _startTimedDifficulty = 180;
  static constexpr float _timedDifficultyPerLevel = 6;
  static constexpr int32_t _startBossHp = 800;
  static constexpr int32_t _bossHpPerLevel = 37;
};

// How large a save may be. A document with more than a game can make is damaged or hostile:
// it is refused before it is parsed, which would cost hundreds of bytes per entry.
struct SaveLimits {
  size_t MaxEntities = 100000;
  size_t MaxComponents = 1000000;
};

// Everything designer-made that reaches the game; read once at start and never changed.
struct GameConfiguration {
  // The id of the tower blueprint that stands in every background turret slot.
  std::string BackgroundTurretBlueprint;
  // The hand-made levels, level 1 first, and the prototypes of the levels after them, in list
  // order. Shared so that the battle's types can stay incomplete here.
  std::vector<std::shared_ptr<const WaveDescription>> Waves;
  std::vector<std::shared_ptr<const WaveGenerationDescription>> GenerationWaves;
  std::vector<ResourceDescription> Resources;
  // The view template of the effect shown where a player unit appears; empty = none.
  std::string SpawnParticles;
  ::bulwark::BalanceContainer BalanceContainer;
  // Pictures of the guide character and of a zombie in the tutorial dialogs.
  std::string MainCharacterSprite;
  std::string ZombieSprite;
  ::bulwark::SaveLimits SaveLimits;
};

}  // namespace bulwark
