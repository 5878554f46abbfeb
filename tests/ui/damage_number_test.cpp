// The numbers of hits: over the unit where the blow landed, a critical one larger, gold and
// marked, rising and fading, never more than a handful at once; and which blows of a battle step
// get one.
#include "ui/damage_number.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle_hud_test_support.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/damage_number_system.h"

namespace bulwark {
namespace {

// Numbers in these tests come from the HUD's own ShowDamage, so pooling, the cap and the adding up
// of blows are the real ones. Time passes only when a test calls Advance.
class DamageNumberTest : public hud_test::BattleHudTest {
 protected:
  // Makes a new unit on each call, so two calls never add up into one number. Tests about blows on
  // the same unit keep their own entity and call ShowDamage directly. Returns what the HUD
  // returned, which the tests check for null before use.
  DamageNumber* Show(int64_t amount, DamageLook look, glm::vec3 at = glm::vec3(0.0f)) {
    const Entity mob = MakeUnit(100, false, at);
    return hud->ShowDamage(ViewOf(mob), amount, look);
  }
};

struct LookCase {
  std::string Name;
  DamageLook Look;
  float FontSize;
  bool Marked;
  glm::vec4 Color;
};

class DamageLookTest : public DamageNumberTest, public ::testing::WithParamInterface<LookCase> {};

// The same amount is shown in each look, so any difference in size, mark or colour comes from the
// look alone.
TEST_P(DamageLookTest, OnlyACriticalHitIsLargerAndMarked) {
  const LookCase& c = GetParam();
  DamageNumber* number = Show(37, c.Look);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Value->Value, "37");
  EXPECT_FLOAT_EQ(number->Value->FontSize, c.FontSize);
  EXPECT_EQ(number->Mark->ActiveSelf(), c.Marked);
  EXPECT_EQ(number->Value->Color, c.Color);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, DamageLookTest,
    ::testing::Values(
        LookCase{"Hit", DamageLook::Hit, DamageNumber::HitFontSize, false,
                 glm::vec4(1.0f, 0.97f, 0.90f, 1.0f)},
        LookCase{"Critical", DamageLook::Critical, DamageNumber::CriticalFontSize, true,
                 glm::vec4(1.0f, 0.78f, 0.18f, 1.0f)},
        LookCase{"PlayerHurt", DamageLook::PlayerHurt, DamageNumber::HitFontSize, false,
                 glm::vec4(1.0f, 0.45f, 0.40f, 1.0f)}),
    [](const auto& info) { return info.param.Name; });

// State left over from a critical hit would show on the next plain one, because a released number
// is reused as it is. The pointer check comes first: with a different object in hand, the checks
// after it would prove nothing about resetting.
TEST_F(DamageNumberTest, APooledNumberForgetsItWasCritical) {
  DamageNumber* critical = Show(80, DamageLook::Critical);
  ASSERT_NE(critical, nullptr);
  critical->Release();
  DamageNumber* plain = Show(8, DamageLook::Hit);
  ASSERT_EQ(plain, critical) << "the pool hands the same number out again";
  EXPECT_FALSE(plain->Mark->ActiveSelf());
  EXPECT_FLOAT_EQ(plain->Value->FontSize, DamageNumber::HitFontSize);
  EXPECT_LT(plain->Plate->Layout->Size.x, 80.0f) << "the pill shrank back round two digits";
}

TEST_F(DamageNumberTest, ShowsOverTheUnitRisesFadesAndGoesBack) {
  DamageNumber* number = Show(12, DamageLook::Hit, glm::vec3(-2.0f, 0.0f, 0.0f));
  ASSERT_NE(number, nullptr);
  // The unit's place is projected to the screen, so it can be compared directly with the number's
  // centre.
  const glm::vec2 unit = glm::vec2(camera.WorldToScreenPoint(glm::vec3(-2, 0, 0), canvas.ScreenSize()));
  const glm::vec2 shown = canvas.ScreenCenterOf(*number->Object());
  EXPECT_NEAR(shown.x, unit.x, 0.5f);
  EXPECT_GT(shown.y, unit.y + 40.0f) << "over the unit's head";

  // The three waits add up to 0.9 s: at 0.1 s the number is still fully opaque, by 0.4 s it has
  // moved up, and by 0.9 s it is hidden and no longer counted among the shown widgets.
  Advance(0.1f);
  EXPECT_FLOAT_EQ(number->CanvasGroup->Alpha, 1.0f);
  const float early = number->Plate->Layout->AnchoredPosition.y;
  Advance(0.3f);
  EXPECT_GT(number->Plate->Layout->AnchoredPosition.y, early) << "it rises";
  Advance(0.5f);
  EXPECT_FALSE(number->IsShown());
  EXPECT_EQ(ShownWidgets(), 0u);
}

TEST_F(DamageNumberTest, StaysWhereTheBlowLandedAsTheUnitWalksOn) {
  const Entity mob = MakeUnit(100);
  DamageNumber* number = hud->ShowDamage(ViewOf(mob), 5, DamageLook::Hit);
  ASSERT_NE(number, nullptr);
  Advance(0.05f);
  const float x = canvas.ScreenCenterOf(*number->Object()).x;
  // Moves the unit itself, not the number. Only x is compared afterwards, since the number's
  // height changes by itself as it rises.
  ViewOf(mob)->Local.Position.x += 3.0f;
  Advance(0.05f);
  EXPECT_FLOAT_EQ(canvas.ScreenCenterOf(*number->Object()).x, x);
}

// Amounts run from 1 upwards in the order shown, so an amount tells a number's age. With five more
// than the cap, amounts 1 to 5 are pushed out, which leaves 6 as the oldest and cap + 5 as the
// newest.
TEST_F(DamageNumberTest, ACrowdShowsAtMostTheCapAndTheNewestTakeTheOldestsPlace) {
  std::vector<DamageNumber*> shown;
  for (size_t i = 0; i < BattleHud::MaxDamageNumbers + 5; ++i)
    shown.push_back(Show(static_cast<int64_t>(i + 1), DamageLook::Hit));
  const std::vector<DamageNumber*> alive = hud->ShownDamageNumbers();
  ASSERT_EQ(alive.size(), BattleHud::MaxDamageNumbers);
  EXPECT_EQ(ShownWidgets(), BattleHud::MaxDamageNumbers);
  // The five oldest went back to the pool and came out again as the five newest.
  EXPECT_EQ(alive.front()->Amount(), 6);
  EXPECT_EQ(alive.back()->Amount(), static_cast<int64_t>(BattleHud::MaxDamageNumbers + 5));
}

// Two plain blows 0.05 s apart share one number, 10 + 7 = 17, while the critical 40 gets its own
// at the same moment. The four numbers at the end are 17, 40, the other unit's 3, and the late 5,
// which came 0.2 s after the merge and was no longer added.
TEST_F(DamageNumberTest, BlowsInQuickSuccessionOnOneUnitAddUpACriticalOneStandsApart) {
  const Entity mob = MakeUnit(100);
  DamageNumber* first = hud->ShowDamage(ViewOf(mob), 10, DamageLook::Hit);
  Advance(0.05f);
  DamageNumber* second = hud->ShowDamage(ViewOf(mob), 7, DamageLook::Hit);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->Value->Value, "17");
  DamageNumber* critical = hud->ShowDamage(ViewOf(mob), 40, DamageLook::Critical);
  EXPECT_NE(critical, first);
  // The last child of the container is the one on top, so the critical number must hold the
  // highest sibling index even after later plain numbers are added.
  EXPECT_EQ(critical->Object()->SiblingIndex(), hud->WorldObjectsContainer().ChildCount() - 1);
  // A plain number shown after it stays under it.
  const Entity other = MakeUnit(100, false, glm::vec3(1, 0, 0));
  hud->ShowDamage(ViewOf(other), 3, DamageLook::Hit);
  EXPECT_EQ(critical->Object()->SiblingIndex(), hud->WorldObjectsContainer().ChildCount() - 1);
  // Once the first is well on its way up, the next blow shows a number of its own, beside it.
  Advance(0.2f);
  DamageNumber* later = hud->ShowDamage(ViewOf(mob), 5, DamageLook::Hit);
  EXPECT_NE(later, first);
  EXPECT_NE(canvas.ScreenCenterOf(*later->Plate).x, canvas.ScreenCenterOf(*first->Plate).x);
  EXPECT_EQ(hud->ShownDamageNumbers().size(), 4u);
}

