// The castle's health and mana follow its level and the health buffs; the stage shown follows
// the level.
#include "town/castle_stats_meta_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "buffs/battle_buff_system.h"
#include "frame/castle_balance.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "platform/scene/scene_object.h"
#include "town_test_support.h"

namespace bulwark {
namespace {

using town_test::TownTest;

// Each test sets the level, the buffs or the balance first and then calls Init, or Run with a
// request, because nothing is recomputed by the setters here.
class CastleStatsTest : public TownTest {
 protected:
  CastleStatsTest() {
    _singleton = _world.NewEntity();
    _world.Get<IsSingleton>(_singleton);
    // Each talent type gets an entry, but only CastleDefense has an effect: 10 percent per level.
    // Any other talent that changed the health would therefore not show here.
    for (TalentType type : AllTalentTypes) {
      _talents.Talents.emplace_back(type, type == TalentType::CastleDefense ? 10.0f : 0.0f);
    }
    _buffs = std::make_unique<BattleBuffSystem>(_world, _talents, [this] { return _singleton; });
  }

  // Built on first use, so a test can change _balance beforehand. The stage count matters only in
  // that first call; later calls return the same system whatever they pass.
  CastleStatsMetaSystem& Castle(int32_t stageCount = 3) {
    if (!_castle) {
      Resources();
      _castle = std::make_unique<CastleStatsMetaSystem>(
          _world, Resources(), _balance, *_buffs, [this] { return _singleton; }, stageCount);
    }
    return *_castle;
  }

  // This only writes the component. The system notices the new level at Init or when a
  // CastleStatsUpdateEvent is waiting.
  void SetCastleLevel(int32_t level) { _world.Get<CastleLevel>(_singleton).Value = level; }
  // Returns a copy, good for reading only. A test that wants to change a resource has to go
  // through its entity.
  Resource Get(const char* id) { return Resources().GetResource(id); }

  Entity _singleton;
  TalentBalanceContainer _talents;
  CastleUpgradeBalance _balance;
  // Members are destroyed in reverse order, so _castle, which is built with *_buffs, goes before
  // the buff system.
  std::unique_ptr<BattleBuffSystem> _buffs;
  std::unique_ptr<CastleStatsMetaSystem> _castle;
};

// Two levels above the first give 100 + 2 × 50 = 200 and 50 + 2 × 10 = 70. Init also fills both
// amounts up to the capacity.
TEST_F(CastleStatsTest, AtLevelThreeWithTheDefaultsHealthIs200AndMana70) {
  SetCastleLevel(3);
  _buffs->Init();
  Castle().Init();
  EXPECT_EQ(Get("Hp").Capacity, 200);
  EXPECT_EQ(Get("Hp").Amount, 200);
  EXPECT_EQ(Get("Mana").Capacity, 70);
  EXPECT_EQ(Get("Mana").Amount, 70);
}

// Talent level 1 at 10 percent gives 100 × 1.1 = 110. The talent is set before the buffs' Init and
// that runs before the castle's, so the buff is there when the capacity is computed.
TEST_F(CastleStatsTest, ATenPercentHealthBuffAtLevelOneGives110) {
  _world.Get<Talents>(_singleton).SetLevel(TalentType::CastleDefense, 1);
  _buffs->Init();
  Castle().Init();
  EXPECT_EQ(Get("Hp").Capacity, 110);
  // Mana takes no buffs.
  EXPECT_EQ(Get("Mana").Capacity, 50);
}

TEST_F(CastleStatsTest, AnAbsoluteHealthBuffIsAddedBeforeThePercentage) {
  Entity buff = _world.NewEntity();
  // Here 10 is the percentage and 20 the absolute part. Applying the percentage first would give
  // 100 × 1.1 + 20 = 130 instead of 132.
  _world.Get<HealthBuff>(buff).Initialize(-1.0f, 10.0f, 20.0f);
  _world.Replace(buff, BuffTargetComponent{BuffTarget::Global});
  Castle().Init();
  EXPECT_EQ(Get("Hp").Capacity, 132);  // (100 + 20) × 1.1
}

// Both values are exact ties and go opposite ways, 100.5 down to 100 and 51.5 up to 52. Rounding
// halves up would give 101, and cutting them off would give 51.
TEST_F(CastleStatsTest, CapacitiesAreRoundedHalfToEven) {
  _balance.StartHp = 100.5f;
  _balance.StartEnergy = 51.5f;
  Castle().Init();
  EXPECT_EQ(Get("Hp").Capacity, 100);
  EXPECT_EQ(Get("Mana").Capacity, 52);
}

TEST_F(CastleStatsTest, RecomputingRefillsAndAnnouncesBoth) {
  Castle().Init();
  _world.Get<Resource>(Resources().GetResourceEntity("Hp")).Amount = 3;
  // Init may already have announced the resources, so its events are removed and the checks below
  // see only those raised by Run.
  _world.DelAll<ResourceChangedEvent>();
  SetCastleLevel(2);
  _world.Get<CastleStatsUpdateEvent>(_world.NewEntity());
  Castle().Run();
  EXPECT_EQ(Get("Hp").Amount, 150);
  EXPECT_EQ(Get("Mana").Amount, 60);
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(Resources().GetResourceEntity("Hp")));
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(Resources().GetResourceEntity("Mana")));
  // The request is used up by Run; left in place it would refill health and mana on each later
  // step.
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 0u);
}

