// The spell buttons: one per hero with a spell, named after the spell, showing the cooldown and
// the mana, casting through the hero's tap, and given back at the battle's end.
#include "ui/ability_cooldown_view_system.h"

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "battle_hud_test_support.h"
#include "frame/timers.h"
#include "platform/ui/gui_pointer_router.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/spell_battle_slot.h"

namespace bulwark {
namespace {

// Tests the spell buttons through a small world, a canvas and a pointer router, with a stub spell
// that carries an id and an icon but casts nothing. Heroes are made before Init, which gives the
// buttons to those it finds; mana and cooldown are then written into the world, and Run brings
// them to the slot. A tap goes through the router by object name, and its outcome is read back as
// a HeroClickEvent on the hero or as a message in the recording GUI.
class NamedSpell : public ISpellCommand {
 public:
  NamedSpell(std::string id, std::string icon) : _id(std::move(id)), _icon(std::move(icon)) {}
  void CastSpell(World&) const override {}
  const std::string& GetIcon() const override { return _icon; }
  std::string GetId() const override { return _id; }

 private:
  std::string _id;
  std::string _icon;
};

class AbilityCooldownViewSystemTest : public hud_test::BattleHudTest {
 protected:
  Entity MakeHero(const std::string& spellId, float cooldown, int32_t manaCost) {
    Entity hero = MakeUnit(100, true);
    world.Get<SpellCommandComponent>(hero) = SpellCommandComponent{
        std::make_shared<NamedSpell>(spellId, "icon_ability_summon"), cooldown, manaCost};
    return hero;
  }
  // Get adds a component that is missing, so the lookup uses TryGet: a hero without a button
  // yields null and does not gain an empty view component.
  SpellBattleSlot* SlotOf(Entity hero) {
    const auto* component = world.TryGet<AbilityButtonViewComponent>(hero);
    return component != nullptr ? component->View : nullptr;
  }
  // Writes the amount straight into the resource's component, so a case can set any figure without
  // earning or spending it.
  void SetMana(int64_t amount) {
    Resource& mana = world.Get<Resource>(Resources().GetResourceEntity(ResourceIds::Mana));
    mana.Amount = amount;
  }
  GuiTapResult Tap(const std::string& name) { return router.TapObject(name); }

