// The object pool: taking instances, returning them, and every edge of both.
#include "platform/scene/object_pool.h"

#include "scene_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using testing::Near;

// Exercises an object pool that clones a template on demand and takes returned instances back for
// reuse. A PoolMarker on each instance records which template it came from and whether it is in
// use; a return switches the instance off, moves it under a holder object and stacks it for the
// next take. The behaviours defined here probe that cycle from inside, by logging a return,
// destroying their object during one, or taking from the pool while being destroyed. Tests keep
// shared pointers to the instances, so they can still look at an object after it was returned or
// destroyed.
class ResetsOnRecycle : public ClonableBehaviour<ResetsOnRecycle>, public IPoolRecycleHandler {
 public:
  ResetsOnRecycle(std::shared_ptr<std::vector<std::string>> log, std::string tag)
      : Log(std::move(log)), Tag(std::move(tag)) {}
  void OnPoolRecycled() override { Log->push_back(Tag); }
  std::shared_ptr<std::vector<std::string>> Log;
  std::string Tag;
};

// Carries state the pool does not reset, so a changed Health tells a reused instance from a fresh
// copy, which starts at 10.
class View : public ClonableBehaviour<View> {
 public:
  int Health = 10;
};

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() : pool(scene) {
    unitTemplate = SceneObject::Create("Unit");
    // Position, rotation and scale all differ from the defaults, so a part that is not copied to
    // an instance shows up.
    unitTemplate->Local = Transform{{1, 2, 3}, EulerDegrees({0, 90, 0}), {2, 2, 2}};
    unitTemplate->AddBehaviour<View>();
    container = scene.CreateObject("Container");
    // Set away from the origin so that a change of parent that kept the world position would leave
    // a different local one.
    container->Local.Position = {100, 0, 0};
    other = scene.CreateObject("Other");
  }

  int CountNamed(const std::string& name) const {
    int n = 0;
    for (const auto& o : scene.Objects(true))
      n += o->Name() == name ? 1 : 0;
    return n;
  }

  // Must stay above pool, which is constructed from it and destroyed before it.
  Scene scene;
  ObjectPool pool;
  std::shared_ptr<SceneObject> unitTemplate, container, other;
};

TEST_F(PoolTest, FirstTakeMakesAMarkedCopyUnderTheParent) {
  auto instance = pool.GetInstance(*unitTemplate, container.get());
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(instance, unitTemplate);
  EXPECT_EQ(instance->Parent(), container.get());
  EXPECT_TRUE(instance->ActiveInHierarchy());
  EXPECT_TRUE(instance->IsTransient());
  EXPECT_TRUE(Near(instance->Local.Position, {1, 2, 3}));
  auto* marker = instance->GetBehaviour<PoolMarker>();
  ASSERT_NE(marker, nullptr);
  // The id of the template is what leads a returned instance back to the right waiting list.
  EXPECT_EQ(marker->Id, unitTemplate->InstanceId());
  EXPECT_TRUE(marker->IsActive);
  EXPECT_FALSE(marker->HasOwnRect);
  // The holder only appears when something is returned.
  EXPECT_EQ(pool.Holder(), nullptr);
  EXPECT_EQ(CountNamed(ObjectPool::kHolderName), 0);
}

TEST_F(PoolTest, RecycledItemIsReusedWithTheTemplatePlacement) {
  auto instance = pool.GetInstance(*unitTemplate, container.get());
  // Every part of the placement is changed before the return, so the values checked after the
  // second take can only come from the template.
  instance->Local = Transform{{9, 9, 9}, EulerDegrees({45, 0, 0}), {5, 5, 5}};
  instance->GetBehaviour<View>()->Health = 3;

  pool.RecycleInstance(instance.get());
  auto* marker = instance->GetBehaviour<PoolMarker>();
  EXPECT_FALSE(marker->IsActive);
  EXPECT_FALSE(instance->ActiveSelf());
  ASSERT_NE(pool.Holder(), nullptr);
  EXPECT_EQ(instance->Parent(), pool.Holder());
  EXPECT_EQ(pool.Holder()->Name(), "Pool");
  EXPECT_EQ(container->ChildCount(), 0u);
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 1u);

  auto again = pool.GetInstance(*unitTemplate, other.get());
  EXPECT_EQ(again, instance);
  EXPECT_EQ(again->Parent(), other.get());
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_TRUE(marker->IsActive);
  // Local values come from the template; the world position is not kept.
  EXPECT_TRUE(Near(again->Local.Position, {1, 2, 3}));
  EXPECT_TRUE(Near(again->Local.Scale, {2, 2, 2}));
  // The template's yaw of 90 degrees points forward along +x, which confirms the rotation without
  // comparing quaternions.
  EXPECT_TRUE(Near(again->Forward(), {1, 0, 0}));
  // Everything else keeps its state: users re-initialise what they need.
  EXPECT_EQ(again->GetBehaviour<View>()->Health, 3);
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 0u);
}

