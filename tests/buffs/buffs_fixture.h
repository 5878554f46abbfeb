// A world with the singleton entity, the talent balances, the resources and the buff service,
// for the buff and talent tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/entity_destroy_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/talent_balance.h"
#include "frame/talents.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "services/ports/analytics_port.h"

namespace bulwark::testing {

// A different step per talent, so that a value tells which talent it came from; HeroesDamage has
// the step of the worked example.
inline float StepOf(TalentType type) {
  // This exact case must come before the general formula. At 2.5 a step, level 3 is worth 7.5 and
  // level 4 is worth 10, the figures the tests expect.
  if (type == TalentType::HeroesDamage) return 2.5f;
  // The one added keeps a talent whose enum value is 0 from getting a step of 0, which would look
  // the same as a talent without a balance.
  return static_cast<float>(static_cast<int32_t>(type) + 1);
}

inline TalentBalanceContainer DistinctStepBalances() {
  TalentBalanceContainer balances;
  for (TalentType type : AllTalentTypes)
    balances.Talents.emplace_back(type, StepOf(type));
  return balances;
}

inline GameConfiguration BuffsConfiguration() {
  GameConfiguration configuration;
  configuration.Resources = {
      {"Soft", "icons/soft", 100, -1},
      {"TalentPoint", "icons/talent", 0, -1},
      {"Hp", "icons/hp", 500, 500},
  };
  configuration.BalanceContainer.TalentsBalance = DistinctStepBalances();
  return configuration;
}

// The two services are built on first use, so a test can change the configuration, the talent
// levels or the world before it first asks for one of them.
class BuffsTest : public ::testing::Test {
 protected:
  BuffsTest() : _configuration(BuffsConfiguration()) {
    _singleton = _world.NewEntity();
    // Get attaches the component when the entity lacks it, so the call alone marks the entity and
    // its result can be dropped.
    _world.Get<IsSingleton>(_singleton);
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  const TalentBalanceContainer& Balances() const {
    return _configuration.BalanceContainer.TalentsBalance;
  }

  // Init is left to the test, which decides what levels are in place when the buffs are first
  // built. The singleton is handed over as a callable, so it is looked up when asked for.
  BattleBuffSystem& Buffs() {
    if (!_buffs) {
      _buffs =
          std::make_unique<BattleBuffSystem>(_world, Balances(), [this] { return _singleton; });
    }
    return *_buffs;
  }

  // Unlike Buffs(), this runs Init once, straight after building. The first call therefore acts on
  // the world, so tests make it before they count entities or clear the recorded analytics.
  ResourceSystem& Resources() {
    if (!_resources) {
      _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
      _resources->Init();
    }
    return *_resources;
  }

  void SetTalentLevel(TalentType type, int32_t level) {
    _world.Get<Talents>(_singleton).SetLevel(type, level);
  }

  // Writes the component directly instead of earning or spending through the service, so the setup
  // itself is not a currency transaction.
  void SetTalentPoints(int64_t amount) {
    _world.Get<Resource>(Resources().GetResourceEntity("TalentPoint")).Amount = amount;
  }
  int64_t TalentPoints() { return Resources().GetResource("TalentPoint").Amount; }

  // A buff as a spell makes one.
  template <class T>
  Entity AddBuff(BuffTarget target, float percent, float absoluteValue = 0.0f,
                 float seconds = -1.0f) {
    Entity buff = _world.NewEntity();
    _world.Get<T>(buff).Initialize(seconds, percent, absoluteValue);
    // LiveBuffs counts only entities that have both the family's component and a target, so a buff
    // without this would be missed there.
    _world.Replace(buff, BuffTargetComponent{target});
    return buff;
  }

  template <class T>
  size_t CountOf() {
    // Includes entities already marked for destruction, which LiveBuffs leaves out.
    return _world.GetFilter(Include<T>{}).Count();
  }
  // Buff entities of the family that still count (not marked for destruction).
  template <class T>
  size_t LiveBuffs() {
    return _world.GetFilter(Include<T, BuffTargetComponent>{}, Exclude<IsDestroyEntityRequest>{})
        .Count();
  }

  // The end of the step: marked entities go.
  void EndStep() {
    EntityDestroySystem destroy(_world);
    destroy.Run();
    // Clears any mark still standing after the run, so that the next step starts with none.
    _world.DelAll<IsDestroyEntityRequest>();
  }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;
  Entity _singleton;

 private:
  // Members are destroyed in reverse order of declaration. Standing last, the services go before
  // the world, configuration, context and analytics they were built from.
  std::unique_ptr<ResourceSystem> _resources;
  std::unique_ptr<BattleBuffSystem> _buffs;
};

// Listed by hand: a new enum value must be added here too, or loops over the array skip it without
// any failure.
inline constexpr BuffType kAllBuffTypes[] = {
    BuffType::CastleHpMax,      BuffType::ManaMax,         BuffType::HitPoison,
    BuffType::AttackSpeed,      BuffType::AttackDamage,    BuffType::GoldIncome,
    BuffType::ExperienceIncome, BuffType::AbilityCooldown, BuffType::EnergyRegeneration,
    BuffType::Health,           BuffType::AoeDamage,       BuffType::SlowEffect,
    BuffType::CriticalChance,
};

inline constexpr BuffTarget kAllBuffTargets[] = {
    BuffTarget::StaticTowers, BuffTarget::Heroes, BuffTarget::BackTurrets,
    BuffTarget::Summon,       BuffTarget::Global, BuffTarget::Personal,
};

}  // namespace bulwark::testing