TEST_F(DamageNumberTest, NoTargetNoNumber) {
  EXPECT_EQ(hud->ShowDamage(nullptr, 5, DamageLook::Hit), nullptr);
  EXPECT_EQ(ShownWidgets(), 0u);
}

// --- Which blows of a step show a number

class DamageNumberSystemTest : public DamageNumberTest {
 protected:
  // The system is run directly, without a frame loop to fill in the step length, so it is set by
  // hand. The drain test works out its share of damage from the same value.
  DamageNumberSystemTest() { time.DeltaTime = 1.0f / 60.0f; }

  // Blows on one entity within a step collect in a single request: damage is summed, and one
  // critical blow marks the whole request as critical.
  void Blow(Entity e, float damage, bool critical = false) {
    MakeDamageRequest& request = world.Get<MakeDamageRequest>(e);
    request.Damage += damage;
    request.Critical = request.Critical || critical;
  }

  // Returns all numbers on screen, not just those of this run, so each test calls it once and
  // reads the list from the start.
  std::vector<DamageNumber*> Run() {
    system.Run();
    return hud->ShownDamageNumbers();
  }

  DamageNumberSystem system{world, hud.get(), time};
};

// Damage of 11.6 is shown as 12. The list follows the order in which the units were made and
// struck. The third unit is on the player's side, which alone turns a plain blow into the
// PlayerHurt look.
TEST_F(DamageNumberSystemTest, EveryBlowOnAUnitShowsItsRoundedDamageTheCriticalOnesMarked) {
  const Entity plain = MakeUnit(100);
  const Entity critical = MakeUnit(100, false, glm::vec3(3, 0, 0));
  const Entity ours = MakeUnit(100, true, glm::vec3(-3, 0, 0));
  Blow(plain, 11.6f);
  Blow(critical, 40.0f, true);
  Blow(ours, 3.0f);

  const std::vector<DamageNumber*> shown = Run();

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->Amount(), 12);
  EXPECT_EQ(shown[0]->Look(), DamageLook::Hit);
  EXPECT_EQ(shown[1]->Amount(), 40);
  EXPECT_EQ(shown[1]->Look(), DamageLook::Critical);
  EXPECT_EQ(shown[2]->Look(), DamageLook::PlayerHurt);
}

