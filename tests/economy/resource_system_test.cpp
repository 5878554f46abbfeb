// Resource creation at start, additions, removals, their limits and what analytics hears.
#include "economy/resource_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "economy/resource_changed_system.h"
#include "economy_fixture.h"

namespace bulwark::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises ResourceSystem from its start to its numeric limits. Init matches the configured
// descriptions with the resource entities already in the world, creates the ones that are absent
// and marks them all as changed. Additions and removals then go by id: they change the Resource
// component, mark its entity and report the requested amount to analytics. Most tests seed a save
// with Loaded or write through Component first, and the tables pin down capacity, saturation and
// the narrower 32-bit report. The closing tests cover unknown ids and the arithmetic helpers.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

// --- Start ------------------------------------------------------------------------------------

TEST_F(EconomyTest, NewGameCreatesEveryConfiguredResourceWithItsInitialValues) {
  Resources().Init();
  for (const ResourceDescription& description : _configuration.Resources) {
    SCOPED_TRACE(description.Id);
    Entity entity = Resources().GetResourceEntity(description.Id);
    ASSERT_TRUE(_world.IsAlive(entity));
    const Resource& resource = _world.Get<Resource>(entity);
    EXPECT_EQ(resource.Id, description.Id);
    EXPECT_EQ(resource.Amount, description.InitialValue);
    EXPECT_EQ(resource.Capacity, description.InitialCapacity);
    EXPECT_TRUE(_world.Has<Serializable>(entity));
    EXPECT_TRUE(_world.Has<ResourceChangedEvent>(entity));
  }
  // Equal sizes show that the lookup table holds no entries beyond the configured ones.
  EXPECT_EQ(Resources().ResourcesEntity.size(), _configuration.Resources.size());
}

TEST_F(EconomyTest, SaveLackingAResourceGetsItWhileLoadedOnesKeepAmountAndCapacity) {
  // Saved entities have to exist before Init, which adopts them instead of creating its own.
  Entity soft = Loaded("Soft", 1234, 5000);
  Entity hp = Loaded("Hp", 80, 120);
  Resources().Init();

  EXPECT_EQ(Resources().GetResourceEntity("Soft"), soft);
  EXPECT_EQ(Resources().GetResource("Soft").Amount, 1234);
  EXPECT_EQ(Resources().GetResource("Soft").Capacity, 5000);
  EXPECT_EQ(Resources().GetResourceEntity("Hp"), hp);
  EXPECT_EQ(Resources().GetResource("Hp").Amount, 80);
  EXPECT_EQ(Resources().GetResource("Hp").Capacity, 120);
  // Not in the save: the description's values.
  EXPECT_EQ(Resources().GetResource("Hard").Amount, 5);
  EXPECT_EQ(Resources().GetResource("Hard").Capacity, -1);
  EXPECT_EQ(Resources().GetResource("Mana").Capacity, 10);

  // The lookup by id shows only one entity, so a second Soft made from the description would go
  // unnoticed without this count.
  int softEntities = 0;
  for (Entity entity : _world.GetFilter(Include<Resource>{})) {
    if (_world.Get<Resource>(entity).Id == "Soft") ++softEntities;
  }
  EXPECT_EQ(softEntities, 1);
}

TEST_F(EconomyTest, LoadedResourceNoLongerConfiguredStillGetsAnEntry) {
  // No description names Crystals, so the entry can only come from the entity itself.
  Entity old = Loaded("Crystals", 17, -1);
  Resources().Init();
  EXPECT_EQ(Resources().GetResourceEntity("Crystals"), old);
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(old));
  EXPECT_EQ(Resources().GetResource("Crystals").Amount, 17);
}

// The later entity is not destroyed; it merely cannot be reached by id.
TEST_F(EconomyTest, OfTwoEntitiesWithOneIdTheFirstWins) {
  Entity first = Loaded("Soft", 10, -1);
  Entity second = Loaded("Soft", 20, -1);
  Resources().Init();
  EXPECT_EQ(Resources().GetResourceEntity("Soft"), first);
  EXPECT_EQ(Resources().GetResource("Soft").Amount, 10);
  // Both are marked, as every resource entity is at start.
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(second));
}

