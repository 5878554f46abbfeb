// The automatic upgrader on a running game with the built-in pack: what it finds, what it buys
// and in which order, how it ends, and the bound that stops a routine that would not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/console_test_support.h"
#include "../platform/storage/temp_folder.h"
#include "app/game_session.h"
#include "debug/auto_upgrader.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "platform/log/log.h"
#include "town/game_service.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot_system.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
// Compares higher than the real costs in these tests, so an upgrade that cannot be had loses to
// one that can.
constexpr int64_t kNo = AutoUpgrader::NotAvailable;

// Each test plays on a real session in its own temporary folder. Resources and levels are written
// straight into components, then the upgrader is called and the session stepped so that the game
// carries out what was asked.
class AutoUpgraderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = _temp.Path();
    ASSERT_FALSE(_folder.empty());
    SessionError error;
    _session = console_test::StartSession(_folder, 5, &error);
    // Without a session the rest of the setup would dereference null, so the test ends here with
    // the session's own message.
    ASSERT_NE(_session, nullptr) << error.Message;
    _session->Step(1);
    _upgrader = std::make_unique<AutoUpgrader>(_session->GetGame());
  }

  void TearDown() override {
    // The upgrader was built on the session's game, so it has to go first.
    _upgrader.reset();
    _session.reset();
    // Also ends a capture that a test started but left running when an assertion made it return
    // early.
    Log::StopCapture();
  }

  Game& GetGame() { return _session->GetGame(); }
  World& GameWorld() { return GetGame().GetWorld(); }

  // Bypasses earning and spending, so a test can put any amount in place without a transaction.
  void SetResource(const char* id, int64_t amount) {
    Entity entity = GetGame().ResourceSystem->GetResourceEntity(id);
    GameWorld().Get<Resource>(entity).Amount = amount;
  }
  int64_t Amount(const char* id) { return GetGame().ResourceSystem->GetResource(id).Amount; }
  void SetCastleLevel(int32_t level) {
    // Sets the level without paying for it; the slots that open at that level become available to
    // the upgrader.
    GameWorld().Get<CastleLevel>(GetGame().SingletonEntity).SetValue(level);
  }
  Entity Settings(const std::string& id) {
    return GetGame().TowerSettingsSystem->GetTowerSettingsEntity(id);
  }
  // The id must name a tower of the pack, since the result is dereferenced without a check. The
  // reference lets tests write the level as well as read it.
  CharacterProgress& Progress(const std::string& id) {
    return *GetGame().TowerSettingsSystem->GetCharacterProgress(id);
  }
  // The blueprint pointer is null for a slot without a tower, so tests check it before reading the
  // id.
  const TowerBlueprint* SlotTower(const std::string& slotId) {
    Entity slot = GetGame().TowerSlotSystem->GetEntity(slotId);
    return GameWorld().Get<TowerSlotComponent>(slot).TowerBlueprint;
  }
  // The routine, one step per frame, until it ends.
  void RunRoutine() {
    _upgrader->AutoUpgrade();
    // The frame limit turns a routine that never ends into a failure at the assertion below
    // instead of a hanging test.
    for (int frame = 0; _upgrader->IsRunning() && frame < 1000; ++frame)
      _session->Step(1);
    ASSERT_FALSE(_upgrader->IsRunning());
    // Purchases are carried out by the step after they are asked for, so one more step lets the
    // last one take effect.
    _session->Step(1);
  }
  int64_t CostOf(const std::string& name) {
    // The map is made anew on each call and the cost is computed when asked for, so the answer
    // reflects the game as it stands now.
    for (const auto& entry : _upgrader->CreateUpgradeMap()) {
      if (entry.Name == name) return entry.Cost();
    }
    // Records the failure without ending the test, hence the 0 that follows for the caller.
    ADD_FAILURE() << "no entry " << name;
    return 0;
  }

  test_support::TempFolder _temp;
  fs::path _folder;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<AutoUpgrader> _upgrader;
};

struct CheapestCase {
  std::string Name;
  std::vector<int64_t> Costs;
  size_t Expected;
};

class FindCheapestTest : public ::testing::TestWithParam<CheapestCase> {};

TEST_P(FindCheapestTest, TheLaterEntryWinsATie) {
  AutoUpgrader::UpgradeMap map;
  // Only the cost matters to the search, so the name is empty and the action does nothing. The
  // cost is captured by value because the loop variable ends with each round.
  for (int64_t cost : GetParam().Costs)
    map.push_back({"", [] {}, [cost] { return cost; }});
  EXPECT_EQ(AutoUpgrader::FindCheapest(map), GetParam().Expected);
}