// The same item is returned through its marker and through its object. Were it stacked twice, the
// next two takes would hand one instance to two owners.
TEST_F(PoolTest, RecyclingTwicePushesOnce) {
  auto instance = pool.GetInstance(*unitTemplate, container.get());
  auto* marker = instance->GetBehaviour<PoolMarker>();
  pool.RecycleInstance(*marker);
  pool.RecycleInstance(*marker);
  pool.RecycleInstance(instance.get());
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 1u);

  auto first = pool.GetInstance(*unitTemplate, container.get());
  auto second = pool.GetInstance(*unitTemplate, container.get());
  EXPECT_EQ(first, instance);
  EXPECT_NE(second, instance);
}

TEST_F(PoolTest, DestroyedItemsAreSkippedWhenTaken) {
  auto a = pool.GetInstance(*unitTemplate, container.get());
  auto b = pool.GetInstance(*unitTemplate, container.get());
  pool.RecycleInstance(a.get());
  pool.RecycleInstance(b.get());  // b is on top
  b->Destroy();

  // The last item returned is tried first, so this take meets the destroyed b, drops it and goes
  // on to a.
  EXPECT_EQ(pool.GetInstance(*unitTemplate, container.get()), a);
  std::weak_ptr<SceneObject> bRef = b;
  b.reset();
  // Once b has been skipped, the test held the last reference; the pool must not keep a destroyed
  // item in memory.
  EXPECT_TRUE(bRef.expired());
  auto fresh = pool.GetInstance(*unitTemplate, container.get());
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh->GetBehaviour<PoolMarker>(), nullptr);
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 0u);
}

// Takes from the pool while its own object is being destroyed, when the
// item's marker still exists but the item is already gone.
class TakesOnDestroy : public ClonableBehaviour<TakesOnDestroy> {
 public:
  ObjectPool* Pool = nullptr;
  const SceneObject* Template = nullptr;
  SceneObject* Parent = nullptr;
  bool Armed = false;
  std::shared_ptr<SceneObject> Taken;
  void OnDestroy() override {
    if (Armed) Taken = Pool->GetInstance(*Template, Parent);
  }
};

TEST_F(PoolTest, ItemBeingDestroyedIsNotHandedOut) {
  auto& taker = unitTemplate->AddBehaviour<TakesOnDestroy>();
  // Set on the template, and carried over to the instance when it is cloned. Armed stays false
  // there, so a fresh copy does not take from the pool in its turn.
  taker.Pool = &pool;
  taker.Template = unitTemplate.get();
  taker.Parent = container.get();
  auto instance = pool.GetInstance(*unitTemplate, container.get());
  pool.RecycleInstance(instance.get());
  // Held here: the destroyed object lets go of its behaviours.
  std::shared_ptr<TakesOnDestroy> dying = WeakRef(instance->GetBehaviour<TakesOnDestroy>()).lock();
  dying->Armed = true;

  // Destroying the holder destroys the waiting item, whose OnDestroy asks for the same template
  // while the item may still be listed. The pool has to pass over it and make a new one.
  pool.Holder()->Destroy();
  ASSERT_NE(dying->Taken, nullptr);
  EXPECT_NE(dying->Taken, instance);
  EXPECT_FALSE(dying->Taken->IsDestroyed());
  EXPECT_EQ(dying->Taken->Parent(), container.get());
}

