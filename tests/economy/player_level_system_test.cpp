// Player levels from experience: the level-up repetition, the start of a new or loaded game.
#include "economy/player_level_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "economy/resource_changed_system.h"
#include "economy_fixture.h"
#include "frame/singleton_components.h"
#include "platform/ecs/systems.h"
#include "ui/ports/gui_port.h"

namespace bulwark::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;

class PlayerLevelTest : public EconomyTest {
 protected:
  PlayerLevelTest() {
    _balance._experiencePerLevel = {100, 120, 150};
    _balance._experiencePerLevelAbove = 150;
    _singleton = _world.NewEntity();
    // Get is called only for its effect: it adds the component when the entity lacks it. The tests
    // seed Level and CastleLevel the same way.
    _world.Get<IsSingleton>(_singleton);
  }

  // Builds the system on first use, so a test can still change the balance or seed a save before
  // it exists. The lambda reads _singleton when it is called, not when the system is built.
  PlayerLevelSystem& Levels() {
    if (!_levels) {
      _levels.emplace(
          _world, [this] { return _singleton; }, _balance, Resources(), &_gui);
    }
    return *_levels;
  }

  // The start of the idle and post-update groups, then a step begins.
  void Start() {
    // Resources come first because the level system's Init works on the Experience resource that
    // this call creates: in a new game its capacity goes from 999 to 100.
    Resources().Init();
    Levels().Init();
    // The start marks resources as changed. Dropping those marks leaves Run with only the changes
    // a test makes itself.
    ClearChanges();
  }

  int32_t PlayerLevel() { return _world.Get<Level>(_singleton).Value; }
  std::vector<RecordingAnalytics::CurrencyCall> TalentPoints() { return CallsFor("TalentPoint"); }

  ExperienceBalance _balance;
  Entity _singleton;
  RecordingGui _gui;

 private:
  std::optional<PlayerLevelSystem> _levels;
};

// --- Start ------------------------------------------------------------------------------------

TEST_F(PlayerLevelTest, NewGameStartsAtLevelOneWithTheFirstRequirement) {
  Start();  // The Experience description asks for a capacity of 999.
  EXPECT_EQ(PlayerLevel(), 1);
  EXPECT_EQ(Resources().GetResource("Experience").Capacity, 100);
  EXPECT_EQ(_world.Get<CastleLevel>(_singleton).Value, 1);
}

TEST_F(PlayerLevelTest, LoadedGameKeepsLevelCapacityAndCastle) {
  _world.Get<Level>(_singleton).Value = 7;
  _world.Get<CastleLevel>(_singleton).Value = 3;
  // 777 matches no requirement in the balance, so finding it again after the start shows that a
  // valid saved requirement is not recalculated.
  Loaded("Experience", 40, 777);
  Start();
  EXPECT_EQ(PlayerLevel(), 7);
  EXPECT_EQ(Resources().GetResource("Experience").Amount, 40);
  EXPECT_EQ(Resources().GetResource("Experience").Capacity, 777);
  EXPECT_EQ(_world.Get<CastleLevel>(_singleton).Value, 3);
}

TEST_F(PlayerLevelTest, LoadedGameWithoutCastleLevelGetsLevelOne) {
  _world.Get<Level>(_singleton).Value = 4;
  Start();
  EXPECT_EQ(_world.Get<CastleLevel>(_singleton).Value, 1);
  EXPECT_EQ(PlayerLevel(), 4);
}

// The Saved fields go into the world before the start; Level and Capacity are what must be there
// afterwards.
struct BrokenSaveCase {
  const char* Name;
  int32_t SavedLevel;
  int64_t SavedCapacity;
  int32_t Level;
  int64_t Capacity;
};

class BrokenSaveTest : public PlayerLevelTest,
                       public ::testing::WithParamInterface<BrokenSaveCase> {};

// A requirement below 1 would stop the levelling for good, a level below 1 has no requirement:
// both are mended from the balance, and the amount is kept.
TEST_P(BrokenSaveTest, IsMendedFromTheBalance) {
  const BrokenSaveCase& c = GetParam();
  _world.Get<Level>(_singleton).Value = c.SavedLevel;
  Loaded("Experience", 30, c.SavedCapacity);
  Start();
  EXPECT_EQ(PlayerLevel(), c.Level);
  EXPECT_EQ(Resources().GetResource("Experience").Capacity, c.Capacity);
  EXPECT_EQ(Resources().GetResource("Experience").Amount, 30);
}

