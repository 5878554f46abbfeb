// Tapping a hero in battle: the cooldown and mana checks, the cast, the mana spent and the
// cooldown started with the ability-cooldown buff.
#include "battle/battle_hero_click_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_components.h"
#include "battle/spell_command.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/buff_components.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "services/ports/analytics_port.h"
#include "ui/ports/gui_port.h"

namespace bulwark {
namespace {

// Counts its casts and marks each with an entity, as a real spell makes its ability entity.
class CountingSpell : public ISpellCommand {
 public:
  explicit CountingSpell(std::string id) : _id(std::move(id)) {}
  void CastSpell(World& world) const override {
    ++Casts;
    world.Get<ApplyAbility>(world.NewEntity());
  }
  const std::string& GetIcon() const override { return _icon; }
  std::string GetId() const override { return _id; }

  // Mutable because CastSpell is const in the interface.
  mutable int Casts = 0;

 private:
  std::string _id;
  std::string _icon = "icon";
};

// Joins the click system to real resource and buff systems, while the GUI and analytics only
// record their calls, so a test can check both the effect of a tap and what was reported.
class HeroClickTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in the order written here. _configuration,
  // _context, _analytics and _gui must stay declared above the systems that take them.
  HeroClickTest()
      : _resources(_world, Configuration(), _context, _analytics),
        _buffs(_world, _configuration.BalanceContainer.TalentsBalance, [] { return NullEntity; }),
        _system(_world, _resources, _buffs, &_gui) {
    _resources.Init();
  }

  // Called while _resources is being built, so that the Mana entry is in the table before the
  // resource system receives it.
  const GameConfiguration& Configuration() {
    _configuration.Resources = {{"Mana", "", 0, 100}};
    return _configuration;
  }

  Entity Hero(float cooldown = 20.0f, int32_t manaCost = 5) {
    Entity hero = _world.NewEntity();
    // All heroes of a test share the one _spell, so Casts counts over all of them.
    _world.Get<SpellCommandComponent>(hero) = SpellCommandComponent{_spell, cooldown, manaCost};
    return hero;
  }

  void SetMana(int64_t amount) {
    // Writes the amount straight into the component instead of earning it, so this adds no
    // currency call to the recorded analytics.
    _world.Get<Resource>(_resources.GetResourceEntity("Mana")).Amount = amount;
  }
  int64_t Mana() { return _resources.GetResource("Mana").Amount; }

  void HeroBuff(float percent) {
    Entity buff = _world.NewEntity();
    _world.Get<BuffTargetComponent>(buff).Target = BuffTarget::Heroes;
    _world.Get<AbilityCooldownBuff>(buff).Initialize(-1.0f, percent, 0.0f);
  }

  // The event is a component on the hero, so a second tap before it is removed adds nothing.
  void Tap(Entity hero) { _world.Get<HeroClickEvent>(hero); }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;
  RecordingGui _gui;
  ResourceSystem _resources;
  BattleBuffSystem _buffs;
  BattleHeroClickSystem _system;
  std::shared_ptr<CountingSpell> _spell = std::make_shared<CountingSpell>("summon_zombies");
};

TEST_F(HeroClickTest, ATapWhileCoolingDownShowsTheNoticeAndSpendsNothing) {
  SetMana(50);
  const Entity hero = Hero();
  // 50 mana would pay for the cast, which leaves the running timer as the only reason to refuse
  // it.
  _world.Get<AbilityCooldownTimer>(hero) = MakeTimer<AbilityCooldownTimer>(3.0f);
  Tap(hero);

  _system.Run();

  EXPECT_EQ(_spell->Casts, 0);
  EXPECT_EQ(Mana(), 50);
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "TextOnlyMessage");
  EXPECT_EQ(_gui.Messages[0].Content.Key, "on_cooldown");
  EXPECT_FLOAT_EQ(_gui.Messages[0].Seconds, 0.7f);
  // Still 3 s: a refused tap must not restart the cooldown at the hero's 20 s.
  EXPECT_FLOAT_EQ(_world.Get<AbilityCooldownTimer>(hero).Timer.Duration(), 3.0f);
}

