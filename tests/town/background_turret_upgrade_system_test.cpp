// The background turrets fill their slots one by one, then grow and change their looks.
#include "town/background_turret_upgrade_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/castle_balance.h"
#include "town/hero_balance.h"
#include "town_test_support.h"

namespace bulwark {
namespace {

using town_test::TownTest;

// The turret level starts at 1 with every background slot empty, and each upgrade adds 1. The
// first five upgrades fill the five slots in order; after that each one moves a single slot to the
// next look. The tests drive this through the settings, the turret system and the slot changes, in
// that order.
class BackgroundTurretTest : public TownTest {
 protected:
  BackgroundTurretTest() {
    _ballista = AddTower("ballista", TowerType::BackgroundTurret);
    AddTower("archer", TowerType::Hero);
    AddSlot(0, false);  // a hero slot, which the background turrets never touch
    for (int32_t i = 0; i < 5; ++i)
      _slots.push_back(AddSlot(i, true));
    _looks.PrefabLevels = {"look0", "look1", "look2"};
  }

  // Built on first use with the ballista as its blueprint. The tower and the slots were added by
  // the constructor, so they exist by then.
  BackgroundTurretUpgradeSystem& Turrets() {
    if (!_turrets) {
      _turrets = std::make_unique<BackgroundTurretUpgradeSystem>(_world, Settings(), _ballista);
    }
    return *_turrets;
  }

  // One idle step's share: the settings turn the request into an upgrade request, the turrets
  // carry it out, and the slot systems apply the slot changes.
  void Step() {
    Settings().Run();
    Turrets().Run();
    // The turret system only puts change events on the slots. A slot's blueprint is updated here,
    // so Looks() would still show the old state without this call.
    ApplySlotChanges();
  }
  // Puts the request on the tower's settings entity, not on the turrets. It reaches them only
  // after Settings() has run.
  void RequestUpgrade() {
    _world.Get<TowerLevelUpEvent>(Settings().GetTowerSettingsEntity("ballista"));
  }

  // An empty slot reads "-". For the others the look is computed from the number of upgrades made,
  // which is the level minus 1, the slot's index and the slot count of 5.
  std::vector<std::string> Looks() {
    std::vector<std::string> looks;
    for (Entity slot : _slots) {
      const TowerSlotComponent& component = _world.Get<TowerSlotComponent>(slot);
      looks.push_back(component.TowerBlueprint == nullptr
                          ? "-"
                          : HeroBalance::GetBackgroundTurretPrefab(_looks, Turrets().GetLevel() - 1,
                                                                   component.Index, 5));
    }
    return looks;
  }

  const TowerBlueprint* _ballista;
  std::vector<Entity> _slots;
  BackgroundTurretUpgradeBalance _looks;
  std::unique_ptr<BackgroundTurretUpgradeSystem> _turrets;
};

TEST_F(BackgroundTurretTest, FiveUpgradesFillTheSlotsAndTheSixthRebuildsThemAll) {
  EXPECT_EQ(Turrets().GetLevel(), 1);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
  for (int32_t upgrade = 1; upgrade <= 5; ++upgrade) {
    RequestUpgrade();
    // The parts of Step() are written out so that the change events can be counted before
    // ApplySlotChanges consumes them.
    Settings().Run();
    Turrets().Run();
    // Only the slot being filled is asked to change.
    EXPECT_EQ(CountOf<TowerChangedEvent>(), 1u) << "upgrade " << upgrade;
    EXPECT_TRUE(_world.Has<TowerChangedEvent>(_slots[upgrade - 1]));
    ApplySlotChanges();
    EXPECT_EQ(Turrets().GetLevel(), upgrade + 1);
  }
  EXPECT_EQ(Looks(), (std::vector<std::string>{"look0", "look0", "look0", "look0", "look0"}));
  // Filling the slots does not raise the ballista's own level. It goes from 1 to 2 only with the
  // sixth upgrade, once all five slots are taken.
  EXPECT_EQ(Settings().GetCharacterProgress("ballista")->Level, 1);

  RequestUpgrade();
  Settings().Run();
  Turrets().Run();
  // All five slots are asked to rebuild, although only the first one gets a new look.
  EXPECT_EQ(CountOf<TowerChangedEvent>(), 5u);
  for (Entity slot : _slots) {
    EXPECT_EQ(_world.Get<TowerChangedEvent>(slot).TowerBlueprint, _ballista);
  }
  ApplySlotChanges();
  EXPECT_EQ(Settings().GetCharacterProgress("ballista")->Level, 2);
  EXPECT_EQ(Turrets().GetLevel(), 7);
  // Level 7 means six upgrades: five filled the slots with look0, and the sixth moved slot 0 on to
  // look1.
  EXPECT_EQ(Looks(), (std::vector<std::string>{"look1", "look0", "look0", "look0", "look0"}));
}

TEST_F(BackgroundTurretTest, EveryLaterUpgradeMovesOneMoreSlotToTheNextLook) {
  for (int i = 0; i < 10; ++i) {
    RequestUpgrade();
    Step();
  }
  // Ten upgrades are two full rounds of five, so every slot shows look1. The eleventh starts the
  // next round at slot 0.
  EXPECT_EQ(Turrets().GetLevel(), 11);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"look1", "look1", "look1", "look1", "look1"}));
  RequestUpgrade();
  Step();
  EXPECT_EQ(Looks(), (std::vector<std::string>{"look2", "look1", "look1", "look1", "look1"}));
}

TEST_F(BackgroundTurretTest, TwoRequestsInOneStepMakeOneUpgrade) {
  for (int i = 0; i < 5; ++i) {
    RequestUpgrade();
    Step();
  }
  // Two requests that reach the turrets in one step, wherever they came from.
  _world.Get<BackgroundTowerLevelUpEvent>(_world.NewEntity());
  RequestUpgrade();
  RequestUpgrade();
  Step();
  // Five upgrades had brought the level to 6. The extra event and the two requests together add
  // just 1.
  EXPECT_EQ(Turrets().GetLevel(), 7);
  EXPECT_EQ(CountOf<BackgroundTowerLevelUpEvent>(), 0u);
  // A further step with no new request shows that the surplus was discarded and not saved for
  // later.
  Step();
  EXPECT_EQ(Turrets().GetLevel(), 7);
}

// The fixture adds a hero slot with index 0 before the background ones, so a filter that ignored
// the slot's kind would return six entities.
TEST_F(BackgroundTurretTest, GetSlotsEntityListsOnlyTheBackgroundSlotsInFilterOrder) {
  EXPECT_EQ(Turrets().GetSlotsEntity(), _slots);
}

TEST_F(BackgroundTurretTest, WithoutABlueprintRequestsAreDroppedAndNothingChanges) {
  // A separate system is built because the fixture's own always has a blueprint. Turrets() is not
  // called here, so this is the only turret system that can take the event.
  BackgroundTurretUpgradeSystem turrets(_world, Settings(), nullptr);
  _world.Get<BackgroundTowerLevelUpEvent>(_world.NewEntity());
  turrets.Run();
  EXPECT_EQ(CountOf<BackgroundTowerLevelUpEvent>(), 0u);
  EXPECT_EQ(CountOf<TowerChangedEvent>(), 0u);
  EXPECT_EQ(turrets.GetLevel(), 1);
}

}  // namespace
}  // namespace bulwark
