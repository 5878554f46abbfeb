// Destruction of marked entities: views are handed back first, then the
// entities end, and nothing unmarked is touched.
#include "frame/entity_destroy_system.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/components.h"
#include "frame/prefab_view.h"
#include "platform/ecs/world.h"
#include "recording_view.h"

namespace bulwark {
namespace {

// Runs the destroy system over entities that carry a destroy request and checks the order of its
// work: views are released while their entities still live, and then the entities end. Recording
// views note how often they were released and what state the world was in at that moment. This
// component is plain data that shows whether unmarked entities keep their values.
struct Health {
  int Value = 0;
};

class EntityDestroyTest : public ::testing::Test {
 protected:
  World world;
  // Built after the world because it is constructed from it.
  EntityDestroySystem system{world};
};

TEST_F(EntityDestroyTest, MarkedEntityIsDestroyedAfterItsViewIsReleased) {
  Entity e = world.NewEntity();
  RecordingView view(world);
  view.AttachTo(e);
  world.Get<Health>(e).Value = 5;
  // Get adds a component the entity does not have yet, so this bare call is what marks it.
  world.Get<IsDestroyEntityRequest>(e);

  system.Run();

  EXPECT_FALSE(e.IsAlive());
  EXPECT_EQ(view.DestroyCalls, 1);
  EXPECT_TRUE(view.AliveAtDestroy);
  EXPECT_TRUE(view.MarkedAtDestroy);
}

TEST_F(EntityDestroyTest, UnmarkedEntityKeepsItsView) {
  Entity e = world.NewEntity();
  RecordingView view(world);
  view.AttachTo(e);

  system.Run();

  EXPECT_TRUE(e.IsAlive());
  EXPECT_EQ(view.DestroyCalls, 0);
  EXPECT_EQ(world.Get<PrefabViewComponent>(e).ViewObject, &view);
}

// Covers both ways of having no view to release: no view component, and a component that holds no
// view.
TEST_F(EntityDestroyTest, MarkedEntityWithoutViewObjectIsDestroyed) {
  Entity withoutView = world.NewEntity();
  world.Get<Health>(withoutView);
  world.Get<IsDestroyEntityRequest>(withoutView);
  // A view component whose scene object was never lent.
  Entity emptyView = world.NewEntity();
  world.Get<PrefabViewComponent>(emptyView);
  world.Get<IsDestroyEntityRequest>(emptyView);

  system.Run();

  EXPECT_FALSE(withoutView.IsAlive());
  EXPECT_FALSE(emptyView.IsAlive());
  EXPECT_EQ(world.EntityCount(), 0u);
}

TEST_F(EntityDestroyTest, EveryMarkedViewIsReleasedBeforeAnyEntityIsDestroyed) {
  // Marked and unmarked entities, with and without views, interleaved so that
  // destruction removes members all through the filters being iterated.
  struct Tracked {
    Entity Id;
    bool Marked;
    int HealthValue;
    // Held by pointer so that the view keeps its address when the vector grows; the entity's
    // component points to it.
    std::unique_ptr<RecordingView> View;
  };
  std::vector<Tracked> tracked;
  for (int i = 0; i < 40; ++i) {
    // Of the 40 entities, the 14 with an index divisible by 3 stay unmarked and 26 are marked.
    // Even indices get a view, so 13 marked entities have one.
    Tracked t{world.NewEntity(), i % 3 != 0, 100 + i, nullptr};
    world.Get<Health>(t.Id).Value = t.HealthValue;
    if (i % 2 == 0) {
      t.View = std::make_unique<RecordingView>(world);
      t.View->AttachTo(t.Id);
    }
    if (t.Marked) world.Get<IsDestroyEntityRequest>(t.Id);
    tracked.push_back(std::move(t));
  }
  const size_t entitiesBefore = world.EntityCount();
  size_t marked = 0;
  for (const Tracked& t : tracked)
    marked += t.Marked ? 1 : 0;
  int releasesWithAllAlive = 0;
  for (Tracked& t : tracked) {
    if (t.View) {
      t.View->OnDestroy = [&] {
        // Counts a release only while no entity has been destroyed yet.
        if (world.EntityCount() == entitiesBefore) ++releasesWithAllAlive;
      };
    }
  }

  system.Run();

  int released = 0;
  for (const Tracked& t : tracked) {
    SCOPED_TRACE(testing::Message() << "entity " << t.Id.Index);
    EXPECT_EQ(t.Id.IsAlive(), !t.Marked);
    if (t.View) {
      EXPECT_EQ(t.View->DestroyCalls, t.Marked ? 1 : 0);
      released += t.View->DestroyCalls;
    }
    if (!t.Marked) {
      EXPECT_EQ(world.Get<Health>(t.Id).Value, t.HealthValue);
    }
  }
  // Without a single release the next comparison would hold trivially as 0 == 0.
  EXPECT_GT(released, 0);
  EXPECT_EQ(releasesWithAllAlive, released);
  EXPECT_EQ(world.EntityCount(), entitiesBefore - marked);
}

// A kind of view the frame does not know (a health bar) is released after the view, while its
// entity still exists, and only for marked entities.
TEST_F(EntityDestroyTest, AViewAddedLaterIsReleasedAfterTheViewAndBeforeTheEntityGoes) {
  struct Bar {
    int Id = 0;
  };
  std::vector<std::string> order;
  system.AlsoRelease<Bar>([&order](World& w, Entity e) {
    order.push_back("bar " + std::to_string(w.Get<Bar>(e).Id) + (e.IsAlive() ? " alive" : ""));
  });
  Entity marked = world.NewEntity();
  RecordingView view(world);
  view.AttachTo(marked);
  view.OnDestroy = [&order] { order.push_back("view"); };
  world.Get<Bar>(marked).Id = 1;
  world.Get<IsDestroyEntityRequest>(marked);
  Entity kept = world.NewEntity();
  world.Get<Bar>(kept).Id = 2;

  system.Run();

  EXPECT_EQ(order, (std::vector<std::string>{"view", "bar 1 alive"}));
  EXPECT_FALSE(marked.IsAlive());
  EXPECT_TRUE(kept.IsAlive());
}

}  // namespace
}  // namespace bulwark
