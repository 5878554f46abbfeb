// Settings entities of the towers, the level-up requests and the hero window's buy-or-level-up.
#include "town/tower_settings_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/castle_balance.h"
#include "town_test_support.h"

namespace bulwark {
namespace {

using town_test::TownTest;

class TowerSettingsTest : public TownTest {
 protected:
  // The towers are added before the first Settings() call, which makes the entities for them.
  // Their order here is the load order the first test expects.
  TowerSettingsTest() {
    _archer = AddTower("archer", TowerType::Hero);
    _mage = AddTower("mage", TowerType::Hero);
    _cannon = AddTower("cannon", TowerType::Turret);
    _ballista = AddTower("ballista", TowerType::BackgroundTurret);
  }

  // A settings entity as the save reader leaves it.
  Entity Saved(const TowerBlueprint* tower, int32_t level, bool isOpen) {
    // Must be called before Settings(), so that the start finds the entity as it would after
    // loading a save.
    Entity entity = _world.NewEntity();
    auto progress = std::make_shared<CharacterProgress>();
    progress->Level = level;
    progress->IsOpen = isOpen;
    _world.Get<CharacterProgressComponent>(entity).Progress = progress;
    _world.Replace(entity, TowerSettings{tower});
    _world.Get<Serializable>(entity);
    return entity;
  }

  // Dereferences without a check, so the id must belong to a registered tower; an unknown one
  // yields a null pointer.
  CharacterProgress& Progress(const std::string& id) {
    return *Settings().GetCharacterProgress(id);
  }

  // The default slot is the null entity, which means the purchase was not made from a slot.
  PurchaseResult Buy(const std::string& id, Entity slot = {}) {
    return BuyOrLevelUpTower(_world, Resources(), &_gui, Settings().GetTowerSettingsEntity(id),
                             slot);
  }

  const TowerBlueprint* _archer;
  const TowerBlueprint* _mage;
  const TowerBlueprint* _cannon;
  const TowerBlueprint* _ballista;
};

TEST_F(TowerSettingsTest, AFreshStartMakesOneSettingsEntityPerTowerInLoadOrder) {
  Settings();
  std::vector<std::string> ids;
  for (Entity entity : _world.GetFilter(Include<TowerSettings>{})) {
    ids.push_back(_world.Get<TowerSettings>(entity).TowerBlueprint->GetId());
    EXPECT_EQ(_world.Get<Serializable>(entity).Collection, "Towers");
    const CharacterProgress& progress = *_world.Get<CharacterProgressComponent>(entity).Progress;
    EXPECT_EQ(progress.Level, 1);
    EXPECT_FALSE(progress.IsOpen);
    // The lookup by blueprint must lead to the same entity the filter walks.
    EXPECT_EQ(Settings().GetTowerSettingsEntity(_world.Get<TowerSettings>(entity).TowerBlueprint),
              entity);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"archer", "mage", "cannon", "ballista"}));
  // The text is the log line for a second settings entity of one tower, so a fresh start must not
  // produce it.
  EXPECT_EQ(LinesMentioning("Уже есть настройки"), 0u);
}

TEST_F(TowerSettingsTest, TheStartRequestsASaveSoThatTheFirstStepWritesTheNewEntities) {
  ASSERT_EQ(CountOf<NeedSave>(), 0u);
  Settings();
  // One request covers the four new entities together.
  EXPECT_EQ(CountOf<NeedSave>(), 1u);
}

TEST_F(TowerSettingsTest, SavedSettingsAreKeptAndOnlyTheMissingOnesAreMade) {
  Entity mage = Saved(_mage, 4, true);
  Settings();
  // One saved entity and three new ones; a duplicate for the mage would make five.
  EXPECT_EQ(CountOf<TowerSettings>(), 4u);
  EXPECT_EQ(Settings().GetTowerSettingsEntity("mage"), mage);
  EXPECT_EQ(Progress("mage").Level, 4);
  EXPECT_TRUE(Progress("mage").IsOpen);
}