// The mended requirement is the table entry of the mended level: level 2 gives 120, level 3 gives
// 150, and levels 0 and -5 are first raised to 1, which gives 100.
INSTANTIATE_TEST_SUITE_P(Table, BrokenSaveTest,
                         ::testing::Values(BrokenSaveCase{"ZeroCapacity", 2, 0, 2, 120},
                                           BrokenSaveCase{"UnlimitedCapacity", 3, -1, 3, 150},
                                           BrokenSaveCase{"LevelZero", 0, 100, 1, 100},
                                           BrokenSaveCase{"Both", -5, 0, 1, 100}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Levelling up -----------------------------------------------------------------------------

struct LevelUpCase {
  const char* Name;
  int64_t Amount;  // at level 1, requirement 100
  int64_t Gain;
  int32_t Level;
  int64_t Left;
  int64_t Capacity;
};

// Level 1 with a requirement of 100 is the starting point of each case, so the expected level also
// tells how many levels were gained.
class LevelUpTest : public PlayerLevelTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpTest, RaisesOneLevelPerRequirementMet) {
  const LevelUpCase& c = GetParam();
  Start();
  // Writing the component directly sets no change mark; the mark that Run needs comes from
  // AddResource below. That call may also store more than the requirement, since Experience is not
  // cut at its capacity.
  Component("Experience").Amount = c.Amount;
  Resources().AddResource("Experience", c.Gain, "Battle", "Mob");

  Levels().Run();

  const int32_t gained = c.Level - 1;
  EXPECT_EQ(PlayerLevel(), c.Level);
  EXPECT_EQ(Resources().GetResource("Experience").Amount, c.Left);
  EXPECT_EQ(Resources().GetResource("Experience").Capacity, c.Capacity);
  EXPECT_EQ(Resources().GetResource("TalentPoint").Amount, gained);
  // Each also accepts an empty list, so the sizes are asserted first: one panel and one separately
  // reported talent point per level gained.
  ASSERT_EQ(_gui.LevelUpPanels.size(), static_cast<size_t>(gained));
  EXPECT_THAT(_gui.LevelUpPanels, Each(FloatEq(3.0f)));
  ASSERT_EQ(TalentPoints().size(), static_cast<size_t>(gained));
  EXPECT_THAT(TalentPoints(),
              Each(RecordingAnalytics::CurrencyCall{true, 1, "TalentPoint", "LevelUp", "LevelUp"}));
}

// For 350 the steps are 350 - 100 = 250 and 250 - 120 = 130, which is short of 150, so level 3
// keeps 130. For 680 the table takes 370, level 4 takes 150 + 150 * 1 = 300, and 10 is left at
// level 5, whose requirement is 150 + 150 * 2^1.3 = 519.34, kept as 519.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelUpTest,
    ::testing::Values(LevelUpCase{"OneShort", 0, 99, 1, 99, 100},
                      LevelUpCase{"ExactlyOne", 99, 1, 2, 0, 120},
                      LevelUpCase{"TwoInOneStep", 0, 350, 3, 130, 150},
                      // The third requirement is the table's last entry; past it, the formula.
                      LevelUpCase{"ThreeInOneStep", 0, 370, 4, 0, 300},
                      LevelUpCase{"PastTheTable", 0, 370 + 300 + 10, 5, 10, 150 + 369}),
    [](const auto& info) { return std::string(info.param.Name); });

// FromLevel is the level reached during the test, and Requirement is what the next level-up from
// there costs.
struct RequirementCase {
  int32_t FromLevel;
  int64_t Requirement;
};

class RequirementTest : public PlayerLevelTest,
                        public ::testing::WithParamInterface<RequirementCase> {};

// A table of 3 ending in 400 with a factor of 150: level 3 uses the last entry, 4 needs 550,
// 5 needs 400 + 150 * 2^1.3 = 769.34, kept as 769.
TEST_P(RequirementTest, NextRequirementComesFromTheBalance) {
  // Set before Start, because that is where the system is first built and its requirements are
  // first used.
  _balance._experiencePerLevel = {100, 200, 400};
  _balance._experiencePerLevelAbove = 150;
  const RequirementCase& c = GetParam();
  // Starting one level lower with a requirement of 1 makes a single point of experience enough to
  // arrive at FromLevel with nothing left, so exactly one new requirement is worked out.
  _world.Get<Level>(_singleton).Value = c.FromLevel - 1;
  Loaded("Experience", 0, 1);
  Start();

  Resources().AddResource("Experience", 1, "Battle", "Mob");
  Levels().Run();

  EXPECT_EQ(PlayerLevel(), c.FromLevel);
  EXPECT_EQ(Resources().GetResource("Experience").Capacity, c.Requirement);
}

INSTANTIATE_TEST_SUITE_P(Table, RequirementTest,
                         ::testing::Values(RequirementCase{2, 200}, RequirementCase{3, 400},
                                           RequirementCase{4, 550}, RequirementCase{5, 769}));

TEST_F(PlayerLevelTest, UnchangedExperienceIsLeftAlone) {
  Start();
  // Reached the requirement without a change mark: nothing happens until it changes.
  Component("Experience").Amount = 500;
  Levels().Run();
  EXPECT_EQ(PlayerLevel(), 1);
  EXPECT_THAT(_gui.LevelUpPanels, IsEmpty());
}