TEST_F(EconomyTest, DuplicateDescriptionsMakeOneEntity) {
  // The second description differs in both values, so an amount of 100 proves that the first one
  // was used.
  _configuration.Resources.push_back({"Soft", "icons/other", 999, 5});
  Resources().Init();
  EXPECT_EQ(Resources().GetResource("Soft").Amount, 100);
  EXPECT_EQ(_world.GetFilter(Include<Resource>{}).Count(),
            StandardConfiguration().Resources.size());
}

TEST_F(EconomyTest, EveryResourceIsAnnouncedOnceAtStart) {
  Loaded("Soft", 42, -1);
  Resources().Init();
  ResourceChangedSystem notifier(_world);
  std::map<std::string, RecordingListener> listeners;
  for (const ResourceDescription& description : _configuration.Resources) {
    Entity entity = _world.NewEntity();
    // The address of a std::map element stays valid while further ids are inserted; a vector of
    // listeners could move them and leave the pointers dangling.
    _world.Replace(entity, ResourceListener{description.Id, &listeners[description.Id]});
  }

  notifier.Run();
  // The second run would show up as a second call if a start mark had been left behind.
  notifier.Run();

  for (auto& [id, listener] : listeners) {
    SCOPED_TRACE(id);
    ASSERT_EQ(listener.Calls.size(), 1u);
    EXPECT_EQ(listener.Calls[0].Id, id);
  }
  EXPECT_EQ(listeners["Soft"].Calls[0].Amount, 42);
}

// --- Adding -----------------------------------------------------------------------------------

struct AddCase {
  const char* Name;
  const char* Id;
  int64_t Amount;
  int64_t Capacity;
  int64_t Added;
  // Stored is the amount after the limits. Reported is the amount asked for, limited only to the
  // 32-bit range.
  int64_t Stored;
  int32_t Reported;
};

class AddResourceTest : public EconomyTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddResourceTest, StoresTheLimitedSumAndReportsTheRequestedAmount) {
  const AddCase& c = GetParam();
  Resources().Init();
  // Written straight into the component, because a starting state such as an amount next to the
  // 64-bit limit should not depend on the method under test.
  Component(c.Id).Amount = c.Amount;
  Component(c.Id).Capacity = c.Capacity;
  ClearChanges();

  Resources().AddResource(c.Id, c.Added, "Battle", "Mob");

  EXPECT_EQ(Component(c.Id).Amount, c.Stored);
  EXPECT_EQ(Component(c.Id).Capacity, c.Capacity);
  // The mark is expected even where the amount stays the same, as when 5 is added to a capacity of
  // 0.
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(Resources().GetResourceEntity(c.Id)));
  EXPECT_THAT(_analytics.Currency, ElementsAre(RecordingAnalytics::CurrencyCall{
                                       true, c.Reported, c.Id, "Battle", "Mob"}));
}