// An object the pool did not make cannot be reused and is destroyed, but pooled instances below it
// are moved to the holder first. Otherwise they would be lost along with their parent.
TEST_F(PoolTest, ObjectWithoutMarkerIsDestroyedButItsPooledPartsAreKept) {
  auto plain = scene.CreateObject("plain", container.get());
  auto effect = pool.GetInstance(*unitTemplate, plain.get());
  auto hiddenEffect = pool.GetInstance(*unitTemplate, plain.get());
  hiddenEffect->SetActive(false);  // inactive markers are recycled too

  pool.RecycleInstance(plain.get());
  EXPECT_TRUE(plain->IsDestroyed());
  EXPECT_EQ(container->ChildCount(), 0u);
  EXPECT_FALSE(effect->IsDestroyed());
  EXPECT_FALSE(hiddenEffect->IsDestroyed());
  EXPECT_EQ(effect->Parent(), pool.Holder());
  EXPECT_EQ(hiddenEffect->Parent(), pool.Holder());
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 2u);

  // A null or destroyed object is left alone.
  pool.RecycleInstance(plain.get());
  pool.RecycleInstance(std::weak_ptr<SceneObject>());
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 2u);
}

// The inner instance is returned separately although it sits inside another one. If it stayed
// attached, the next take of the outer one would arrive with a leftover child.
TEST_F(PoolTest, PooledObjectKeepsItsPooledChildrenApart) {
  auto unit = pool.GetInstance(*unitTemplate, container.get());
  auto bullet = pool.GetInstance(*unitTemplate, unit.get());
  pool.RecycleInstance(unit.get());
  EXPECT_FALSE(unit->IsDestroyed());
  EXPECT_EQ(unit->Parent(), pool.Holder());
  EXPECT_EQ(bullet->Parent(), pool.Holder());
  EXPECT_EQ(unit->ChildCount(), 0u);
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 2u);
}

TEST_F(PoolTest, RecycleHandlersAreCalledOncePerReturn) {
  // Cloning a behaviour copies the shared pointer, so the instance writes to the same log as the
  // template and the test.
  auto log = std::make_shared<std::vector<std::string>>();
  unitTemplate->AddBehaviour<ResetsOnRecycle>(log, "root");
  auto hidden = unitTemplate->CreateChild("hidden");
  hidden->SetActive(false);
  hidden->AddBehaviour<ResetsOnRecycle>(log, "hidden");

  auto instance = pool.GetInstance(*unitTemplate, container.get());
  // The handler on the inactive child counts too: being switched off must not keep it from being
  // told about a return.
  EXPECT_EQ(instance->GetBehaviour<PoolMarker>()->RecycleHandlers.size(), 2u);
  pool.RecycleInstance(instance.get());
  pool.RecycleInstance(instance.get());
  EXPECT_THAT(*log, ElementsAre("root", "hidden"));

  // The result can be ignored because the one waiting item is handed out again, so instance still
  // points to it. It is then returned through one of its behaviours instead of the object.
  pool.GetInstance(*unitTemplate, container.get());
  pool.RecycleInstance(instance->GetBehaviour<View>());
  EXPECT_THAT(*log, ElementsAre("root", "hidden", "root", "hidden"));
}

class DestroysOnRecycle : public ClonableBehaviour<DestroysOnRecycle>, public IPoolRecycleHandler {
 public:
  void OnPoolRecycled() override { Object()->Destroy(); }
};

// The handler runs in the middle of the return, so the pool has to check afterwards that the item
// still exists before it counts as waiting.
TEST_F(PoolTest, ItemDestroyedByItsRecycleHandlerIsNotKept) {
  unitTemplate->AddBehaviour<DestroysOnRecycle>();
  auto instance = pool.GetInstance(*unitTemplate, container.get());
  pool.RecycleInstance(instance.get());
  EXPECT_TRUE(instance->IsDestroyed());
  EXPECT_EQ(pool.WaitingCount(*unitTemplate), 0u);
  EXPECT_NE(pool.GetInstance(*unitTemplate, container.get()), instance);
}

TEST_F(PoolTest, HolderIsCreatedOnceAndAgainIfDestroyed) {
  auto a = pool.GetInstance(*unitTemplate, container.get());
  auto b = pool.GetInstance(*unitTemplate, container.get());
  pool.RecycleInstance(a.get());
  SceneObject* holder = pool.Holder();
  pool.RecycleInstance(b.get());
  EXPECT_EQ(pool.Holder(), holder);
  EXPECT_EQ(CountNamed("Pool"), 1);
  EXPECT_EQ(holder->Parent(), nullptr);
  EXPECT_TRUE(holder->IsTransient());

  holder->Destroy();  // takes the waiting items with it
  EXPECT_EQ(pool.Holder(), nullptr);
  auto c = pool.GetInstance(*unitTemplate, container.get());
  // The test still holds a and b, so their addresses cannot be reused and the comparison really
  // proves that a new object was made.
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  pool.RecycleInstance(c.get());
  EXPECT_NE(pool.Holder(), nullptr);
  EXPECT_EQ(CountNamed("Pool"), 1);
}

