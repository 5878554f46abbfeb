// The castle and background turret purchases and the tower lists of the town windows.
#include "town/game_service.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/castle_balance.h"
#include "frame/singleton_components.h"
#include "town/background_turret_upgrade_system.h"
#include "town_test_support.h"

namespace bulwark {
namespace {

using town_test::TownTest;
using CurrencyCall = RecordingAnalytics::CurrencyCall;

// Purchases go through GameService with a recording window and sound, so a test can check the
// price, the messages, the sounds and the events of one purchase together.
class TownPurchaseTest : public TownTest {
 protected:
  TownPurchaseTest() {
    _singleton = _world.NewEntity();
    _world.Get<IsSingleton>(_singleton);
    _archer = AddTower("archer", TowerType::Hero);
    _cannon = AddTower("cannon", TowerType::Turret);
    _ballista = AddTower("ballista", TowerType::BackgroundTurret);
    AddTower("mage", TowerType::Hero);
    for (int32_t i = 0; i < 5; ++i)
      AddSlot(i, true);
    // Both lists hold two prices, so the third one asked for, at level 3, comes from the formula:
    // 3 × 3 × 10 = 90.
    _castle.UpgradeCost = {100, 250};
    _turretBalance.UpgradeCost = {80, 120};
  }

  GameService::Purchase Buyer() { return {_world, Resources(), &_gui, &_sound}; }
  // Built on first use and then kept, so that purchases, price queries and Step all work on the
  // same turret level.
  BackgroundTurretUpgradeSystem& Turrets() {
    if (!_turrets) {
      _turrets = std::make_unique<BackgroundTurretUpgradeSystem>(_world, Settings(), _ballista);
    }
    return *_turrets;
  }
  PurchaseResult UpgradeCastle() { return GameService::UpgradeCastle(Buyer(), _singleton, _castle); }
  PurchaseResult UpgradeTurrets() {
    return GameService::UpgradeBackgroundTurrets(Buyer(), Turrets(), Settings(), _turretBalance);
  }
  // Within this class the method hides the component type of the same name, which is why a test
  // below has to write ::bulwark::CastleLevel.
  int32_t CastleLevel() { return GameService::GetCastleLevel(_world, _singleton); }
  // One step of the game in a fixed order: tower settings, then the turret system, then the slot
  // changes. A turret purchase leaves only an event behind, and its new level shows after this.
  void Step() {
    Settings().Run();
    Turrets().Run();
    ApplySlotChanges();
  }

  Entity _singleton;
  const TowerBlueprint* _archer;
  const TowerBlueprint* _cannon;
  const TowerBlueprint* _ballista;
  CastleUpgradeBalance _castle;
  BackgroundTurretUpgradeBalance _turretBalance;
  std::unique_ptr<BackgroundTurretUpgradeSystem> _turrets;
};

TEST_F(TownPurchaseTest, CastlePricesFollowTheListThenTheFormula) {
  SetSoft(1000);
  Settings();
  // The price is asked for at the current level before each purchase: level 1 costs 100, level 2
  // costs 250 and level 3 costs 90. A castle upgrade raises the level at once, so no step is
  // needed between them.
  for (int64_t price : {100, 250, 90}) {
    EXPECT_EQ(GameService::GetCastleUpgradeCost(_castle, CastleLevel()), price);
    ASSERT_TRUE(UpgradeCastle());
  }
  EXPECT_EQ(CastleLevel(), 4);
  EXPECT_EQ(Soft(), 1000 - 100 - 250 - 90);
  // The analytics name the level reached, not the one the price was read from: the 100 paid at
  // level 1 is reported as Level_2.
  EXPECT_EQ(SoftSpent(), (std::vector<CurrencyCall>{{false, 100, "Soft", "Castle", "Level_2"},
                                                    {false, 250, "Soft", "Castle", "Level_3"},
                                                    {false, 90, "Soft", "Castle", "Level_4"}}));
}

TEST_F(TownPurchaseTest, ACastleUpgradeAsksForStatsASaveAndTheSound) {
  SetSoft(100);
  Settings();
  // Counted beforehand because the setup may already have asked for saves; only the difference
  // belongs to the purchase.
  const size_t saves = CountOf<NeedSave>();
  ASSERT_TRUE(UpgradeCastle());
  // The purchase does not compute health or mana itself. It leaves one request, which the castle
  // stats system answers on its next Run.
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 1u);
  EXPECT_EQ(CountOf<NeedSave>(), saves + 1);
  EXPECT_EQ(_sound.Played, std::vector<Sound>{Sound::UpgradeBought});
  EXPECT_TRUE(_gui.Messages.empty());
}

// 99 is one short of the first price. A refusal must come before anything is changed: no level,
// charge, analytics call, stats request, save or sound, only the message.
TEST_F(TownPurchaseTest, ACastleShortOfSoftShowsTheMessageAndChangesNothing) {
  SetSoft(99);
  Settings();
  const size_t saves = CountOf<NeedSave>();
  EXPECT_FALSE(UpgradeCastle());
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "NotEnoughSoftMessage");
  EXPECT_EQ(CastleLevel(), 1);
  EXPECT_EQ(Soft(), 99);
  EXPECT_TRUE(SoftSpent().empty());
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 0u);
  EXPECT_EQ(CountOf<NeedSave>(), saves);
  EXPECT_TRUE(_sound.Played.empty());
}

