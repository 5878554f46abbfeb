// Change announcements: once per changed resource and listener, with the final value.
#include "economy/resource_changed_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace bulwark::testing {
namespace {

// Delivers resource changes to listeners and checks who hears what and when. A change made through
// ResourceSystem marks the resource entity with ResourceChangedEvent; the notifier's Run then
// calls the listeners registered for that id and removes the mark. SetUp creates the resources and
// clears their start marks, so each test hears only its own changes. Two listener classes change
// the world from inside the call, by spending or by destroying another listener's entity.
class ResourceChangedTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    Resources().Init();
    ClearChanges();
  }

  // The listener is kept as a plain pointer, so it must outlive the notifier's runs. A null target
  // is allowed.
  Entity Listen(const std::string& id, IResourceChanged* listener) {
    Entity entity = _world.NewEntity();
    _world.Replace(entity, ResourceListener{id, listener});
    return entity;
  }

  ResourceChangedSystem _notifier{_world};
};

TEST_F(ResourceChangedTest, TwoAdditionsInOneStepGiveOneCallWithTheFinalAmount) {
  RecordingListener soft;
  Listen("Soft", &soft);
  Resources().AddResource("Soft", 20, "Battle", "Mob");
  Resources().AddResource("Soft", 30, "Battle", "Mob");

  _notifier.Run();

  ASSERT_EQ(soft.Calls.size(), 1u);
  EXPECT_EQ(soft.Calls[0].Id, "Soft");
  // Soft starts at 100, and 100 + 20 + 30 = 150; the value in between, 120, is never heard.
  EXPECT_EQ(soft.Calls[0].Amount, 150);
  EXPECT_EQ(soft.Calls[0].Capacity, -1);
  EXPECT_FALSE(_world.Has<ResourceChangedEvent>(Resources().GetResourceEntity("Soft")));

  _notifier.Run();
  EXPECT_EQ(soft.Calls.size(), 1u);
}

TEST_F(ResourceChangedTest, EveryListenerOfTheIdHearsOnlyItsOwnResource) {
  RecordingListener first, second, hard;
  Listen("Soft", &first);
  Listen("Hard", &hard);
  Listen("Soft", &second);
  Resources().RemoveResource("Soft", 40, "Town", "Castle");

  _notifier.Run();

  ASSERT_EQ(first.Calls.size(), 1u);
  ASSERT_EQ(second.Calls.size(), 1u);
  EXPECT_EQ(first.Calls[0].Amount, 60);
  EXPECT_EQ(second.Calls[0].Amount, 60);
  EXPECT_TRUE(hard.Calls.empty());
}

TEST_F(ResourceChangedTest, ListenerWithoutTargetIsSkipped) {
  RecordingListener soft;
  Listen("Soft", nullptr);
  // Registered after the null target, so the run has to go on past it.
  Listen("Soft", &soft);
  Resources().AddResource("Soft", 1, "Battle", "Mob");
  _notifier.Run();
  EXPECT_EQ(soft.Calls.size(), 1u);
}

// A counter that spends as soon as it hears: the second change must not go unannounced.
class SpendingListener : public IResourceChanged {
 public:
  explicit SpendingListener(ResourceSystem& resources) : _resources(resources) {}
  void OnResourceChanged(Resource resource) override {
    Calls.push_back(resource);
    // Spends on the first call only; otherwise each announcement would cause another one in the
    // next step.
    if (Calls.size() == 1) _resources.RemoveResource("Soft", 10, "Town", "Pub");
  }
  std::vector<Resource> Calls;

 private:
  ResourceSystem& _resources;
};

TEST_F(ResourceChangedTest, ChangeMadeByAListenerIsAnnouncedInTheNextStep) {
  SpendingListener spender(Resources());
  Listen("Soft", &spender);
  Resources().AddResource("Soft", 5, "Battle", "Mob");

  _notifier.Run();
  ASSERT_EQ(spender.Calls.size(), 1u);
  EXPECT_EQ(spender.Calls[0].Amount, 105);

  _notifier.Run();
  ASSERT_EQ(spender.Calls.size(), 2u);
  // 100 + 5 = 105 is heard first, then 105 - 10 = 95. The mark set during the first run has to
  // survive the end of that run.
  EXPECT_EQ(spender.Calls[1].Amount, 95);
}

// A screen element that closes, removing its own listener, when it hears.
class ClosingListener : public IResourceChanged {
 public:
  // Takes a pointer to the entity because the other listener is registered only after this one is
  // built.
  ClosingListener(World& world, Entity* other) : _world(world), _other(other) {}
  void OnResourceChanged(Resource) override {
    ++Calls;
    _world.Destroy(*_other);
  }
  int Calls = 0;

 private:
  World& _world;
  Entity* _other;
};

TEST_F(ResourceChangedTest, ListenerRemovedDuringTheAnnouncementIsNotCalled) {
  RecordingListener removed;
  Entity removedEntity;
  ClosingListener closer(_world, &removedEntity);
  // The closer is registered first, since it has to be called before the listener it removes. Its
  // pointer is filled in on the next line, before anything runs.
  Listen("Soft", &closer);
  removedEntity = Listen("Soft", &removed);
  Resources().AddResource("Soft", 5, "Battle", "Mob");

  _notifier.Run();

  EXPECT_EQ(closer.Calls, 1);
  EXPECT_TRUE(removed.Calls.empty());
}

}  // namespace
}  // namespace bulwark::testing
