// The battle HUD from the console: the first hero's spell button casts when tapped, says so when
// the spell is not ready, goes with the battle, and hurt mobs show their health bars.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console_test_support.h"
#include "platform/scene/scene_object.h"
#include "ui/battle_hud.h"
#include "ui/gui.h"
#include "ui/canvas_target.h"
#include "ui/health_view.h"
#include "ui/spell_battle_slot.h"
#include "platform/ui/image.h"
#include "battle/battle_components.h"
#include "frame/components.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

class ConsoleSpellButtonTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleSpellButtonTest() : ConsoleSessionTest(11) {}

  // Active widgets over the world; only health bars with `barsOnly`.
  size_t ShownWorldWidgets(bool barsOnly = false) {
    size_t count = 0;
    for (const auto& child :
         _session->GetGui().GetBattleHud()->WorldObjectsContainer().Children()) {
      if (!child->ActiveSelf()) continue;
      if (!barsOnly || child->GetBehaviour<HealthView>() != nullptr) ++count;
    }
    return count;
  }
};

TEST_F(ConsoleSpellButtonTest, TheFirstHerosSummonButtonCastsWhenTapped) {
  EXPECT_EQ(Run("tap SummonAbilityButton")["ok"], false) << "no button outside a battle";
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  const int64_t mana = State()["mana"].get<int64_t>();

  Json tap = Run("tap SummonAbilityButton");
  ASSERT_EQ(tap["ok"], true) << tap.dump();
  EXPECT_EQ(tap["hit"], "SummonAbilityButton");
  Run("step");
  const int64_t afterCast = State()["mana"].get<int64_t>();
  EXPECT_LT(afterCast, mana) << "the cast is paid in mana";

  // Not ready again yet: the button says so and the mana stays.
  Run("tap SummonAbilityButton");
  Run("step");
  Json state = State();
  EXPECT_LE(state["mana"].get<int64_t>(), afterCast + 1) << "at most the recovery of one step";
  EXPECT_NE(state["messages"].dump().find("TextOnlyMessage"), std::string::npos) << state.dump();

  // The button belongs to the battle.
  Run("end-battle");
  Run("step 2");
  EXPECT_EQ(Run("tap SummonAbilityButton")["ok"], false);
  EXPECT_EQ(ShownWorldWidgets(), 0u);
}

TEST_F(ConsoleSpellButtonTest, ACoolingDownButtonIsWhiteUnderItsDrainingOverlay) {
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  ASSERT_EQ(Run("tap SummonAbilityButton")["hit"], "SummonAbilityButton");
  Run("step 2");
  std::vector<SpellBattleSlot*> slots =
      _session->GetGui().Root().GetBehavioursInChildren<SpellBattleSlot>();
  ASSERT_FALSE(slots.empty());
  const SpellBattleSlot& slot = *slots.front();
  ASSERT_GT(slot.CooldownImage->FillAmount, 0.0f) << "the hero cools down";
  EXPECT_EQ(slot.BackgroundPanel->Color, glm::vec4(1.0f));
}

TEST_F(ConsoleSpellButtonTest, HurtMobsShowTheirHealthBars) {
  Run("mode Battle");
  bool shown = false;
  for (int i = 0; i < 60 * 60 && !shown; ++i) {
    Run("step");
    shown = ShownWorldWidgets(/*barsOnly=*/true) > 0;
  }
  EXPECT_TRUE(shown) << "no mob was hurt, or its bar stayed away: " << State().dump();
}

TEST_F(ConsoleSpellButtonTest, AUnitsBarIsLetGoInTheStepThatDestroysIt) {
  Run("mode Battle");
  World& world = _session->GetGame().GetWorld();
  Entity hurt;
  for (int i = 0; i < 60 * 60 && hurt.IsNull(); ++i) {
    Run("step");
    for (Entity e : world.GetFilter(Include<HealthViewComponent, HealthCurrentComponent>{})) {
      const HealthView* bar = world.Get<HealthViewComponent>(e).Health;
      if (bar != nullptr && bar->IsShown() && bar->Owner() == e) {
        hurt = e;
        break;
      }
    }
  }
  ASSERT_FALSE(hurt.IsNull()) << "no mob was hurt: " << State().dump();
  HealthView* bar = world.Get<HealthViewComponent>(hurt).Health;
  // Widgets over the world are drawn a little larger than laid out.
  EXPECT_FLOAT_EQ(bar->Object()->Local.Scale.x, CanvasTarget::FollowerScale);
  EXPECT_FLOAT_EQ(CanvasTarget::FollowerScale, 1.1f);

  // Destroyed as the battle destroys its units: the view goes back to the pool in this step, and
  // a later step of the same frame may hand it to a new unit; the bar must not follow it there.
  world.Get<IsDestroyEntityRequest>(hurt);
  _session->GetGame().FixedStep();
  EXPECT_FALSE(world.IsAlive(hurt));
  EXPECT_FALSE(bar->IsShown()) << "the bar still stands for the destroyed unit";
}

class ConsoleSpellButtonTutorialTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleSpellButtonTutorialTest() : ConsoleSessionTest(5, /*skipTutorial=*/false) {}
};

TEST_F(ConsoleSpellButtonTutorialTest, TheFirstBattlesTutorialWaitsForTheSummonButton) {
  // Through the dialogs and the play button, as a new player goes, until the tutorial points at
  // the spell button.
  Json state;
  for (int i = 0; i < 120; ++i) {
    state = State();
    const Json& tutorial = state["tutorial"];
    const bool pointing = state["mode"] == "Battle" && tutorial["step"] == "SummonSpell" &&
                          tutorial["active"] == true;
    // The character talks first; the button shows once the dialog is over.
    if (Run("tap DialogNextButton")["ok"] == true) {
      Run("wait 0.5");
      continue;
    }
    if (pointing) break;
    Run("tap BattleButton");
    Run("wait 0.5");
  }
  ASSERT_EQ(state["tutorial"]["step"], "SummonSpell") << state.dump();
  const int64_t mana = state["mana"].get<int64_t>();

  Json tap = Run("tap SummonAbilityButton");
  ASSERT_EQ(tap["hit"], "SummonAbilityButton") << tap.dump();
  Run("step");
  state = State();
  EXPECT_NE(state["tutorial"]["completed"].dump().find("SummonSpell"), std::string::npos)
      << state.dump();
  EXPECT_LT(state["mana"].get<int64_t>(), mana) << "the tap cast the spell";
}

}  // namespace
}  // namespace bulwark
