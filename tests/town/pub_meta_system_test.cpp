// The pub's life: the building site, the income of every period, builds and upgrades, and its
// looks.
#include "town/pub_meta_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/buff_components.h"
#include "frame/prefab_view.h"
#include "frame/singleton_components.h"
#include "frame/timer_tick_system.h"
#include "frame/timers.h"
#include "platform/time/time.h"
#include "pub_test_support.h"
#include "town/pub_building.h"
#include "town/pub_components.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

using pub_test::CurrencyCall;

// Drives PubMetaSystem through Init and Run in a small world and reads the result from components,
// money and visible scene objects. A test first adds the building object and a loaded pub, if it
// wants them, because Init takes over what it finds and otherwise creates a pub on its building
// site. Upgrades are requested by PubUpdateEvent and carried out by Run. A built pub without a
// running PubIncomeTimer is paid and starts a new period.
class PubMetaSystemTest : public pub_test::PubWorldTest {
 protected:
  // The pub building with its site and four looks, as the scene has it.
  PubBuilding& AddPubBuilding() {
    _pubObject = AddBuildingObject("PubBuilding", nullptr, 4);
    PubBuilding& view = _pubObject->AddBehaviour<PubBuilding>();
    // The view holds weak references, so the looks stay owned by the scene objects.
    view.BuildStageTransform = _pubObject->FindChild("PubBuildingSite")->weak_from_this();
    for (int i = 0; i < 4; ++i) {
      // The position in the list is the level that shows the look, so the order must be kept.
      view.Levels.push_back(
          _pubObject->FindChild("PubBuildingLevel" + std::to_string(i))->weak_from_this());
    }
    return view;
  }

  PubMetaSystem& Pub() {
    if (!_pub) {
      // Created on first use, which lets a test change _balance before the system is given it.
      _pub =
          std::make_unique<PubMetaSystem>(_world, _balance, Resources(), &_scene, &_gate, &_sound);
    }
    return *_pub;
  }

  // A pub as the save reader leaves it: no running period.
  Entity LoadedPub(int32_t level, bool site) {
    Entity pub = _world.NewEntity();
    _world.Get<PubTag>(pub);
    if (site) _world.Get<BuildStage>(pub);
    _world.Get<Level>(pub).Value = level;
    _world.Get<Serializable>(pub);
    return pub;
  }

  // Each request gets an entity of its own, so two requests in one step really are two events.
  void RequestUpgrade() { _world.Get<PubUpdateEvent>(_world.NewEntity()); }

  // True selects money gained; purchases are recorded with false.
  std::vector<CurrencyCall> Income() const { return Calls("Soft", true); }

  PubUpgradeBalance _balance;
  std::shared_ptr<SceneObject> _pubObject;

 private:
  std::unique_ptr<PubMetaSystem> _pub;
};

TEST_F(PubMetaSystemTest, AFreshGameHasAPubOnItsBuildingSite) {
  PubBuilding& view = AddPubBuilding();
  Pub().Init();

  ASSERT_EQ(CountOf<PubTag>(), 1u);
  Entity pub = Pub().PubEntity();
  EXPECT_TRUE(_world.Has<BuildStage>(pub));
  EXPECT_EQ(_world.Get<Level>(pub).Value, 1);
  EXPECT_EQ(_world.Get<Serializable>(pub).Collection, "");
  EXPECT_TRUE(Pub().IsBuildStage());
  EXPECT_EQ(Pub().GetPubLevel(), 1);
  // A site earns nothing and starts no period.
  EXPECT_TRUE(Income().empty());
  EXPECT_FALSE(_world.Has<PubIncomeTimer>(pub));
  // The view knows its entity and the entity its view; the site is what shows.
  EXPECT_EQ(view.GetEntity(), pub);
  EXPECT_EQ(_world.Get<PrefabViewComponent>(pub).ViewObject, &view);
  EXPECT_EQ(ShownLooks(*_pubObject), std::vector<std::string>{"PubBuildingSite"});
}