// The stored 0 is read as level 1, and so is an entity that was never created, so callers need no
// check before the singleton exists.
TEST_F(TownPurchaseTest, AStoredCastleLevelBelowOneReadsAsOne) {
  _world.Get<::bulwark::CastleLevel>(_singleton).Value = 0;
  EXPECT_EQ(CastleLevel(), 1);
  EXPECT_EQ(GameService::GetCastleLevel(_world, Entity{}), 1);
}

// The level stays 1 right after the purchase and becomes 2 only in the step. The next price
// follows the carried-out level: 80, then 120, then 90 from the formula. The 90 is only asked for,
// so two charges are recorded.
TEST_F(TownPurchaseTest, TurretUpgradesAreChargedByLevelAndCarriedOutInTheNextStep) {
  SetSoft(1000);
  EXPECT_EQ(GameService::GetBackgroundTurretsUpgradeCost(Turrets(), _turretBalance), 80);
  ASSERT_TRUE(UpgradeTurrets());
  EXPECT_TRUE(_world.Has<TowerLevelUpEvent>(Settings().GetTowerSettingsEntity("ballista")));
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(Turrets()), 1);
  Step();
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(Turrets()), 2);
  EXPECT_EQ(GameService::GetBackgroundTurretsUpgradeCost(Turrets(), _turretBalance), 120);
  ASSERT_TRUE(UpgradeTurrets());
  Step();
  EXPECT_EQ(GameService::GetBackgroundTurretsUpgradeCost(Turrets(), _turretBalance), 90);
  EXPECT_EQ(SoftSpent(), (std::vector<CurrencyCall>{{false, 80, "Soft", "Turrets", "Level_2"},
                                                    {false, 120, "Soft", "Turrets", "Level_3"}}));
  EXPECT_EQ(_sound.Played, (std::vector<Sound>{Sound::UpgradeBought, Sound::UpgradeBought}));
}

// However many are bought before a step, one upgrade is carried out; so only one is sold.
TEST_F(TownPurchaseTest, TwoTurretPurchasesInOneStepMakeOneUpgradeAndAreChargedOnce) {
  SetSoft(1000);
  ASSERT_TRUE(UpgradeTurrets());
  // Refused although 920 Soft is left, because the first upgrade is still waiting for its step. It
  // is no shortage of money, so no message appears.
  EXPECT_FALSE(UpgradeTurrets());
  Step();
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(Turrets()), 2);
  EXPECT_EQ(Soft(), 920);
  EXPECT_TRUE(_gui.Messages.empty());
}

// 79 is one short of the first price. No TowerLevelUpEvent may remain, or the next step would
// carry out an upgrade nobody paid for.
TEST_F(TownPurchaseTest, TurretsShortOfSoftShowTheMessageAndChangeNothing) {
  SetSoft(79);
  Settings();
  const size_t saves = CountOf<NeedSave>();
  EXPECT_FALSE(UpgradeTurrets());
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "NotEnoughSoftMessage");
  EXPECT_EQ(CountOf<TowerLevelUpEvent>(), 0u);
  EXPECT_EQ(CountOf<NeedSave>(), saves);
  EXPECT_EQ(Soft(), 79);
}

// Archer and mage come out in the order they were added, with the towers of other types skipped.
TEST_F(TownPurchaseTest, HeroListsHoldTheSettingsOfOneTowerTypeInFilterOrder) {
  Settings();
  Filter& settings = _world.GetFilter(Include<TowerSettings>{});
  std::vector<std::string> heroes;
  for (Entity e : GameService::GetHeroEntityList(_world, settings, TowerType::Hero)) {
    heroes.push_back(_world.Get<TowerSettings>(e).TowerBlueprint->GetId());
  }
  EXPECT_EQ(heroes, (std::vector<std::string>{"archer", "mage"}));
  EXPECT_EQ(GameService::GetHeroEntityList(_world, settings, TowerType::Turret),
            std::vector<Entity>{Settings().GetTowerSettingsEntity("cannon")});
  // The list takes its entities from the filter it is given. None of the settings here carries a
  // HeroTag, so the narrower filter gives nothing even though heroes exist.
  EXPECT_TRUE(GameService::GetHeroEntityList(
                  _world, _world.GetFilter(Include<TowerSettings, HeroTag>{}), TowerType::Hero)
                  .empty());
}

}  // namespace
}  // namespace bulwark
