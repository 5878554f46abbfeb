// The end of a battle: a win when every wave is out and every enemy dead, a loss when the wall
// falls, a cancel when the player leaves. It pays the win, shows the result, reports it, writes
// the battle's statistics to the debug log and takes the game back to PrepareBattle.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "frame/battle_statistics.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "services/ports/analytics_port.h"

namespace bulwark {

class Game;
class ResourceSystem;
struct Wave;

class BattleEndSystem : public ISystem {
 public:
  static constexpr float VictoryPanelDelay = 1.2f;
  static constexpr float AdvertisingDelay = 5.0f;
  static constexpr float AdvertisingDelayLose = 3.0f;
  static constexpr float EndBattleDelay = 4.0f;
  // After the defeat panel is hidden: the wait before the hint, and how long the hint stays.
  static constexpr float DefeatHintDelay = 1.0f;
  static constexpr float DefeatHintSeconds = 4.0f;

  BattleEndSystem(Game& game, World& world, ResourceSystem& resources);
  ~BattleEndSystem() override;

  // A new battle begins: what the previous one left to show afterwards is dropped.
  void Init() override;
  // The three ends, in this order: win, loss, cancel. A battle ends once. A wall that has fallen
  // counts before the win, so a battle whose wall fell in the step its last enemy died is lost;
  // once a win is being closed, neither the wall nor the end-battle button ends it again (the
  // button's request is used up).
  void Run() override;
  // The battle's pending delayed actions go with it.
  void Destroy() override;

  // Closes the battle (once; later calls do nothing): back to PrepareBattle, a save, every
  // battle-only entity and effect removed, the progress reported and the statistics logged.
  // Cancels the battle's pending delayed actions.
  void EndBattle(BattleEndType endType);

  bool IsReadyToEnd() const { return _readyToEnd; }
  bool HasEnded() const { return _ended; }

  // The player's damage: every source but the enemies' ("Zombie") and the summons' life drain
  // ("Life").
  static float PlayerDamage(const std::map<std::string, float>& damageBySource);
  // The statistics text: a line with the duration, the damage per second and the total, then a
  // line per source (the player's only) from the most damage down. A battle of no duration has
  // rates of 0, and a share of no damage is 0.
  static std::string FormatStatistics(const std::map<std::string, float>& damageBySource,
                                      float duration);

  // What a battle shows after its end (the advertising offers, the defeat hint). It outlives the
  // battle group and is cleared when the next battle begins, so none of it reaches a later
  // battle; the advertising message may dispose it when it is forced away.
  static inline DisposableGroup AfterBattleDisposable;

 private:
  void Win();
  void Lose();
  void Cancel();
  // The singleton's wave, or null.
  Wave* CurrentWave();
  int32_t AdvertisingReward() const;
  // The battle's outcome as it stands at its end.
  BattleResult Result(BattleEndType endType);
  void ScheduleAfterBattle(float seconds, std::function<void()> action);
  void PlaySound(bool won);

  Game& _game;
  World& _world;
  ResourceSystem& _resources;
  Filter& _aliveEnemies;
  Filter& _notCompletedWaves;
  Filter& _spawnRequest;
  Filter& _battleOnly;
  Filter& _deadWall;
  Filter& _endRequest;
  Filter& _singletons;
  bool _readyToEnd = false;
  bool _ended = false;
  // The delayed actions that belong to the battle: the victory panel and the win's close.
  DisposableGroup _battleDelays;
};

}  // namespace bulwark