TEST_F(PubMetaSystemTest, BuildingThePubPaysItsFirstIncomeInTheSameStep) {
  AddPubBuilding();
  Pub().Init();
  RequestUpgrade();
  Pub().Run();

  Entity pub = Pub().PubEntity();
  EXPECT_FALSE(_world.Has<BuildStage>(pub));
  // Building only removes the site. The level stays 1, and the later upgrades are what raise it.
  EXPECT_EQ(Pub().GetPubLevel(), 1);
  EXPECT_EQ(Amount("Soft"), 6);
  EXPECT_EQ(Income(), (std::vector<CurrencyCall>{{true, 6, "Soft", "Idle", "Pub"}}));
  EXPECT_TRUE(_world.Has<PubIncomeTimer>(pub));
  EXPECT_EQ(CountOf<PubUpdateEvent>(), 0u);
  EXPECT_EQ(ShownLooks(*_pubObject), std::vector<std::string>{"PubBuildingLevel1"});
}

TEST_F(PubMetaSystemTest, TwoRequestsInOneStepMakeOneUpgrade) {
  LoadedPub(1, false);
  Pub().Init();
  // Init has already paid the first period of the built pub, so the comparison starts from here.
  const int64_t afterStart = Amount("Soft");
  RequestUpgrade();
  RequestUpgrade();
  Pub().Run();

  EXPECT_EQ(Pub().GetPubLevel(), 2);
  // Both requests are used up, though only one counts. A leftover would cause another upgrade in
  // the next step.
  EXPECT_EQ(CountOf<PubUpdateEvent>(), 0u);
  // The running period goes on: an upgrade pays nothing by itself.
  EXPECT_EQ(Amount("Soft"), afterStart);
}

TEST_F(PubMetaSystemTest, AStepWithoutRequestsChangesNothing) {
  LoadedPub(3, false);
  Pub().Init();
  const int64_t afterStart = Amount("Soft");
  Pub().Run();
  EXPECT_EQ(Pub().GetPubLevel(), 3);
  EXPECT_EQ(Amount("Soft"), afterStart);
}

TEST_F(PubMetaSystemTest, AStartWithABuiltPubPaysOnePeriodAtOnce) {
  LoadedPub(2, false);
  Pub().Init();
  EXPECT_EQ(Income(), (std::vector<CurrencyCall>{{true, 22, "Soft", "Idle", "Pub"}}));
  // Init runs again after every upgrade; the running period is not paid twice.
  Pub().Init();
  EXPECT_EQ(Amount("Soft"), 22);
}

TEST_F(PubMetaSystemTest, ASavedSiteStaysASiteAndEarnsNothing) {
  Entity loaded = LoadedPub(1, true);
  Pub().Init();
  // The saved pub is taken over as it is; a second one must not be created next to it.
  EXPECT_EQ(Pub().PubEntity(), loaded);
  EXPECT_EQ(CountOf<PubTag>(), 1u);
  EXPECT_TRUE(Pub().IsBuildStage());
  EXPECT_TRUE(Income().empty());
}

TEST_F(PubMetaSystemTest, ADamagedSavedLevelIsRepairedToOne) {
  LoadedPub(-7, false);
  Pub().Init();
  EXPECT_EQ(Pub().GetPubLevel(), 1);
  // 6 is the income of level 1, so the level is repaired before the first period is paid.
  EXPECT_EQ(Amount("Soft"), 6);
}

