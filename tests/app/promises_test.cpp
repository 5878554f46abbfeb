// What the player pays for does what its text promises: a restored building's "+N" bonus changes
// the stat it names, by N percent, and the summoned units' talents make the summoned soldiers
// hit harder and last longer in a real battle.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/battle_components.h"
#include "buffs/battle_buff_system.h"
#include "console_test_support.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/battle_tags.h"
#include "frame/blueprint.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "frame/talent_balance.h"
#include "platform/ui/label.h"
#include "town/restorable_buildings_system.h"
#include "town/town_components.h"
#include "ui/buff_building_window.h"
#include "ui/gui.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// The tests drive the running game with console commands through Run, and use these helpers to
// reach past the console into the world, both to set up what a scenario needs and to read the
// numbers it is judged by.
class PromisesTest : public console_test::ConsoleSessionTest {
 protected:
  PromisesTest() : ConsoleSessionTest(23) {}

  Game& GetGame() { return _session->GetGame(); }
  World& GameWorld() { return GetGame().GetWorld(); }
  BattleBuffSystem& Buffs() { return *GetGame()._battleBuffSystem; }
  // Overwrites the amount on the resource's entity instead of adding to it, so earlier income or
  // spending does not matter.
  void SetResource(const char* id, int64_t amount) {
    Entity entity = GetGame().ResourceSystem->GetResourceEntity(id);
    GameWorld().Get<Resource>(entity).Amount = amount;
  }
  void SetWave(int32_t wave) { GameWorld().Get<Wave>(GetGame().SingletonEntity).Value = wave; }

  // The number the building window prints after its "+", for the building it shows.
  float PromisedPercent() {
    // The cast gives null both for no window and for one of another class. The checks here are
    // EXPECT with a return of 0, since ASSERT cannot be used in a function that returns a value.
    auto* window = dynamic_cast<BuffBuildingWindow*>(_session->GetGui().Window(WindowKind::BuffBuildingWindow));
    EXPECT_NE(window, nullptr);
    if (window == nullptr || window->Description == nullptr) return 0.0f;
    std::smatch match;
    const std::string& text = window->Description->Value;
    // Takes the first number that follows a plus sign, with or without a fraction: "+12.5%" gives
    // 12.5. The match points into the label's text, so that text must stay unchanged until the
    // number is converted.
    EXPECT_TRUE(std::regex_search(text, match, std::regex(R"(\+([0-9]+(\.[0-9]+)?))"))) << text;
    return match.empty() ? 0.0f : std::stof(match[1].str());
  }
};

struct BuildingCase {
  // Serves as the building's name in console commands and also as the test's name suffix, so it
  // must hold only characters gtest allows there.
  std::string Id;
  BuffType Type;
  BuffTarget Target;
};

class BuildingPromiseTest : public PromisesTest,
                            public ::testing::WithParamInterface<BuildingCase> {};

// Each pass reads the promise from the open window, compares it with the buff system, then
// upgrades. The third pass upgrades too, so the building must accept one upgrade beyond the last
// level checked.
TEST_P(BuildingPromiseTest, ARestoredBuildingsBonusChangesWhatItSays) {
  const BuildingCase& c = GetParam();
  SetWave(40);
  SetResource(ResourceIds::Hard, 10'000);
  ASSERT_EQ(Run("mode Town")["ok"], true);
  Run("step 120");
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(c.Type, c.Target), 1.0f) << "a ruin gives nothing";
  ASSERT_EQ(Run("restore " + c.Id)["result"], true);
  Run("step 2");
  for (int level = 1; level <= 3; ++level) {
    Json tap = Run("tap " + c.Id);
    ASSERT_EQ(tap["ok"], true) << tap.dump();
    Run("step");
    ASSERT_EQ(State()["windows"], Json::array({"BuffBuildingWindow"}));
    const float promised = PromisedPercent();
    EXPECT_GT(promised, 0.0f);
    // GetBuffPercent gives a multiplier, not a percentage: a printed "+5" must come back as 1.05,
    // and no bonus as 1.0.
    EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(c.Type, c.Target), 1.0f + promised / 100.0f)
        << c.Id << " at level " << level;
    // Closed before the upgrade so that the next pass opens the window anew by its tap and reads
    // the text of the new level.
    _session->GetGui().Window(WindowKind::BuffBuildingWindow)->Close();
    Run("wait 1");
    ASSERT_EQ(Run("upgrade-building " + c.Id)["result"], true);
    Run("step 2");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buildings, BuildingPromiseTest,
    ::testing::Values(BuildingCase{"Tent", BuffType::GoldIncome, BuffTarget::Global},
                      BuildingCase{"Forge", BuffType::AttackDamage, BuffTarget::Heroes},
                      BuildingCase{"Watchtower", BuffType::AttackSpeed, BuffTarget::StaticTowers}),
    [](const auto& info) { return info.param.Id; });