TEST_F(PlayerLevelTest, OtherResourcesNeverRaiseTheLevel) {
  Start();
  Component("Mana").Capacity = 10;
  // The addition fills Mana up to its capacity of 10, so a system that compared amount and
  // capacity without looking at the id would raise the level here.
  Resources().AddResource("Mana", 50, "Battle", "Mana");
  Levels().Run();
  EXPECT_EQ(PlayerLevel(), 1);
  EXPECT_THAT(TalentPoints(), IsEmpty());
}

class RequirementBelowOneTest : public PlayerLevelTest,
                                public ::testing::WithParamInterface<int64_t> {};

TEST_P(RequirementBelowOneTest, StopsTheLevellingWithAnError) {
  Start();
  // Set after Start, because Init would mend such a value. The 10 experience added next is at
  // least as large as each of these requirements, so a plain comparison would grant a level.
  Component("Experience").Capacity = GetParam();
  Resources().AddResource("Experience", 10, "Battle", "Mob");

  Levels().Run();

  EXPECT_EQ(PlayerLevel(), 1);
  EXPECT_EQ(Resources().GetResource("Experience").Amount, 10);
  EXPECT_THAT(TalentPoints(), IsEmpty());
  EXPECT_TRUE(LoggedErrorMentioning("below 1"));
}

INSTANTIATE_TEST_SUITE_P(Table, RequirementBelowOneTest, ::testing::Values(0, -1, -100));

TEST_F(PlayerLevelTest, LevelsWithoutAGui) {
  Resources().Init();
  // Built by hand because Levels() passes the recording GUI. Without a GUI the level and the
  // talent point must still be granted.
  PlayerLevelSystem levels(
      _world, [this] { return _singleton; }, _balance, Resources(), nullptr);
  levels.Init();
  ClearChanges();
  Resources().AddResource("Experience", 100, "Battle", "Mob");
  levels.Run();
  EXPECT_EQ(PlayerLevel(), 2);
  EXPECT_EQ(Resources().GetResource("TalentPoint").Amount, 1);
}

TEST_F(PlayerLevelTest, MissingSingletonIsLoggedNotFatal) {
  // Destroyed before Start, so both Init and Run have to cope with an entity handle that is no
  // longer alive.
  _world.Destroy(_singleton);
  Start();
  // Without a singleton the description's capacity of 999 stays.
  Resources().AddResource("Experience", 1500, "Battle", "Mob");
  Levels().Run();
  EXPECT_THAT(TalentPoints(), IsEmpty());
  EXPECT_EQ(Resources().GetResource("Experience").Amount, 1500);
  EXPECT_TRUE(LoggedErrorMentioning("no singleton entity to level up"));
}

// --- In the post-update group -----------------------------------------------------------------

TEST_F(PlayerLevelTest, LevelUpsAreAnnouncedInTheSameStep) {
  Resources().Init();
  SystemGroup postUpdate(_world, "post-update");
  // The level system is added ahead of the announcer, so the listeners hear the amounts left after
  // levelling. In the opposite order they would first hear 350 experience, and the level-up only
  // one step later.
  postUpdate.Add<PlayerLevelSystem>(
      _world, [this] { return _singleton; }, _balance, Resources(), &_gui);
  postUpdate.Add<ResourceChangedSystem>(_world);
  postUpdate.Init();
  RecordingListener experience, talents;
  _world.Replace(_world.NewEntity(), ResourceListener{"Experience", &experience});
  _world.Replace(_world.NewEntity(), ResourceListener{"TalentPoint", &talents});
  postUpdate.Run();  // the start announcements
  experience.Calls.clear();
  talents.Calls.clear();

  Resources().AddResource("Experience", 200, "Battle", "Mob");
  Resources().AddResource("Experience", 150, "Battle", "Mob");
  postUpdate.Run();

  // 200 + 150 = 350 pays for 100 and 120 and leaves 130 of 150. Two additions and two level-ups
  // still make one call per resource, because a mark only says that something changed.
  ASSERT_EQ(experience.Calls.size(), 1u);
  EXPECT_EQ(experience.Calls[0].Amount, 130);
  EXPECT_EQ(experience.Calls[0].Capacity, 150);
  ASSERT_EQ(talents.Calls.size(), 1u);
  EXPECT_EQ(talents.Calls[0].Amount, 2);
  EXPECT_EQ(PlayerLevel(), 3);

  // The previous run used up the marks, so a step without changes is silent.
  postUpdate.Run();
  EXPECT_EQ(experience.Calls.size(), 1u);
  EXPECT_EQ(talents.Calls.size(), 1u);
  postUpdate.Destroy();
}

}  // namespace
}  // namespace bulwark::testing