  // As a member of the derived fixture it is built after the base constructor has made the HUD, so
  // hud.get() is already set here, and it is destroyed before the base destructor resets the HUD.
  // Resources() creates the resource system on this first call.
  AbilityCooldownViewSystem system{world, Resources(), hud.get()};
  GuiPointerRouter router{canvas};
};

TEST_F(AbilityCooldownViewSystemTest, EveryHeroWithASpellGetsAButtonNamedAfterIt) {
  Entity summoner = MakeHero("SummonAbility", 15.0f, 10);
  Entity striker = MakeHero("AlternativeFire", 20.0f, 7);
  Entity plain = MakeUnit(100, true);
  Entity empty = MakeUnit(100, true);
  world.Get<SpellCommandComponent>(empty);  // a command without a spell
  system.Init();

  ASSERT_NE(SlotOf(summoner), nullptr);
  ASSERT_NE(SlotOf(striker), nullptr);
  EXPECT_EQ(SlotOf(plain), nullptr);
  EXPECT_EQ(SlotOf(empty), nullptr);
  EXPECT_EQ(hud->BattleSpellContainer().ChildCount(), 2u);
  EXPECT_NE(canvas.Find("SummonAbilityButton"), nullptr);
  EXPECT_NE(canvas.Find("AlternativeFireButton"), nullptr);
  EXPECT_EQ(SlotOf(summoner)->ManaCost->Value, "10");
  EXPECT_EQ(SlotOf(striker)->ManaCost->Value, "7");
  EXPECT_EQ(SlotOf(summoner)->SpellIcon->SpriteId, "icon_ability_summon");
  // Side by side, not on top of each other.
  EXPECT_GT(canvas.ScreenCenterOf(*SlotOf(striker)->Object()).x,
            canvas.ScreenCenterOf(*SlotOf(summoner)->Object()).x + BattleHud::SpellSlotSize);
}

TEST_F(AbilityCooldownViewSystemTest, TappingAReadyButtonTapsTheHero) {
  Entity hero = MakeHero("SummonAbility", 15.0f, 10);
  system.Init();
  GuiTapResult tap = Tap("SummonAbilityButton");
  // The result names the object that took the tap, which shows that nothing lying over the button
  // caught it first.
  EXPECT_EQ(tap.Name, "SummonAbilityButton");
  EXPECT_TRUE(world.Has<HeroClickEvent>(hero));
  EXPECT_TRUE(gui.Messages.empty());
}

TEST_F(AbilityCooldownViewSystemTest, TappingWhileCoolingDownSaysSoAndTapsNothing) {
  Entity hero = MakeHero("SummonAbility", 15.0f, 10);
  system.Init();
  // No Run comes between setting the timer and the tap, so the click has to look at the hero's
  // timer itself and not at what the slot last displayed.
  world.Replace(hero, MakeTimer<AbilityCooldownTimer>(15.0f));
  Tap("SummonAbilityButton");
  EXPECT_FALSE(world.Has<HeroClickEvent>(hero));
  ASSERT_EQ(gui.Messages.size(), 1u);
  EXPECT_EQ(gui.Messages[0].Kind, "TextOnlyMessage");
  EXPECT_EQ(gui.Messages[0].Content.Key, "on_cooldown");
  EXPECT_FLOAT_EQ(gui.Messages[0].Seconds, SpellBattleSlot::MessageSeconds);
}

TEST_F(AbilityCooldownViewSystemTest, AButtonOfAHeroThatIsGoneDoesNothing) {
  Entity hero = MakeHero("SummonAbility", 15.0f, 10);
  system.Init();
  // The slot is fetched while the hero still exists, since SlotOf reads it from the hero's
  // component. The click is then called directly on a slot whose entity is gone.
  SpellBattleSlot* slot = SlotOf(hero);
  world.Destroy(hero);
  slot->OnClick();
  EXPECT_TRUE(gui.Messages.empty());
}

struct SlotStateCase {
  const char* Name;
  float Cooldown;  // seconds set on the hero's timer; 0: no timer
  float Passed;    // seconds the timer has already run
  int64_t Mana;
  // The share of the cooldown still to run: 16 s with 4 s passed leaves 12 / 16 = 0.75.
  float Overlay;
  bool CoolingDownColor;
  // Read only when CoolingDownColor is false, because the cooldown colour goes before both mana
  // colours.
  bool HasManaColor;
};

class SpellSlotStateTest : public AbilityCooldownViewSystemTest,
                           public ::testing::WithParamInterface<SlotStateCase> {};

// The hero's command says 20 s while the timers in the table last 16 s, so the overlay must be
// measured against the timer's own length: 12 s left gives 0.75, where the command's figure would
// give 0.6.
TEST_P(SpellSlotStateTest, ShowsTheCooldownAndTheMana) {
  const SlotStateCase& c = GetParam();
  Entity hero = MakeHero("SummonAbility", 20.0f, 5);
  system.Init();
  SetMana(c.Mana);
  if (c.Cooldown > 0.0f) {
    AbilityCooldownTimer timer = MakeTimer<AbilityCooldownTimer>(c.Cooldown);
    // The timer is moved on by hand before it goes on the hero, so the case needs no frames to
    // reach its moment.
    timer.Timer.Tick(c.Passed);
    world.Replace(hero, timer);
  }
  system.Run();
  SpellBattleSlot& slot = *SlotOf(hero);
  EXPECT_NEAR(slot.CooldownImage->FillAmount, c.Overlay, 1e-5f);
  const glm::vec4 expected = c.CoolingDownColor ? slot.CooldownColor
                             : c.HasManaColor   ? slot.HasManaColor
                                                : slot.NoManaColor;
  EXPECT_EQ(slot.BackgroundPanel->Color, expected);
  // The cost's text follows the mana alone, also during a cooldown: 9 mana against a cost of 5
  // keeps the normal colour, 1 mana does not.
  EXPECT_EQ(slot.ManaCost->Color, c.Mana >= 5 ? slot.ManaTextColor : slot.NoManaTextColor);
}

// Mana 5 and 4 stand on either side of the cost of 5, so having exactly the cost counts as enough.
INSTANTIATE_TEST_SUITE_P(
    States, SpellSlotStateTest,
    ::testing::Values(SlotStateCase{"ReadyWithMana", 0.0f, 0.0f, 5, 0.0f, false, true},
                      SlotStateCase{"ReadyWithoutMana", 0.0f, 0.0f, 4, 0.0f, false, false},
                      SlotStateCase{"JustCast", 16.0f, 0.0f, 9, 1.0f, true, true},
                      SlotStateCase{"QuarterGone", 16.0f, 4.0f, 9, 0.75f, true, true},
                      SlotStateCase{"CoolingWithoutMana", 16.0f, 12.0f, 1, 0.25f, true, false}),
    [](const ::testing::TestParamInfo<SlotStateCase>& info) { return info.param.Name; });

TEST_F(AbilityCooldownViewSystemTest, TheBattlesEndTakesTheButtonsBackForTheNextBattle) {
  Entity hero = MakeHero("SummonAbility", 15.0f, 10);
  system.Init();
  SpellBattleSlot* first = SlotOf(hero);
  system.Destroy();
  EXPECT_FALSE(world.Has<AbilityButtonViewComponent>(hero));
  EXPECT_EQ(hud->BattleSpellContainer().ChildCount(), 0u);
  EXPECT_EQ(canvas.Find("SummonAbilityButton"), nullptr);

  // The next battle: the same hero now carries another spell.
  world.Get<SpellCommandComponent>(hero) =
      SpellCommandComponent{std::make_shared<NamedSpell>("rapid_fire", "icon_rapid"), 20.0f, 3};
  // The second system shares the world, the resources and the HUD with the first. Getting the same
  // slot back means a button is not tied to the system that first used it, so name, cost and click
  // must all be set anew.
  AbilityCooldownViewSystem next(world, Resources(), hud.get());
  next.Init();
  ASSERT_EQ(SlotOf(hero), first) << "the pool hands the button out again";
  EXPECT_EQ(first->Object()->Name(), "rapid_fireButton");
  EXPECT_EQ(first->ManaCost->Value, "3");
  EXPECT_EQ(canvas.Find("SummonAbilityButton"), nullptr);
  Tap("rapid_fireButton");
  EXPECT_TRUE(world.Has<HeroClickEvent>(hero));
}

}  // namespace
}  // namespace bulwark
