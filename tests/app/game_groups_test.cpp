// The real game's idle, meta and post-update groups run their systems in the game's order, with
// the shared services in their places, and the best battle earnings are kept through the real
// mode changes of a played battle.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "buffs/battle_buff_system.h"
#include "console_test_support.h"
#include "economy/player_level_system.h"
#include "economy/resource.h"
#include "economy/resource_changed_system.h"
#include "economy/resource_system.h"
#include "frame/entity_destroy_system.h"
#include "frame/game.h"
#include "frame/game_mode_changed_system.h"
#include "frame/singleton_components.h"
#include "frame/singleton_system.h"
#include "frame/timer_tick_system.h"
#include "persistence/load_system.h"
#include "persistence/save_system.h"
#include "town/background_turret_upgrade_system.h"
#include "town/castle_stats_meta_system.h"
#include "town/meta_slot_click_system.h"
#include "town/pub_click_system.h"
#include "town/pub_meta_system.h"
#include "town/restorable_buildings_system.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot_system.h"
#include "town/tower_system.h"
#include "tutorial/tutorial_system.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// One place of a group: the kind of system there, and for a shared service the game's instance.
struct Place {
  // Used in the failure messages only; the checks go by the two functions below.
  std::string Name;
  std::function<bool(ISystem*)> Is;
  // Left empty where the kind alone is checked; the test looks for that first, as calling an empty
  // std::function throws.
  std::function<ISystem*(Game&)> Shared;
};

// The type S lives on only inside the lambda's cast, so places for unrelated system classes fit in
// one vector. A class derived from S passes the check too.
template <class S>
Place At(std::string name, std::function<ISystem*(Game&)> shared = {}) {
  return Place{std::move(name), [](ISystem* system) { return dynamic_cast<S*>(system) != nullptr; },
               std::move(shared)};
}

// The group is a function of the game because the cases are built when the tests are registered,
// before a test has a session to take the game from.
struct GroupCase {
  std::string Name;
  std::function<SystemGroup*(Game&)> Group;
  std::vector<Place> Order;
};

class GameGroupsTest : public console_test::ConsoleSessionTest,
                       public ::testing::WithParamInterface<GroupCase> {
 protected:
  GameGroupsTest() : ConsoleSessionTest(19) {}
};

TEST_P(GameGroupsTest, RunsItsSystemsInTheGamesOrder) {
  Game& game = _session->GetGame();
  SystemGroup* group = GetParam().Group(game);
  ASSERT_NE(group, nullptr);
  const std::vector<ISystem*>& systems = group->Systems();
  const std::vector<Place>& order = GetParam().Order;
  // The loop below indexes both vectors with the same i, so unequal sizes have to end the test
  // here.
  ASSERT_EQ(systems.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    // An expectation, not an assertion, so one run names each misplaced system. The message counts
    // from 1: a mismatch at i = 3 of the idle group reads "place 4 is not ResourceSystem".
    EXPECT_TRUE(order[i].Is(systems[i])) << "place " << i + 1 << " is not " << order[i].Name;
    if (order[i].Shared) {
      // The kind check would also pass for a second instance of the same class; comparing pointers
      // shows that the group runs the very object the game hands out.
      EXPECT_EQ(systems[i], order[i].Shared(game)) << order[i].Name << " is the game's own";
    }
  }
}