TEST_F(PubMetaSystemTest, TheNextPeriodIsPaidInTheStepAfterTheTimerRanOut) {
  // Quarter-second steps against a half-second period: the countdown goes 0.5, 0.25, 0, −0.25
  // (run out in step 3), and the timer system removes it in step 4.
  _balance.IncomePeriod = 0.5f;
  _balance.IncomePerMinute = {720};  // 6 per half second
  Time time;
  time.DeltaTime = 0.25f;
  TimerTickSystem timers(_world, time);
  LoadedPub(1, false);
  Pub().Init();

  std::vector<int64_t> softAfterStep;
  // The timer system runs first, as in the game. Init pays 6 and starts the countdown; step 4
  // removes the timer and pays again, giving 12. The new period needs four more steps, which puts
  // 18 at step 8. A countdown of exactly 0 has not run out yet, so each half-second period takes
  // four quarter-second steps.
  for (int step = 1; step <= 8; ++step) {
    timers.Run();
    Pub().Run();
    softAfterStep.push_back(Amount("Soft"));
  }
  EXPECT_EQ(softAfterStep, (std::vector<int64_t>{6, 6, 6, 12, 12, 12, 12, 18}));
}

TEST_F(PubMetaSystemTest, TheIncomeIgnoresGoldIncomeBuffs) {
  // A building promises more gold, and talents make gold buffs, but the pub pays its table.
  Entity buff = _world.NewEntity();
  _world.Get<GoldIncomeBuff>(buff).Initialize(-1.0f, 50.0f, 0.0f);
  _world.Get<BuffTargetComponent>(buff).Target = BuffTarget::Global;
  LoadedPub(1, false);
  Pub().Init();
  // The same 6 that level 1 pays without any buff.
  EXPECT_EQ(Amount("Soft"), 6);
}

TEST_F(PubMetaSystemTest, WithoutAPubBuildingInTheSceneThePubStillEarns) {
  LoadedPub(1, false);
  Pub().Init();
  EXPECT_EQ(Amount("Soft"), 6);
  // Without a view the entity gets no view component, and the income must not depend on one.
  EXPECT_FALSE(_world.Has<PrefabViewComponent>(Pub().PubEntity()));
}

struct LookCase {
  int32_t Level;
  bool Site;
  std::string Shown;
};

// The level is left out for a site, since it does not affect what is shown.
void PrintTo(const LookCase& c, std::ostream* os) {
  *os << (c.Site ? "site" : "level " + std::to_string(c.Level));
}

// Adds the parameter to the existing fixture. TestWithParam would bring in a second
// ::testing::Test base.
class PubLookTest : public PubMetaSystemTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PubLookTest, OneLookAtATime) {
  AddPubBuilding();
  LoadedPub(GetParam().Level, GetParam().Site);
  Pub().Init();
  // Comparing the whole list also proves that the other looks are hidden.
  EXPECT_EQ(ShownLooks(*_pubObject), std::vector<std::string>{GetParam().Shown});
}

// A level past the last look keeps the last one: level 9 shows the look of level 3. The site hides
// the look of its level.
INSTANTIATE_TEST_SUITE_P(Levels, PubLookTest,
                         ::testing::Values(LookCase{1, true, "PubBuildingSite"},
                                           LookCase{1, false, "PubBuildingLevel1"},
                                           LookCase{2, false, "PubBuildingLevel2"},
                                           LookCase{3, false, "PubBuildingLevel3"},
                                           LookCase{9, false, "PubBuildingLevel3"}));

TEST_F(PubMetaSystemTest, AnUpgradeMovesToTheNextLook) {
  AddPubBuilding();
  LoadedPub(1, false);
  Pub().Init();
  RequestUpgrade();
  Pub().Run();
  EXPECT_EQ(ShownLooks(*_pubObject), std::vector<std::string>{"PubBuildingLevel2"});
}

TEST_F(PubMetaSystemTest, ADestroyedPubBuildingIsLeftAlone) {
  AddPubBuilding();
  LoadedPub(1, false);
  Pub().Init();
  // The fixture still holds the object, so its memory stays valid. The system has to notice the
  // destroyed state, drop the view component and still carry out the upgrade.
  _pubObject->Destroy();
  RequestUpgrade();
  Pub().Run();
  EXPECT_EQ(Pub().GetPubLevel(), 2);
  EXPECT_FALSE(_world.Has<PrefabViewComponent>(Pub().PubEntity()));
}

}  // namespace
}  // namespace bulwark
