// A small battle for the spell tests: a world with its resources and buffs, the timer tick of the
// idle group, the spell systems under test in a battle-like group, and a loop that runs fixed
// steps with their frame work, so scheduled summons and firing routines run as in the game.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abilities/ability_animation.h"
#include "abilities/ability_balances.h"
#include "abilities/ability_catalogue.h"
#include "abilities/ability_components.h"
#include "abilities/spell_command_factory.h"
#include "battle/battle_components.h"
#include "battle/battle_start_system.h"
#include "battle/spell_command.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/timer_tick_system.h"
#include "frame/timers.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/reactive/reactive.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"

namespace bulwark::abilities_test {

// Keeps every ability clip it is asked to play, and plays it as the game does.
class RecordingAbilityAnimation : public IAbilityAnimation {
 public:
  struct Clip {
    Entity Hero;
    float Duration = 0.0f;
    bool HasFire = false;
  };

  explicit RecordingAbilityAnimation(Scheduler& scheduler) : _played(scheduler) {}

  void OnAbilityStart(Entity hero, std::function<void()> onAbilityFire, float duration) override {
    Clips.push_back({hero, duration, static_cast<bool>(onAbilityFire)});
    _played.OnAbilityStart(hero, std::move(onAbilityFire), duration);
  }
  void StartRoutine(Entity hero, std::function<Wait()> routine) override {
    ++Routines;
    _played.StartRoutine(hero, std::move(routine));
  }

  std::vector<Clip> Clips;
  int Routines = 0;

 private:
  ScheduledAbilityAnimation _played;
};

inline std::shared_ptr<CooldownAbilityBalance> CooldownBalance(const std::string& id, float time,
                                                               float timePerLevel = 0.0f) {
  auto balance = std::make_shared<CooldownAbilityBalance>();
  balance->Id = id;
  balance->ManaCost = 3;
  balance->Cooldown = 10.0f;
  balance->Icon = "icon_" + id;
  balance->TimeInSeconds = time;
  balance->TimeInSecondsPerLevel = timePerLevel;
  return balance;
}

inline std::shared_ptr<BuffAbilityBalance> BuffBalance(BuffType type, BuffTarget target,
                                                       float percent, float percentPerLevel,
                                                       float time, float timePerLevel) {
  auto balance = std::make_shared<BuffAbilityBalance>();
  balance->Id = "buff_spell";
  balance->ManaCost = 3;
  balance->Cooldown = 10.0f;
  balance->BuffType = type;
  balance->BuffTarget = target;
  balance->PercentValue = percent;
  balance->PercentValuePerLevel = percentPerLevel;
  balance->TimeInSeconds = time;
  balance->TimeInSecondsPerLevel = timePerLevel;
  return balance;
}

class AbilitiesTest : public ::testing::Test {
 protected:
  AbilitiesTest()
      : _resources(_world, _configuration, _context, _analytics),
        _buffs(_world, _talents, [] { return NullEntity; }),
        _animation(_scheduler),
        _factory(_catalogue, _animation) {
    _configuration.Resources = {{"Mana", "icon_mana", 10, 10}, {"Hp", "icon_hp", 100, 100}};
    _resources.Init();
    _idle.Add<TimerTickSystem>(_world, _time);
    _battle.OneFrame<ApplyAbility>()
        .OneFrame<UnitSpawnEvent>()
        .OneFrame<MakeDamageRequest>()
        .OneFrame<WeaponShoot>();
    _loop.SetFixedStep([this] {
      _idle.Run();
      if (_battleStarted) _battle.Run();
    });
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override {
    BattleStartSystem::BattleDisposable.Clear();
    Log::StopCapture();
  }

  // Adds a system under test to the battle group.
  template <class S, class... Args>
  S& AddBattleSystem(Args&&... args) {
    return _battle.Add<S>(std::forward<Args>(args)...);
  }

  void StartBattle() {
    _battle.Init();
    _battleStarted = true;
  }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i)
      _loop.RunStep();
  }
  // Fixed steps that make up `seconds`, rounded to the nearest step.
  static int StepsOf(float seconds) {
    return static_cast<int>(std::lround(seconds / Time::FixedStep));
  }

  Entity AddHero(float damage = 10.0f) {
    const Entity hero = _world.NewEntity();
    _world.Get<PlayerTag>(hero);
    _world.Get<BattleAttackStats>(hero) = BattleAttackStats{1.0f, damage, 30.0f, 1, "hero"};
    return hero;
  }

  // What the tap handling does once the mana check passed: cast, then start the cooldown.
  void Cast(Entity hero, float cooldown) {
    const SpellCommandComponent& command = _world.Get<SpellCommandComponent>(hero);
    command.Spell->CastSpell(_world);
    _world.Get<AbilityCooldownTimer>(hero) = MakeTimer<AbilityCooldownTimer>(cooldown);
  }

  // A buff of the kind for the group, as talents and spells make them.
  template <class T>
  Entity AddBuff(BuffTarget target, float percent, float absolute = 0.0f) {
    const Entity buff = _world.NewEntity();
    _world.Get<T>(buff).Initialize(-1.0f, percent, absolute);
    _world.Get<BuffTargetComponent>(buff).Target = target;
    return buff;
  }

  Entity Mana() { return _resources.GetResourceEntity("Mana"); }
  int64_t ManaAmount() { return _world.Get<Resource>(Mana()).Amount; }
  float RemainOf(Entity hero) { return _world.Get<AbilityCooldownTimer>(hero).Timer.RemainSec(); }

  World _world;
  Time _time;
  FrameLoop _loop{_time};
  Scheduler _scheduler{_loop};
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;
  ResourceSystem _resources;
  TalentBalanceContainer _talents;
  BattleBuffSystem _buffs;
  AbilityCatalogue _catalogue;
  RecordingAbilityAnimation _animation;
  SpellCommandFactory _factory;
  SystemGroup _idle{_world, "Idle"};
  SystemGroup _battle{_world, "Battle"};
  bool _battleStarted = false;
};

}  // namespace bulwark::abilities_test