TEST_F(TowerSettingsTest, ASecondSavedEntityOfOneTowerIsLoggedAndTheFirstStands) {
  Entity first = Saved(_archer, 2, true);
  // The levels 2 and 9 differ so that the check below can tell which entity was kept.
  Saved(_archer, 9, true);
  Settings();
  EXPECT_EQ(Settings().GetTowerSettingsEntity("archer"), first);
  EXPECT_EQ(Progress("archer").Level, 2);
  EXPECT_EQ(LinesMentioning("Уже есть настройки: Assetarcher"), 1u);
  // The line above pins the tower's name, and this one shows that no other tower was reported
  // along with it.
  EXPECT_EQ(LinesMentioning("Уже есть настройки"), 1u);
}

TEST_F(TowerSettingsTest, ASavedTowerTheGameNoLongerKnowsIsNotRegistered) {
  // A null blueprint marks a saved tower that is not among the loaded ones. The start has to pass
  // over it without reading an id from it.
  Saved(nullptr, 3, true);
  Settings();
  EXPECT_FALSE(Settings().IsSettingExists(""));
  EXPECT_TRUE(Settings().GetTowerSettingsEntity("").IsNull());
  EXPECT_EQ(Settings().GetCharacterProgress("nowhere"), nullptr);
}

TEST_F(TowerSettingsTest, ProgressIsSharedWithWhoeverFetchedIt) {
  // Fetched before the change and read after it, so the test fails if a copy is handed out.
  auto progress = Settings().GetCharacterProgress("cannon");
  Settings().SetTowerIsOpen("cannon");
  EXPECT_TRUE(progress->IsOpen);
}

TEST_F(TowerSettingsTest, TheFirstRequestBuysAndEachLaterOneAddsALevel) {
  Entity archer = Settings().GetTowerSettingsEntity("archer");
  _world.Get<TowerLevelUpEvent>(archer);
  Settings().Run();
  EXPECT_TRUE(Progress("archer").IsOpen);
  // The first request opens the tower and leaves its level at 1. The two requests below then raise
  // it to 3.
  EXPECT_EQ(Progress("archer").Level, 1);
  EXPECT_FALSE(_world.Has<TowerLevelUpEvent>(archer));
  for (int i = 0; i < 2; ++i) {
    // Run() has removed the previous request, so it can be attached again for the next step.
    _world.Get<TowerLevelUpEvent>(archer);
    Settings().Run();
  }
  EXPECT_EQ(Progress("archer").Level, 3);
}

TEST_F(TowerSettingsTest, ABackgroundTurretRequestBecomesAnUpgradeRequestAndLeavesTheProgress) {
  _world.Get<TowerLevelUpEvent>(Settings().GetTowerSettingsEntity("ballista"));
  Settings().Run();
  // The new event is still there after Run(): the settings system passes the request on and leaves
  // it for another system to carry out.
  EXPECT_EQ(CountOf<BackgroundTowerLevelUpEvent>(), 1u);
  EXPECT_EQ(Progress("ballista").Level, 1);
  EXPECT_FALSE(Progress("ballista").IsOpen);
  EXPECT_EQ(CountOf<TowerLevelUpEvent>(), 0u);
}

TEST_F(TowerSettingsTest, BuyingChargesTheUnlockCostUnderTheNextLevelsItemId) {
  SetSoft(1000);
  ASSERT_TRUE(Buy("archer"));
  EXPECT_EQ(Soft(), 700);
  EXPECT_TRUE(_world.Has<TowerLevelUpEvent>(Settings().GetTowerSettingsEntity("archer")));
  EXPECT_EQ(CountOf<NeedSave>(), 2u);  // the start's and the purchase's
  Settings().Run();
  ASSERT_TRUE(Progress("archer").IsOpen);

  SetSoft(5000);
  ASSERT_TRUE(Buy("archer"));
  Settings().Run();
  ASSERT_TRUE(Buy("archer"));
  Settings().Run();
  // The price grows with the level: 1000 from level 1 and 1250 from level 2, which leaves 2750.
  EXPECT_EQ(Soft(), 5000 - 1000 - 1250);
  EXPECT_EQ(Progress("archer").Level, 3);
  const auto spent = SoftSpent();
  ASSERT_EQ(spent.size(), 3u);
  // Unlocking leaves the tower at level 1, so the unlock and the first level-up are both booked as
  // "Level_2".
  EXPECT_EQ(spent[0], (RecordingAnalytics::CurrencyCall{false, 300, "Soft", "Hero", "Level_2"}));
  EXPECT_EQ(spent[1], (RecordingAnalytics::CurrencyCall{false, 1000, "Soft", "Hero", "Level_2"}));
  EXPECT_EQ(spent[2], (RecordingAnalytics::CurrencyCall{false, 1250, "Soft", "Hero", "Level_3"}));
}