// With a capacity of 100, 90 + 50 is stored as 100 and 10 - 30 as 0, yet 50 and -30 are reported.
// A negative capacity lifts both limits, so 10 - 25 stays -15. Experience ignores the upper limit
// and keeps 140, which levelling relies on. Sums beyond 64 bits stop at the limit instead of
// wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, AddResourceTest,
    ::testing::Values(
        AddCase{"WithinCapacity", "Soft", 10, 100, 50, 60, 50},
        AddCase{"FullStoresCapacity", "Soft", 90, 100, 50, 100, 50},
        AddCase{"BelowZeroRaisedToZero", "Soft", 10, 100, -30, 0, -30},
        AddCase{"UnlimitedAcceptsAnyAmount", "Soft", 10, -1, 1'000'000, 1'000'010, 1'000'000},
        AddCase{"UnlimitedGoesBelowZero", "Soft", 10, -1, -25, -15, -25},
        AddCase{"AnyNegativeCapacityIsUnlimited", "Hard", 0, -7, 30, 30, 30},
        AddCase{"ExperienceIgnoresCapacity", "Experience", 90, 100, 50, 140, 50},
        AddCase{"ZeroCapacityHoldsNothing", "Mana", 0, 0, 5, 0, 5},
        AddCase{"SaturatesAtInt64Max", "Soft", kMax64 - 1, -1, 5, kMax64, 5},
        AddCase{"SaturatesAtInt64Min", "Soft", kMin64 + 1, -1, -5, kMin64, -5},
        AddCase{"HugeAdditionToHugeCapacity", "Soft", kMax64, kMax64, kMax64, kMax64, kMax32},
        AddCase{"ExperienceSaturates", "Experience", kMax64 - 1, 100, 10, kMax64, 10},
        AddCase{"ReportAboveInt32Clamped", "Soft", 0, -1, 5'000'000'000, 5'000'000'000, kMax32},
        AddCase{"ReportBelowInt32Clamped", "Soft", 0, -1, -5'000'000'000, -5'000'000'000, kMin32}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EconomyTest, AddingAResourceForwardsIdAndAmount) {
  Resources().Init();
  // The capacity of 0 in the passed Resource plays no part: if it were applied, nothing could be
  // stored.
  Resources().AddResource(Resource{"Bolts", 7, 0}, "Ads", "Shop");
  EXPECT_EQ(Resources().GetResource("Bolts").Amount, 7);
  EXPECT_THAT(_analytics.Currency,
              ElementsAre(RecordingAnalytics::CurrencyCall{true, 7, "Bolts", "Ads", "Shop"}));
}

// --- Soft earned in battle --------------------------------------------------------------------

struct EarnedCase {
  const char* Name;
  GameActiveMode Mode;
  const char* Id;
  int64_t Capacity;
  int64_t Added;
  int64_t Earned;
};

// The counter follows the mode and the id, not what finally fits into the store.
class EarnedSoftTest : public EconomyTest, public ::testing::WithParamInterface<EarnedCase> {};

TEST_P(EarnedSoftTest, CountsRequestedSoftOnlyInBattle) {
  const EarnedCase& c = GetParam();
  Resources().Init();
  // With 90 present and a capacity of 100 only 10 of the added 50 fit, but the counter still rises
  // by the full 50.
  Component(c.Id).Amount = 90;
  Component(c.Id).Capacity = c.Capacity;
  Resources().EarnedSoftDuringBattle = 0;
  _context.SetActiveMode(c.Mode);

  Resources().AddResource(c.Id, c.Added, "Battle", "Mob");

  EXPECT_EQ(Resources().EarnedSoftDuringBattle, c.Earned);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EarnedSoftTest,
    ::testing::Values(
        EarnedCase{"BattleUnlimited", GameActiveMode::Battle, "Soft", -1, 300, 300},
        EarnedCase{"BattleCutByCapacity", GameActiveMode::Battle, "Soft", 100, 50, 50},
        EarnedCase{"PrepareBattle", GameActiveMode::PrepareBattle, "Soft", -1, 300, 0},
        EarnedCase{"Town", GameActiveMode::Town, "Soft", -1, 300, 0},
        EarnedCase{"OtherResourceInBattle", GameActiveMode::Battle, "Hard", -1, 300, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EconomyTest, EarnedSoftSaturates) {
  Resources().Init();
  _context.SetActiveMode(GameActiveMode::Battle);
  Resources().AddResource("Soft", kMax64, "Battle", "Mob");
  // The first call already brings the counter to the 64-bit maximum, so the second would overflow
  // it without saturation.
  Resources().AddResource("Soft", kMax64, "Battle", "Mob");
  EXPECT_EQ(Resources().EarnedSoftDuringBattle, kMax64);
}

// --- Removing ---------------------------------------------------------------------------------

struct RemoveCase {
  const char* Name;
  int64_t Amount;
  int64_t Capacity;
  int64_t Removed;
  int64_t Stored;
  int32_t Reported;
};

// Removal has a lower limit of zero but no upper one, unlike addition, which also observes the
// capacity.
class RemoveResourceTest : public EconomyTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveResourceTest, StoresTheDifferenceButNotBelowZero) {
  const RemoveCase& c = GetParam();
  Resources().Init();
  Component("Soft").Amount = c.Amount;
  Component("Soft").Capacity = c.Capacity;
  ClearChanges();

  Resources().RemoveResource("Soft", c.Removed, "Town", "Castle");

  EXPECT_EQ(Component("Soft").Amount, c.Stored);
  EXPECT_EQ(Component("Soft").Capacity, c.Capacity);
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(Resources().GetResourceEntity("Soft")));
  // The leading false tells a removal from an addition; the amount itself keeps the sign it was
  // asked with.
  EXPECT_THAT(_analytics.Currency, ElementsAre(RecordingAnalytics::CurrencyCall{
                                       false, c.Reported, "Soft", "Town", "Castle"}));
}