// Both units have lost their health component, so missing health cannot be the reason to skip a
// blow. Only IsDeadAnimation tells the old body from the unit killed in this step.
TEST_F(DamageNumberSystemTest, TheKillingBlowShowsButABodyAlreadyFallingDoesNot) {
  const Entity killed = MakeUnit(100);
  const Entity body = MakeUnit(100, false, glm::vec3(3, 0, 0));
  // This step's death: its health is gone, its fall not yet begun.
  world.Del<HealthCurrentComponent>(killed);
  Blow(killed, 100.0f);
  world.Del<HealthCurrentComponent>(body);
  world.Get<IsDeadAnimation>(body);
  Blow(body, 20.0f);

  const std::vector<DamageNumber*> shown = Run();

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Amount(), 100);
}

// A drain of 6 per second is 0.1 in a step of 1/60 s. The drained unit's request holds just that
// and shows nothing; the struck unit's holds 9.1, and taking off the drain's 0.1 leaves 9.
TEST_F(DamageNumberSystemTest, ASteadyDrainShowsNothingAndABlowOnTopShowsOnlyTheBlow) {
  const Entity drained = MakeUnit(100);
  const Entity struck = MakeUnit(100, false, glm::vec3(3, 0, 0));
  for (Entity e : {drained, struck}) {
    world.Get<DamageOverTime>(e).DamagePerSecond = 6.0f;
    Blow(e, 6.0f * time.DeltaTime);
  }
  Blow(struck, 9.0f);

  const std::vector<DamageNumber*> shown = Run();

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Amount(), 9);
}

// The first argument is the step's whole damage, the second the part of it that came from a drain.
// A real blow of 0.4 is raised to 1, but damage that is all drain stays 0.
TEST(DamageNumberAmountTest, WholeNumbersAtLeastOneAndNothingForNoBlow) {
  EXPECT_EQ(DamageNumberSystem::ShownAmount(0.4f, 0.0f), 1);
  // A half goes up: rounding to the nearest even number would give 2 here.
  EXPECT_EQ(DamageNumberSystem::ShownAmount(2.5f, 0.0f), 3);
  EXPECT_EQ(DamageNumberSystem::ShownAmount(0.1f, 0.1f), 0);
  EXPECT_EQ(DamageNumberSystem::ShownAmount(0.0f, 0.0f), 0);
  // NaN and values beyond the range of int64_t have no defined conversion to an integer, so both
  // must be caught before the cast: NaN gives 0, and huge damage stops at 10^15.
  EXPECT_EQ(DamageNumberSystem::ShownAmount(std::nanf(""), 0.0f), 0);
  EXPECT_EQ(DamageNumberSystem::ShownAmount(1.0e30f, 0.0f), 1000000000000000);
}

TEST_F(DamageNumberSystemTest, WithoutAHudNothingIsShown) {
  const Entity mob = MakeUnit(100);
  Blow(mob, 5.0f);
  // A system of its own, built with a null HUD; the blow is still pending on the unit, so the run
  // has something it could have shown.
  DamageNumberSystem(world, nullptr, time).Run();
  EXPECT_EQ(ShownWidgets(), 0u);
}

}  // namespace
}  // namespace bulwark