TEST_F(PoolTest, LayoutRectangleIsCopiedFromTheTemplate) {
  auto panelTemplate = SceneObject::Create("Panel");
  panelTemplate->Layout = RectLayout{{0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 50}};
  // A position that no instance should show: for a template with a rectangle, the rectangle does
  // the placing.
  panelTemplate->Local.Position = {7, 7, 7};
  auto panel = pool.GetInstance(*panelTemplate, container.get());
  EXPECT_TRUE(panel->GetBehaviour<PoolMarker>()->HasOwnRect);
  EXPECT_EQ(panel->Layout, panelTemplate->Layout);

  *panel->Layout = RectLayout{{1, 1}, {1, 1}, {1, 1}, {5, 5}, {1, 1}};
  panel->Local.Position = {3, 3, 3};
  pool.RecycleInstance(panel.get());
  // All five parts of the rectangle were changed before the return, so equality with the template
  // means the whole layout was copied again.
  auto again = pool.GetInstance(*panelTemplate, other.get());
  ASSERT_EQ(again, panel);
  EXPECT_EQ(again->Layout, panelTemplate->Layout);
  // With a rectangle the rectangle places it; the local position is not copied.
  EXPECT_TRUE(Near(again->Local.Position, {3, 3, 3}));
}

// Passing a behaviour selects the object it sits on as the template and gives back the matching
// behaviour of the instance. Getting the same pointer on the second take shows that the instance
// was reused and not cloned again.
TEST_F(PoolTest, TypedTakeReturnsTheInstancesBehaviour) {
  auto* templateView = unitTemplate->GetBehaviour<View>();
  View* view = pool.GetInstance(*templateView, container.get());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view, templateView);
  EXPECT_EQ(view->Object()->Parent(), container.get());
  EXPECT_EQ(view->Object()->GetBehaviour<PoolMarker>()->Id, unitTemplate->InstanceId());

  pool.RecycleInstance(view);
  EXPECT_EQ(pool.GetInstance(*templateView, container.get()), view);
}

TEST_F(PoolTest, NullParentMakesASceneRoot) {
  auto instance = pool.GetInstance(*unitTemplate, nullptr);
  EXPECT_EQ(instance->Parent(), nullptr);
  EXPECT_EQ(instance->OwnerScene(), &scene);
  pool.RecycleInstance(instance.get());
  auto again = pool.GetInstance(*unitTemplate, nullptr);
  EXPECT_EQ(again, instance);
  EXPECT_EQ(again->Parent(), nullptr);
  // A reused instance without a parent leaves the holder and becomes the last of the scene's
  // roots, just as a newly made one would be added.
  EXPECT_EQ(scene.Roots().back(), again);
  EXPECT_TRUE(Near(again->Local.Position, {1, 2, 3}));
}

// The instance already has a marker, which cloning copies along. The copy must end up with a
// single one whose id names the instance; with the old id it would be returned to the list of
// unitTemplate.
TEST_F(PoolTest, InstanceUsedAsATemplateCarriesOneMarker) {
  auto instance = pool.GetInstance(*unitTemplate, container.get());
  auto copy = pool.GetInstance(*instance, container.get());
  EXPECT_EQ(copy->GetBehavioursInChildren<PoolMarker>().size(), 1u);
  EXPECT_EQ(copy->GetBehaviour<PoolMarker>()->Id, instance->InstanceId());
}

TEST_F(PoolTest, DestroyedParentOrTemplateGivesNothing) {
  other->Destroy();
  EXPECT_EQ(pool.GetInstance(*unitTemplate, other.get()), nullptr);
  auto gone = SceneObject::Create("gone");
  gone->Destroy();
  EXPECT_EQ(pool.GetInstance(*gone, container.get()), nullptr);
  // Both refusals must come before anything is cloned, so no stray copy is left under the live
  // parent.
  EXPECT_EQ(container->ChildCount(), 0u);
}

}  // namespace
}  // namespace bulwark