// 50 - 80 is stored as 0 while 80 is reported. Removing -100 from 50 gives 150, above the capacity
// of 100. An amount near the 64-bit minimum first saturates there and is then raised to 0, and
// removing the minimum from 10 stops at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoveResourceTest,
    ::testing::Values(RemoveCase{"Part", 50, -1, 20, 30, 20}, RemoveCase{"All", 50, -1, 50, 0, 50},
                      RemoveCase{"MoreThanPresentStoresZero", 50, -1, 80, 0, 80},
                      RemoveCase{"NegativeAmountRaisedToZero", -20, -1, 5, 0, 5},
                      RemoveCase{"CapacityPlaysNoPart", 50, 100, -100, 150, -100},
                      RemoveCase{"HugeRemovalSaturatesToZero", kMin64 + 3, -1, kMax64, 0, kMax32},
                      RemoveCase{"NegativeRemovalSaturatesAtMax", 10, -1, kMin64, kMax64, kMin32},
                      RemoveCase{"ReportClamped", 5, -1, 10'000'000'000, 0, kMax32}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EconomyTest, RemovingAResourceForwardsIdAndAmount) {
  Resources().Init();
  // Only the id and the amount of the passed Resource are used: 100 - 30 = 70.
  Resources().RemoveResource(Resource{"Soft", 30, 0}, "Town", "Pub");
  EXPECT_EQ(Resources().GetResource("Soft").Amount, 70);
  EXPECT_THAT(_analytics.Currency,
              ElementsAre(RecordingAnalytics::CurrencyCall{false, 30, "Soft", "Town", "Pub"}));
}

struct HasCase {
  int64_t Asked;
  bool Has;
};

class HasResourceTest : public EconomyTest, public ::testing::WithParamInterface<HasCase> {};

TEST_P(HasResourceTest, ComparesWithTheAmount) {
  Resources().Init();  // Soft starts at 100.
  EXPECT_EQ(Resources().HasResource("Soft", GetParam().Asked), GetParam().Has);
}

// The comparison includes equality: 100 is enough for a request of 100 but not for 101.
INSTANTIATE_TEST_SUITE_P(Table, HasResourceTest,
                         ::testing::Values(HasCase{0, true}, HasCase{99, true}, HasCase{100, true},
                                           HasCase{101, false}, HasCase{kMax64, false}));

// --- Capacity and icons -----------------------------------------------------------------------

TEST_F(EconomyTest, SetCapacityStoresAndMarksTheResource) {
  Resources().Init();
  ClearChanges();
  // Only the capacity moves. The mark is still needed, because listeners are told the capacity
  // along with the amount.
  Resources().SetCapacity("Hp", 900);
  EXPECT_EQ(Resources().GetResource("Hp").Capacity, 900);
  EXPECT_EQ(Resources().GetResource("Hp").Amount, 500);
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(Resources().GetResourceEntity("Hp")));
}