TEST_F(PromisesTest, TheForgesBonusMakesTheHeroHitHarderInBattle) {
  SetWave(40);
  SetResource(ResourceIds::Hard, 10'000);
  ASSERT_EQ(Run("mode Town")["ok"], true);
  Run("step 120");
  ASSERT_EQ(Run("restore Forge")["result"], true);
  Run("step 2");
  Run("tap Forge");
  Run("step");
  const float promised = PromisedPercent();
  _session->GetGui().Window(WindowKind::BuffBuildingWindow)->Close();
  Run("wait 1");
  ASSERT_EQ(Run("mode PrepareBattle")["ok"], true);
  Run("step");
  ASSERT_EQ(Run("mode Battle")["ok"], true);

  // The hero's blow, once it has attacked, against its own base damage.
  // A critical hit doubles a blow: the smallest of a few blows is the plain one.
  Entity hero;
  // Zero stands for no blow seen yet. The loop runs all its 1200 steps without stopping at the
  // first blow, because that one may be critical: blows of 20, 10 and 20 leave 10.
  float dealt = 0.0f;
  for (int i = 0; i < 60 * 20; ++i) {
    Run("step");
    for (Entity e : GameWorld().GetFilter(
             Include<BlueprintRefComponent<TowerBlueprint>, BattleAttackStats>{})) {
      if (GameWorld().Get<BlueprintRefComponent<TowerBlueprint>>(e).Blueprint->GetId() ==
          "assault_girl")
        hero = e;
    }
    // The hero is looked up again on each step, and until it is found there is nothing to read.
    if (hero.IsNull()) continue;
    if (const auto* damage = GameWorld().TryGet<ContainerDamageComponent>(hero)) {
      const float blow = damage->DamageRequest.Damage;
      if (blow > 0.0f && (dealt == 0.0f || blow < dealt)) dealt = blow;
    }
  }
  ASSERT_GT(dealt, 0.0f) << "the hero never attacked";
  // The stats must still hold the unbuffed damage, with the bonus showing only in the blow; if
  // both carried it, the ratio would be 1.
  const float base = GameWorld().Get<BattleAttackStats>(hero).Damage;
  EXPECT_NEAR(dealt / base, 1.0f + promised / 100.0f, 1e-4f);
}

// The summoned soldiers of one cast of the first hero's spell: their damage and health.
struct Squad {
  float Damage = 0.0f;
  // Zero also means that no soldier has been found, which is what keeps Summon's loop going.
  int32_t Health = 0;
};

class SummonPromiseTest : public PromisesTest {
 protected:
  // Plays one battle from start to end, so it can be called again in the same game. The search
  // lasts at most 120 steps and ends with the first step that shows a soldier; if several appear
  // together, the last one visited is kept.
  Squad Summon() {
    EXPECT_EQ(Run("mode Battle")["ok"], true);
    Run("step");
    SetResource(ResourceIds::Mana, 1000);
    EXPECT_EQ(Run("tap SummonAbilityButton")["hit"], "SummonAbilityButton");
    Squad squad;
    for (int i = 0; i < 120 && squad.Health == 0; ++i) {
      Run("step");
      for (Entity e : GameWorld().GetFilter(
               Include<PlayerTag, IsMobComponent, BattleAttackStats, HealthBaseComponent>{})) {
        squad.Damage = GameWorld().Get<BattleAttackStats>(e).Damage;
        squad.Health = GameWorld().Get<HealthBaseComponent>(e).Value;
      }
    }
    EXPECT_GT(squad.Health, 0) << "no soldier came";
    EXPECT_EQ(Run("end-battle")["ok"], true);
    Run("step 2");
    return squad;
  }
  float TalentPercent(TalentType type) {
    Game& game = GetGame();
    return TalentsHelper::GetTalentValue(game.gameConfiguration.BalanceContainer.TalentsBalance,
                                         game.GetWorld().Get<Talents>(game.SingletonEntity), type);
  }
};

// The same game is measured before and after the purchases, so the first squad must be summoned
// while no talent has been bought.
TEST_F(SummonPromiseTest, TheSummonedUnitsTalentsMakeTheSoldiersStronger) {
  const Squad plain = Summon();
  ASSERT_GT(plain.Damage, 0.0f);

  SetResource("TalentPoint", 10);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Run("buy talent SummonedUnitsDamage")["result"], true);
    ASSERT_EQ(Run("buy talent SummonedUnitsDefense")["result"], true);
  }
  Run("step 2");
  const float damage = TalentPercent(TalentType::SummonedUnitsDamage);
  const float defence = TalentPercent(TalentType::SummonedUnitsDefense);
  // Without a positive value, the comparisons below would expect a ratio of 1 and pass with
  // talents that do nothing.
  ASSERT_GT(damage, 0.0f);
  ASSERT_GT(defence, 0.0f);

  const Squad strong = Summon();
  // A talent value of 20 asks for a ratio of 1.2. Health gets a whole point of leeway: 33 points
  // with 10 percent more make 36.3, so 36 and 37 both pass.
  EXPECT_NEAR(strong.Damage / plain.Damage, 1.0f + damage / 100.0f, 1e-4f);
  // Health is whole points.
  EXPECT_NEAR(static_cast<float>(strong.Health), plain.Health * (1.0f + defence / 100.0f), 1.0f);
}

}  // namespace
}  // namespace bulwark
