// Turns the town's tower entities into fighters when a battle begins: attack stats with a little
// random spread, hero traits, spell commands and abilities ready to cast.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/battle_components.h"
#include "battle/spell_command.h"
#include "frame/buff_balances.h"
#include "frame/game_configuration.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"
#include "platform/reactive/reactive.h"
#include "town/hero_balance.h"
#include "town/town_components.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class TowerSettingsSystem;
class BackgroundTurretUpgradeSystem;

class BattleStartSystem : public ISystem {
 public:
  // `backgroundTurrets` gives the background turret upgrade level (none = level 1); `sound` and
  // `reportWaveStart` (called with the wave number) may be empty; without `spellCommands` no
  // hero gets a spell. `random` is the game's generator.
  BattleStartSystem(World& world, TowerSettingsSystem& towerSettings,
                    const GameConfiguration& configuration,
                    BackgroundTurretUpgradeSystem* backgroundTurrets, Random& random,
                    ISoundController* sound = nullptr,
                    std::function<void(int32_t wave)> reportWaveStart = {},
                    ISpellCommandFactory* spellCommands = nullptr);

  // Once per battle: every tower gets fresh stats, spell command and traits; every ability
  // cooldown is dropped; the battle's subscriptions start empty; the start is announced.
  void Init() override;
  // Cancels what the battle left scheduled.
  void Destroy() override;

  // The tower's progress from the tower settings; null for a tower without settings.
  std::shared_ptr<CharacterProgress> GetCharacterProgress(const std::string& id);
  // Heroes and turrets: range and cooldown each scaled by their own random factor in [0.9, 1.1].
  BattleAttackStats CreateHeroStats(const HeroBalance& balance, const CharacterProgress* progress);
  // Background turrets: the same, but their damage ignores the progress and grows with the
  // background turret upgrade level instead.
  BattleAttackStats CreateTurretsStats(const HeroBalance& balance,
                                       const CharacterProgress* progress);
  // Gives the tower the spell command of the ability with this id at the tower's level, and
  // takes away the one an earlier battle gave it; an empty id leaves it without a spell.
  void CreateSpellCommand(Entity entity, const std::string& abilityId);
  // The battle component of a hero trait; traits of other kinds, or whose record does not match
  // its kind, are skipped.
  void CreateBuff(Entity entity, const BuffBaseBalance* buffBalance);

  // Subscriptions that must not outlive a battle (delayed summons, say). Cleared when a battle
  // starts and when its group is destroyed.
  static inline DisposableGroup BattleDisposable;

 private:
  int32_t BackgroundTurretLevel();
  int32_t CurrentWaveNumber();

  World& _world;
  TowerSettingsSystem& _towerSettings;
  const GameConfiguration& _configuration;
  BackgroundTurretUpgradeSystem* _backgroundTurrets;
  Random& _random;
  ISoundController* _sound;
  std::function<void(int32_t)> _reportWaveStart;
  ISpellCommandFactory* _spellCommands;
  Filter& _towers;
  Filter& _abilityCooldowns;
  Filter& _singletons;
};

}  // namespace bulwark