TEST_F(EconomyTest, SpriteIsTheFirstDescriptionsIcon) {
  _configuration.Resources.push_back({"Soft", "icons/second", 0, -1});
  // Init is not called here: icons come from the descriptions alone. With two descriptions for one
  // id the earlier one answers, and an id without a description gives nullopt.
  EXPECT_EQ(Resources().GetResourceSprite("Soft"), "icons/soft");
  EXPECT_EQ(Resources().GetResourceSprite("Crystals"), std::nullopt);
}

// --- Unknown ids ------------------------------------------------------------------------------

TEST_F(EconomyTest, UnknownIdIsLoggedAndChangesNothing) {
  Resources().Init();
  ClearChanges();
  // Counted before the calls, to show that an unknown id does not create an entity on the way.
  const size_t entities = _world.EntityCount();

  Resources().AddResource("Crystals", 10, "Battle", "Mob");
  Resources().RemoveResource("Crystals", 10, "Town", "Pub");
  Resources().SetCapacity("Crystals", 10);

  EXPECT_TRUE(Resources().GetResourceEntity("Crystals").IsNull());
  // Even a request for 0 fails, although 0 is always enough for a known resource with a
  // non-negative amount. A caller can therefore not read false as simply too little.
  EXPECT_FALSE(Resources().HasResource("Crystals", 0));
  // An unknown id gives an empty Resource, so its blank Id is what sets it apart from a known
  // resource with an amount of 0.
  const Resource empty = Resources().GetResource("Crystals");
  EXPECT_TRUE(empty.Id.empty());
  EXPECT_EQ(empty.Amount, 0);
  EXPECT_THAT(_analytics.Currency, IsEmpty());
  EXPECT_EQ(_world.EntityCount(), entities);
  EXPECT_TRUE(_world.GetFilter(Include<ResourceChangedEvent>{}).Empty());
  EXPECT_TRUE(LoggedErrorMentioning("AddResource: no resource with id 'Crystals'"));
  EXPECT_TRUE(LoggedErrorMentioning("RemoveResource: no resource with id 'Crystals'"));
}

TEST_F(EconomyTest, DestroyedResourceEntityCountsAsUnknown) {
  Resources().Init();
  // The entity is destroyed directly in the world, without telling ResourceSystem, so it has to
  // notice by itself that the entity is gone.
  _world.Destroy(Resources().GetResourceEntity("Bolts"));
  Resources().AddResource("Bolts", 3, "Ads", "Shop");
  EXPECT_FALSE(Resources().HasResource("Bolts", 0));
  EXPECT_THAT(_analytics.Currency, IsEmpty());
  EXPECT_TRUE(LoggedErrorMentioning("'Bolts'"));
}

TEST(SaturatingArithmetic, StopsAtTheLimits) {
  EXPECT_EQ(SaturatingAdd(kMax64, 1), kMax64);
  EXPECT_EQ(SaturatingAdd(kMin64, -1), kMin64);
  // Operands of opposite sign cannot overflow, so this is the exact sum.
  EXPECT_EQ(SaturatingAdd(kMax64, kMin64), -1);
  EXPECT_EQ(SaturatingSubtract(kMin64, 1), kMin64);
  EXPECT_EQ(SaturatingSubtract(0, kMin64), kMax64);
  // -1 - kMin64 is exactly kMax64, while 0 - kMin64 in the line above is one too large and gets
  // limited. Negating the second operand and adding would already overflow for kMin64.
  EXPECT_EQ(SaturatingSubtract(-1, kMin64), kMax64);
  // This result is exactly kMin64 and needs no limiting; starting from -2 goes one below and does.
  EXPECT_EQ(SaturatingSubtract(-1, kMax64), kMin64);
  EXPECT_EQ(SaturatingSubtract(-2, kMax64), kMin64);
  EXPECT_EQ(SaturateToInt32(int64_t{kMax32} + 1), kMax32);
  EXPECT_EQ(SaturateToInt32(int64_t{kMin32} - 1), kMin32);
  EXPECT_EQ(SaturateToInt32(-123), -123);
}

}  // namespace
}  // namespace bulwark::testing