// In 100, 150, 100, 200 the entries 0 and 2 tie and 2 wins. When nothing is available the last
// index still comes back, so an index alone does not mean that something can be bought; the cost
// has to be checked too.
INSTANTIATE_TEST_SUITE_P(
    Costs, FindCheapestTest,
    ::testing::Values(CheapestCase{"one", {7}, 0}, CheapestCase{"first", {1, 5, 9}, 0},
                      CheapestCase{"middle", {9, 2, 5}, 1}, CheapestCase{"tie", {150, 150}, 1},
                      CheapestCase{"earlier_tie_loses", {100, 150, 100, 200}, 2},
                      CheapestCase{"none_available", {kNo, kNo, kNo}, 2},
                      CheapestCase{"one_available", {kNo, 40, kNo}, 1}),
    [](const auto& info) { return info.param.Name; });

// The order has an effect beyond display: as the later entry wins a tie, turrets go before the
// castle at equal cost.
TEST_F(AutoUpgraderTest, TheMapHoldsTheSixUpgradesInOrder) {
  std::vector<std::string> names;
  for (const auto& entry : _upgrader->CreateUpgradeMap())
    names.push_back(entry.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"castle", "turrets", "buy hero", "buy turret",
                                             "upgrade hero", "upgrade turret"}));
}