// Adding, removing or moving a system in one of these groups means changing its list here. The
// names become the endings of the test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Groups, GameGroupsTest,
    ::testing::Values(
        GroupCase{"Idle",
                  [](Game& game) { return game.IdleSystems(); },
                  {At<LoadSystem>("LoadSystem"), At<SingletonSystem>("SingletonSystem"),
                   At<TimerTickSystem>("TimerTickSystem"),
                   At<ResourceSystem>("ResourceSystem",
                                      [](Game& game) { return game.ResourceSystem; }),
                   At<TowerSettingsSystem>("TowerSettingsSystem",
                                           [](Game& game) { return game.TowerSettingsSystem; }),
                   At<BackgroundTurretUpgradeSystem>(
                       "BackgroundTurretUpgradeSystem",
                       [](Game& game) { return game.BackgroundTurretUpgradeSystem; }),
                   At<TowerSlotSystem>("TowerSlotSystem",
                                       [](Game& game) { return game.TowerSlotSystem; }),
                   At<TowerSystem>("TowerSystem"),
                   At<PubMetaSystem>("PubMetaSystem",
                                     [](Game& game) { return game.PubMetaSystem; }),
                   At<GameModeChangedSystem>("GameModeChangedSystem"),
                   At<TutorialSystem>("TutorialSystem",
                                      [](Game& game) { return game.TutorialSystem; }),
                   At<BattleBuffSystem>("BattleBuffSystem",
                                        [](Game& game) { return game._battleBuffSystem; })}},
        GroupCase{"Meta",
                  [](Game& game) { return game.MetaSystems(); },
                  {At<MetaSlotClickSystem>("MetaSlotClickSystem"),
                   At<CastleStatsMetaSystem>("CastleStatsMetaSystem"),
                   At<PubClickSystem>("PubClickSystem"),
                   At<RestorableBuildingsSystem>("RestorableBuildingsSystem")}},
        GroupCase{"PostUpdate",
                  [](Game& game) { return game.PostUpdateSystems(); },
                  {At<PlayerLevelSystem>("PlayerLevelSystem"),
                   At<ResourceChangedSystem>("ResourceChangedSystem"),
                   At<EntityDestroySystem>("EntityDestroySystem"), At<SaveSystem>("SaveSystem")}}),
    [](const auto& info) { return info.param.Name; });

class BestEarningsTest : public console_test::ConsoleSessionTest {
 protected:
  BestEarningsTest() : ConsoleSessionTest(19) {}

  // Read from the component on the singleton entity: the stored record, not the running count in
  // the resource system.
  int64_t Best() {
    Game& game = _session->GetGame();
    return game.GetWorld().Get<MaxWaveSoftEarned>(game.SingletonEntity).Value;
  }
  int64_t Soft() { return State()["resources"]["Soft"]["amount"].get<int64_t>(); }
};

TEST_F(BestEarningsTest, ABattlesEarningsBecomeTheBestWhenItEndsAndALesserOneLeavesThem) {
  ResourceSystem& resources = *_session->GetGame().ResourceSystem;
  const int64_t bestBefore = Best();
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  EXPECT_EQ(resources.EarnedSoftDuringBattle, 0) << "a battle starts counting from nothing";
  const int64_t softAtStart = Soft();
  // Gives up after 5400 steps, so a battle that pays nothing fails at the assertion below instead
  // of running forever.
  for (int i = 0; i < 60 * 90 && Soft() < softAtStart + 10; ++i)
    Run("step");
  ASSERT_GE(Soft(), softAtStart + 10) << "no mob paid its reward: " << State().dump();
  // Copied while the battle still runs: the counter starts again from 0 in the next battle, and
  // both later checks of the best need this value.
  const int64_t earned = resources.EarnedSoftDuringBattle;
  // Without this the later check of the best would prove nothing, since a best that was already as
  // high could simply have stayed.
  EXPECT_GT(earned, bestBefore);

  // The end-battle button closes the battle through the real mode change.
  ASSERT_EQ(Run("end-battle")["ok"], true);
  Run("step 2");
  ASSERT_EQ(State()["mode"], "PrepareBattle");
  // The best is replaced by the battle's earnings, not increased by them.
  EXPECT_EQ(Best(), earned);

  // A battle given up at once earns nothing and leaves the best as it was.
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  EXPECT_EQ(resources.EarnedSoftDuringBattle, 0);
  ASSERT_EQ(Run("end-battle")["ok"], true);
  Run("step 2");
  ASSERT_EQ(State()["mode"], "PrepareBattle");
  // With 0 earned in the second battle, code that stored the latest earnings instead of the
  // highest would give 0 here.
  EXPECT_EQ(Best(), earned);
}

}  // namespace
}  // namespace bulwark