TEST_F(TowerSettingsTest, ShortOfSoftShowsTheMessageAndChangesNothing) {
  // One less than the unlock price of 300.
  SetSoft(299);
  Entity slot = AddSlot(0, false);
  Settings();
  // Counted after the start, which makes a request of its own, so any difference would come from
  // the refused purchase.
  const size_t saves = CountOf<NeedSave>();
  EXPECT_FALSE(Buy("archer", slot));
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "NotEnoughSoftMessage");
  EXPECT_EQ(Soft(), 299);
  EXPECT_TRUE(SoftSpent().empty());
  EXPECT_EQ(CountOf<TowerLevelUpEvent>(), 0u);
  EXPECT_FALSE(_world.Has<TowerChangedEvent>(slot));
  EXPECT_EQ(CountOf<NeedSave>(), saves);
}

TEST_F(TowerSettingsTest, ATowerBoughtFromAnEmptySlotGoesStraightIntoIt) {
  SetSoft(1000);
  Entity slot = AddSlot(0, false);
  ASSERT_TRUE(Buy("archer", slot));
  // The purchase merely asks for the change; the event waits on the slot for the slot system.
  ASSERT_TRUE(_world.Has<TowerChangedEvent>(slot));
  EXPECT_EQ(_world.Get<TowerChangedEvent>(slot).TowerBlueprint, _archer);
}

TEST_F(TowerSettingsTest, BuyingFromAnOccupiedSlotDoesNotReplaceItsTower) {
  SetSoft(1000);
  Entity slot = AddSlot(0, false, _mage);
  ASSERT_TRUE(Buy("archer", slot));
  EXPECT_FALSE(_world.Has<TowerChangedEvent>(slot));
}

TEST_F(TowerSettingsTest, LevellingAnOwnedTowerDoesNotEquipIt) {
  SetSoft(5000);
  // Opened beforehand, so the purchase below is a level-up although the slot is empty.
  Settings().SetTowerIsOpen("archer");
  Entity slot = AddSlot(0, false);
  ASSERT_TRUE(Buy("archer", slot));
  EXPECT_FALSE(_world.Has<TowerChangedEvent>(slot));
}

// Requests of one step make one change, so the second tap before the step is refused rather
// than paid for and lost.
TEST_F(TowerSettingsTest, ASecondPurchaseBeforeTheStepIsRefusedAndCostsNothing) {
  SetSoft(5000);
  ASSERT_TRUE(Buy("archer"));
  EXPECT_FALSE(Buy("archer"));
  // A single unlock was charged. The 4700 left would have covered another purchase, so money is
  // not the reason for the refusal.
  EXPECT_EQ(Soft(), 4700);
  EXPECT_TRUE(_gui.Messages.empty());
  Settings().Run();
  // The one accepted request opened the tower. Had the second been carried out too, the level
  // would be 2.
  EXPECT_EQ(Progress("archer").Level, 1);
  EXPECT_TRUE(Buy("archer"));
}

TEST_F(TowerSettingsTest, ALevelAtTheIntegerLimitStaysThere) {
  // Adding one to this level would overflow a signed integer, which is undefined behaviour in C++,
  // so the system has to stop at the limit.
  Saved(_cannon, std::numeric_limits<int32_t>::max(), true);
  Entity cannon = Settings().GetTowerSettingsEntity("cannon");
  _world.Get<TowerLevelUpEvent>(cannon);
  Settings().Run();
  EXPECT_EQ(Progress("cannon").Level, std::numeric_limits<int32_t>::max());
}

TEST_F(TowerSettingsTest, BuyingForAnEntityThatIsNoTowerSettingsIsRefused) {
  SetSoft(1000);
  Settings();
  // Two kinds of wrong target: a living entity without settings, and the null entity. Both must be
  // turned down before Soft is charged.
  EXPECT_FALSE(BuyOrLevelUpTower(_world, Resources(), &_gui, _world.NewEntity(), {}));
  EXPECT_FALSE(BuyOrLevelUpTower(_world, Resources(), &_gui, Entity{}, {}));
  EXPECT_EQ(Soft(), 1000);
}

}  // namespace
}  // namespace bulwark