// The edge of the mana check: an amount equal to the cost is enough.
TEST_F(HeroClickTest, ATapWithExactlyTheManaCostCastsAndLeavesNoMana) {
  SetMana(5);
  const Entity hero = Hero(20.0f, 5);
  Tap(hero);

  _system.Run();

  EXPECT_EQ(_spell->Casts, 1);
  EXPECT_EQ(_world.GetFilter(Include<ApplyAbility>{}).Count(), 1u);
  EXPECT_EQ(Mana(), 0);
  ASSERT_EQ(_analytics.Currency.size(), 1u);
  // The spending is reported once, with the cost and the id the spell gives through GetId.
  EXPECT_EQ(_analytics.Currency[0],
            (RecordingAnalytics::CurrencyCall{false, 5, "Mana", "Ability", "summon_zombies"}));
  ASSERT_TRUE(_world.Has<AbilityCooldownTimer>(hero));
  EXPECT_TRUE(_gui.Messages.empty());
}

TEST_F(HeroClickTest, ATapWithTooLittleManaShowsTheNoticeAndCastsNothing) {
  SetMana(4);
  const Entity hero = Hero(20.0f, 5);
  Tap(hero);

  _system.Run();

  EXPECT_EQ(_spell->Casts, 0);
  EXPECT_EQ(Mana(), 4);
  // A refused cast must not start the cooldown, or the hero would be blocked without having done
  // anything.
  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(hero));
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Content.Key, "not_enough_energy");
  EXPECT_FLOAT_EQ(_gui.Messages[0].Seconds, 0.7f);
}

struct CooldownCase {
  float BuffPercent;
  float Cooldown;
  float Seconds;
};

class CooldownBuffTest : public HeroClickTest,
                         public ::testing::WithParamInterface<CooldownCase> {};

// The buff divides the cooldown by 1 + percent / 100: 20 s at 25 % gives 20 / 1.25 = 16 s, and 12
// s at 100 % gives 12 / 2 = 6 s. At -100 % the divisor would be zero, so the cooldown stays at 12
// s.
TEST_P(CooldownBuffTest, TheCooldownIsShortenedByTheHeroesCooldownBuff) {
  SetMana(100);
  // The 0 % row makes no buff entity at all, so it covers a battle without buffs.
  if (GetParam().BuffPercent != 0.0f) HeroBuff(GetParam().BuffPercent);
  const Entity hero = Hero(GetParam().Cooldown);
  Tap(hero);

  _system.Run();

  const SimpleTimer& timer = _world.Get<AbilityCooldownTimer>(hero).Timer;
  EXPECT_FLOAT_EQ(timer.Duration(), GetParam().Seconds);
  // The remaining time equals the whole duration, as the run that starts the timer does not also
  // advance it.
  EXPECT_FLOAT_EQ(timer.RemainSec(), GetParam().Seconds);
}

INSTANTIATE_TEST_SUITE_P(Table, CooldownBuffTest,
                         ::testing::Values(CooldownCase{25.0f, 20.0f, 16.0f},
                                           CooldownCase{0.0f, 20.0f, 20.0f},
                                           CooldownCase{100.0f, 12.0f, 6.0f},
                                           // A broken buff of -100 % leaves the cooldown alone.
                                           CooldownCase{-100.0f, 12.0f, 12.0f}));

TEST_F(HeroClickTest, TwoTapsInOneStepCastOnce) {
  SetMana(100);
  const Entity hero = Hero(20.0f, 5);
  Tap(hero);
  Tap(hero);

  _system.Run();

  EXPECT_EQ(_spell->Casts, 1);
  // One cost of 5 is taken from 100, not two.
  EXPECT_EQ(Mana(), 95);
}

TEST_F(HeroClickTest, TheNextStepsTapFindsTheHeroCoolingDown) {
  SetMana(100);
  const Entity hero = Hero(20.0f, 5);
  Tap(hero);
  _system.Run();
  // The first step's event is cleared by hand, so that the tap after it is a new one and not a
  // leftover.
  _world.DelAll<HeroClickEvent>();
  Tap(hero);

  _system.Run();

  EXPECT_EQ(_spell->Casts, 1);
  EXPECT_EQ(Mana(), 95);
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Content.Key, "on_cooldown");
}

// Covers both ways to lack a spell: no command component, and a component whose command is null.
// Neither costs mana, starts a timer or shows a notice.
TEST_F(HeroClickTest, HeroesWithoutASpellIgnoreTheTap) {
  SetMana(100);
  Entity plain = _world.NewEntity();
  _world.Get<BattleActorTag>(plain);
  Tap(plain);
  Entity empty = _world.NewEntity();
  _world.Get<SpellCommandComponent>(empty) = SpellCommandComponent{nullptr, 5.0f, 1};
  Tap(empty);

  _system.Run();

  EXPECT_EQ(Mana(), 100);
  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(plain));
  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(empty));
  EXPECT_TRUE(_gui.Messages.empty());
}

}  // namespace
}  // namespace bulwark