TEST_F(AutoUpgraderTest, WithoutAnEmptyHeroSlotBuyingAHeroIsNotAvailable) {
  // At castle level 1 the only hero slot holds the first hero.
  SetResource(ResourceIds::Soft, 1'000'000'000);
  EXPECT_TRUE(_upgrader->FindEmptySlot(TowerType::Hero).IsNull());
  EXPECT_EQ(CostOf("buy hero"), kNo);
  // Asked for directly in spite of the missing slot, the purchase must neither take money nor open
  // the hero, although the amount would pay for it.
  _upgrader->BuyAndEquipCheapestTower(TowerType::Hero);
  _session->Step(1);
  EXPECT_EQ(Amount(ResourceIds::Soft), 1'000'000'000);
  EXPECT_FALSE(Progress("cool_man").IsOpen);
}

TEST_F(AutoUpgraderTest, FindsTheFirstUnlockedEmptySlotOfTheKind) {
  SetCastleLevel(4);
  Entity slot = _upgrader->FindEmptySlot(TowerType::Hero);
  ASSERT_FALSE(slot.IsNull());
  // The first hero slot is skipped because it is taken, while no turret has been placed yet, so
  // there the search ends at the first slot.
  EXPECT_EQ(GameWorld().Get<TowerSlotComponent>(slot).SlotId, "HeroSlot2");
  Entity turretSlot = _upgrader->FindEmptySlot(TowerType::Turret);
  ASSERT_FALSE(turretSlot.IsNull());
  EXPECT_EQ(GameWorld().Get<TowerSlotComponent>(turretSlot).SlotId, "TurretSlot1");
}

TEST_F(AutoUpgraderTest, BuysTheCheapestHeroIntoTheEmptySlot) {
  // Opens the second hero slot, which stays empty until the purchase below.
  SetCastleLevel(2);
  SetResource(ResourceIds::Soft, 1000);
  int64_t price = 0;
  // The price comes back through the second parameter along with the settings entity.
  EXPECT_EQ(_upgrader->FindCheapestTowerToBuild(TowerType::Hero, price), Settings("cool_man"));
  EXPECT_EQ(price, 800);

  _upgrader->BuyAndEquipCheapestTower(TowerType::Hero);
  _session->Step(1);
  // 1000 less the price of 800.
  EXPECT_EQ(Amount(ResourceIds::Soft), 200);
  ASSERT_NE(SlotTower("HeroSlot2"), nullptr);
  EXPECT_EQ(SlotTower("HeroSlot2")->GetId(), "cool_man");
  EXPECT_TRUE(Progress("cool_man").IsOpen);
  EXPECT_EQ(Progress("cool_man").Level, 1);
  // Placed and bought, it is now among the towers to level up, and the slot is taken.
  EXPECT_TRUE(_upgrader->FindEmptySlot(TowerType::Hero).IsNull());
  // The next hero is found although no slot is free: this search looks at the towers alone, and
  // the slot is a separate condition of buying.
  EXPECT_EQ(_upgrader->FindCheapestTowerToBuild(TowerType::Hero, price), Settings("nailgun_girl"));
  EXPECT_EQ(price, 2500);
}

TEST_F(AutoUpgraderTest, UpgradesOnlyPlacedAndBoughtTowers) {
  int64_t price = 0;
  EXPECT_EQ(_upgrader->FindCheapestTowerToUpgrade(TowerType::Hero, price),
            Settings("assault_girl"));
  EXPECT_EQ(price, 800);
  EXPECT_TRUE(_upgrader->FindCheapestTowerToUpgrade(TowerType::Turret, price).IsNull());
  // When nothing is found the price is overwritten too, so the 800 of the search before cannot
  // linger.
  EXPECT_EQ(price, kNo);

  // One short of the price of 800 and then exactly the price, to pin down that an equal amount is
  // enough.
  SetResource(ResourceIds::Soft, 799);
  _upgrader->UpgradeCheapestTower(TowerType::Hero);
  _session->Step(1);
  EXPECT_EQ(Progress("assault_girl").Level, 1) << "short of the price";
  SetResource(ResourceIds::Soft, 800);
  _upgrader->UpgradeCheapestTower(TowerType::Hero);
  // Until the next step carries it out, the tower is not offered again.
  EXPECT_TRUE(_upgrader->FindCheapestTowerToUpgrade(TowerType::Hero, price).IsNull());
  _session->Step(1);
  EXPECT_EQ(Progress("assault_girl").Level, 2);
  EXPECT_EQ(Amount(ResourceIds::Soft), 0);
}

TEST_F(AutoUpgraderTest, TheRoutineBuysTheCheapestUntilNothingIsAffordable) {
  // Turrets 100, then the castle 150 under the turrets' 900; what is left (1000) buys the hero's
  // 800 before the turrets' 900, and the 200 left after it buys nothing more.
  SetResource(ResourceIds::Soft, 1250);
  RunRoutine();
  // The three purchases cost 100 + 150 + 800 = 1050, which leaves 200 of the 1250.
  EXPECT_EQ(_upgrader->ActionsDone(), 3);
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(*GetGame().BackgroundTurretUpgradeSystem), 2);
  EXPECT_EQ(GameService::GetCastleLevel(GetGame().GetWorld(), GetGame().SingletonEntity), 2);
  EXPECT_EQ(Progress("assault_girl").Level, 2);
  EXPECT_EQ(Amount(ResourceIds::Soft), 200);
}

TEST_F(AutoUpgraderTest, TheRoutineSpendsEveryTalentPoint) {
  // With no money none of the six upgrades can be paid for, which separates the spending of points
  // from the purchases.
  SetResource(ResourceIds::Soft, 0);
  SetResource(ResourceIds::TalentPoint, 12);
  RunRoutine();
  // Points spent on talents are not counted as actions.
  EXPECT_EQ(_upgrader->ActionsDone(), 0);
  EXPECT_EQ(Amount(ResourceIds::TalentPoint), 0);
  const Talents& talents = GameWorld().Get<Talents>(GetGame().SingletonEntity);
  int32_t levels = 0;
  // Only the sum is checked, so the test does not depend on how the routine spreads the points
  // over the talents.
  for (TalentType type : AllTalentTypes)
    levels += talents.GetLevel(type);
  EXPECT_EQ(levels, 12);
}

TEST_F(AutoUpgraderTest, TurretsAtTheHighestLevelAreNotAvailable) {
  const int32_t maxLevel =
      GetGame().gameConfiguration.BalanceContainer.BackgroundTurretBalance.MaxLevel;
  EXPECT_LT(CostOf("turrets"), kNo);
  // The level of the background turrets follows the progress of this tower, so writing it here
  // stands for all the upgrades up to the limit. The assertion below confirms that before the cost
  // is read.
  Progress("ballista").Level = maxLevel;
  ASSERT_GE(GameService::GetBackgroundTurretsLevel(*GetGame().BackgroundTurretUpgradeSystem), maxLevel);
  EXPECT_EQ(CostOf("turrets"), kNo);
}

TEST_F(AutoUpgraderTest, StopsAfterTenThousandUpgrades) {
  Log::StartCapture();
  int32_t calls = 0;
  AutoUpgrader::UpgradeMap map;
  // Costs nothing and changes nothing, so it stays affordable forever and only the bound on
  // actions can end the routine.
  map.push_back({"free", [&calls] { ++calls; }, [] { return int64_t{0}; }});
  int32_t frames = 0;
  // The steps are driven directly, without the session. The frame limit lies beyond the bound
  // under test and only keeps a missing bound from looping forever.
  while (_upgrader->UpgradeStep(map).What != Wait::Kind::Done && frames < 20000)
    ++frames;
  // Equal to the count kept by the upgrader, so each counted action ran the entry exactly once.
  EXPECT_EQ(calls, AutoUpgrader::MaxActions);
  EXPECT_EQ(_upgrader->ActionsDone(), AutoUpgrader::MaxActions);
  size_t errors = 0;
  for (const std::string& line : Log::Captured()) {
    if (line.find("Something went wrong with AutoUpgrade") != std::string::npos) ++errors;
  }
  // The message must appear once, at the stop, and not with every step.
  EXPECT_EQ(errors, 1u);
}

}  // namespace
}  // namespace bulwark