// Health and stage both stay as Init left them for level 1, although the stored level is already
// 5.
TEST_F(CastleStatsTest, WithoutARequestRunChangesNothing) {
  Castle().Init();
  SetCastleLevel(5);
  Castle().Run();
  EXPECT_EQ(Get("Hp").Capacity, 100);
  EXPECT_EQ(Castle().ShownStage(), 0);
}

TEST_F(CastleStatsTest, AStoredLevelBelowOneReadsAsOne) {
  SetCastleLevel(-4);
  Castle().Init();
  EXPECT_EQ(Get("Hp").Capacity, 100);
  // Init also writes the corrected level back, so code that reads the component directly sees 1 as
  // well.
  EXPECT_EQ(_world.Get<CastleLevel>(_singleton).Value, 1);
}

struct StageCase {
  int32_t CastleLevel;
  int32_t StageCount;
  int32_t Shown;
};

// CastleStatsTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class CastleStageTest : public CastleStatsTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(CastleStageTest, ShowsTheStageOfTheLevelAndTheLastOnePastIt) {
  SetCastleLevel(GetParam().CastleLevel);
  // This has to be the first call of Castle, since it fixes the stage count.
  Castle(GetParam().StageCount).Init();
  EXPECT_EQ(Castle().ShownStage(), GetParam().Shown);
}

// Stages count from 0 and levels from 1, so level 2 shows stage 1. Level 7 stays on stage 2, the
// last of three, and level 0 is read as 1. With no stages at all the answer is -1, not a clamped
// index.
INSTANTIATE_TEST_SUITE_P(Levels, CastleStageTest,
                         ::testing::Values(StageCase{1, 3, 0}, StageCase{2, 3, 1},
                                           StageCase{3, 3, 2}, StageCase{7, 3, 2},
                                           StageCase{0, 3, 0}, StageCase{4, 0, -1}));

}  // namespace
}  // namespace bulwark

namespace bulwark {
namespace {

// The stage objects of the scene follow the castle level: exactly the chosen one is active.
TEST_F(CastleStatsTest, TheSceneShowsOnlyTheStageOfTheCastleLevel) {
  auto container = SceneObject::Create("StageLevelsContainer");
  for (int i = 1; i <= 3; ++i) container->CreateChild("CastleStage" + std::to_string(i));
  // Built directly because the fixture's Castle() passes a stage count, while this system takes
  // its stages from the container's children.
  CastleStatsMetaSystem castle(_world, Resources(), _balance, *_buffs, [this] { return _singleton; },
                               container);
  // Lists the names of all active children, each followed by a space. A stage left on, or none
  // shown, changes the string, so one comparison checks all three objects.
  auto shown = [&] {
    std::string names;
    for (const auto& child : container->Children()) {
      if (child->ActiveSelf()) names += child->Name() + " ";
    }
    return names;
  };

  _buffs->Init();
  castle.Init();
  EXPECT_EQ(shown(), "CastleStage1 ");

  SetCastleLevel(2);
  _world.Get<CastleStatsUpdateEvent>(_world.NewEntity());
  castle.Run();
  EXPECT_EQ(shown(), "CastleStage2 ");

  // Past the last stage the last one stays.
  SetCastleLevel(7);
  // A new request is needed for each Run, because the previous one was used up.
  _world.Get<CastleStatsUpdateEvent>(_world.NewEntity());
  castle.Run();
  EXPECT_EQ(shown(), "CastleStage3 ");
}

}  // namespace
}  // namespace bulwark
