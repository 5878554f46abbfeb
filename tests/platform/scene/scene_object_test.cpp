// Hierarchy, world transforms, activity hooks, destruction and copies of scene objects.
#include "platform/scene/scene_object.h"

#include "platform/scene/scene.h"
#include "scene_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using testing::HookLog;
using testing::Near;
using testing::Recorder;

// --- World transforms through parents

struct WorldCase {
  const char* Name;
  Transform Grandparent;
  Transform Parent;
  Transform Child;
  glm::vec3 WorldPosition;
  glm::vec3 WorldForward;
};

// Angles are in degrees. Rotation and scale default to no turn and size 1, so a case names just
// the parts it is about.
Transform Trs(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f),
              glm::vec3 scale = glm::vec3(1.0f)) {
  return Transform{position, EulerDegrees(eulerDegrees), scale};
}

// The case's three objects, each under the one before, placed as the case says.
class WorldTransformTest : public ::testing::TestWithParam<WorldCase> {
 protected:
  void SetUp() override {
    const WorldCase& c = GetParam();
    parent = grandparent->CreateChild("parent");
    child = parent->CreateChild("child");
    // The local values are set after the objects are linked, so world values have to follow later
    // writes to Local without a call to refresh them.
    grandparent->Local = c.Grandparent;
    parent->Local = c.Parent;
    child->Local = c.Child;
  }

  std::shared_ptr<SceneObject> grandparent = SceneObject::Create("grandparent");
  std::shared_ptr<SceneObject> parent;
  std::shared_ptr<SceneObject> child;
};

TEST_P(WorldTransformTest, ComposesThroughParents) {
  const WorldCase& c = GetParam();
  EXPECT_TRUE(Near(child->WorldPosition(), c.WorldPosition));
  EXPECT_TRUE(Near(child->Forward(), c.WorldForward));
  EXPECT_TRUE(Near(child->InverseTransformPoint(c.WorldPosition), glm::vec3(0.0f)));
  EXPECT_TRUE(Near(child->TransformPoint(glm::vec3(0.0f)), c.WorldPosition));
}

// Code that keeps positions in step with the hierarchy (navigation writes them back, targeting
// caches them) relies on the position being exactly the matrix's, not merely close to it.
TEST_P(WorldTransformTest, ThePositionIsTheWorldMatrixColumnBitForBit) {
  // Odd rotations and scales on top of the case, so rounding has every chance to differ.
  grandparent->Local.Rotation = grandparent->Local.Rotation * EulerDegrees({13.0f, 7.0f, 29.0f});
  parent->Local.Scale *= glm::vec3(1.3f, 0.7f, 2.9f);
  child->Local.Rotation = EulerDegrees({0.1f, 33.3f, 71.0f});

  // Column 3 of the matrix holds the translation. The comparison has no tolerance, so
  // WorldPosition has to match the arithmetic of LocalToWorld: a shorter path, equal in theory,
  // may round differently and fail here.
  EXPECT_EQ(child->WorldPosition(), glm::vec3(child->LocalToWorld()[3]));
  EXPECT_EQ(parent->WorldPosition(), glm::vec3(parent->LocalToWorld()[3]));
}

// ParentAllThree shows the order: (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then
// moved to (2, 5, 0). In ChainOfThree the half turn takes (0, 0, 2) to (0, 0, -2) and the
// grandparent adds 1 along x; the turns of 180 and 90 add up to 270, so forward ends on -x.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldTransformTest,
    ::testing::Values(
        WorldCase{"Identity", Trs({}), Trs({}), Trs({1, 2, 3}), {1, 2, 3}, {0, 0, 1}},
        WorldCase{
            "ParentTranslation", Trs({}), Trs({10, 0, 0}), Trs({1, 0, 0}), {11, 0, 0}, {0, 0, 1}},
        // Turning +90 about y takes forward (+z) to the right (+x).
        WorldCase{
            "ParentYaw90", Trs({}), Trs({}, {0, 90, 0}), Trs({0, 0, 1}), {1, 0, 0}, {1, 0, 0}},
        // Pitching +90 about x turns forward downwards.
        WorldCase{
            "ParentPitch90", Trs({}), Trs({}, {90, 0, 0}), Trs({0, 0, 1}), {0, -1, 0}, {0, -1, 0}},
        WorldCase{
            "ParentScale", Trs({}), Trs({}, {}, {2, 3, 4}), Trs({1, 1, 1}), {2, 3, 4}, {0, 0, 1}},
        WorldCase{"ParentAllThree",
                  Trs({}),
                  Trs({0, 5, 0}, {0, 90, 0}, {2, 2, 2}),
                  Trs({0, 0, 1}),
                  {2, 5, 0},
                  {1, 0, 0}},
        WorldCase{"ChainOfThree",
                  Trs({1, 0, 0}),
                  Trs({}, {0, 180, 0}),
                  Trs({0, 0, 2}, {0, 90, 0}),
                  {1, 0, -2},
                  {-1, 0, 0}},
        // Scale applies before the parent's rotation: the stretched axis turns with it.
        WorldCase{"NonUniformScaleThenYaw",
                  Trs({}),
                  Trs({}, {0, 90, 0}, {1, 1, 3}),
                  Trs({0, 0, 1}),
                  {3, 0, 0},
                  {1, 0, 0}}),
    [](const ::testing::TestParamInfo<WorldCase>& info) { return std::string(info.param.Name); });

// The inputs are chosen so that another order shows. With yaw before roll, +x would go to -z and
// the roll would leave it there; with yaw before pitch, +z would go to +x and stay.
TEST(EulerDegreesTest, AppliesZThenXThenY) {
  // Roll 90 first takes +x to +y; then yaw 90 leaves +y alone.
  const glm::quat q = EulerDegrees({0, 90, 90});
  EXPECT_TRUE(Near(q * glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)));
  // Pitch 90 first takes +z down to -y; the yaw then leaves it there.
  EXPECT_TRUE(Near(EulerDegrees({90, 90, 0}) * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)));
}

// Straight up and straight down run along the usual up axis, where a sideways axis cannot be
// derived from the cross product of the two. (1, 2, 3) and (0, -5, 0) are not of length 1, so the
// function also has to cope with input that is not normalized.
TEST(LookRotationTest, TurnsForwardOntoTheDirection) {
  for (const glm::vec3& dir : {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(1, 2, 3),
                               glm::vec3(0, 1, 0), glm::vec3(0, -5, 0)}) {
    const glm::quat q = LookRotation(dir);
    EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(dir))) << dir.x << dir.y << dir.z;
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  // A zero vector has no direction and normalizing it would divide by zero; the result must leave
  // forward on +z.
  EXPECT_TRUE(Near(LookRotation({0, 0, 0}) * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)));
}

// --- SetParent

struct ReparentCase {
  const char* Name;
  bool WorldPositionStays;
};

class SetParentTest : public ::testing::TestWithParam<ReparentCase> {};

// The parents are scaled evenly on all axes, because an uneven scale under a rotation can produce
// a skew that position, rotation and scale cannot hold. Keeping the world scale of 2 under a
// parent of 0.5 takes a local scale of 4.
TEST_P(SetParentTest, KeepsWorldOrLocalValues) {
  auto oldParent = SceneObject::Create("old");
  oldParent->Local = Trs({3, 0, 0}, {0, 45, 0}, {2, 2, 2});
  auto newParent = SceneObject::Create("new");
  newParent->Local = Trs({0, 1, -4}, {30, -90, 0}, {0.5f, 0.5f, 0.5f});
  auto child = oldParent->CreateChild("child");
  child->Local = Trs({1, 2, 3}, {10, 20, 30}, {1, 1, 1});

  const glm::vec3 worldPosition = child->WorldPosition();
  const glm::vec3 worldForward = child->Forward();
  const glm::vec3 worldScale = child->LossyScale();
  const Transform local = child->Local;

  ASSERT_TRUE(child->SetParent(newParent.get(), GetParam().WorldPositionStays));
  EXPECT_EQ(child->Parent(), newParent.get());
  EXPECT_EQ(oldParent->ChildCount(), 0u);
  ASSERT_EQ(newParent->ChildCount(), 1u);
  if (GetParam().WorldPositionStays) {
    EXPECT_TRUE(Near(child->WorldPosition(), worldPosition));
    EXPECT_TRUE(Near(child->Forward(), worldForward));
    EXPECT_TRUE(Near(child->LossyScale(), worldScale));
  } else {
    // Here the local values stay as they were, so the child jumps to wherever the new parent's
    // transform puts them.
    EXPECT_TRUE(Near(child->Local.Position, local.Position));
    EXPECT_TRUE(Near(child->Local.Scale, local.Scale));
    EXPECT_TRUE(Near(child->WorldPosition(), newParent->TransformPoint(local.Position)));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SetParentTest,
                         ::testing::Values(ReparentCase{"KeepWorld", true},
                                           ReparentCase{"KeepLocal", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A parent link back to a descendant or to the object itself would make a walk up the parents
// endless. A refused call returns false and leaves the old parent in place.
TEST(SceneObjectHierarchyTest, RefusesCyclesAndDestroyedParents) {
  auto root = SceneObject::Create("root");
  auto child = root->CreateChild("child");
  auto grandchild = child->CreateChild("grandchild");

  EXPECT_FALSE(root->SetParent(grandchild.get()));
  EXPECT_FALSE(root->SetParent(root.get()));
  EXPECT_EQ(grandchild->Parent(), child.get());

  auto other = SceneObject::Create("other");
  other->Destroy();
  EXPECT_FALSE(grandchild->SetParent(other.get()));
  EXPECT_EQ(grandchild->Parent(), child.get());
}

TEST(SceneObjectHierarchyTest, ChildrenKeepOrderAndSiblingIndexMoves) {
  auto root = SceneObject::Create("root");
  auto a = root->CreateChild("a");
  auto b = root->CreateChild("b");
  auto c = root->CreateChild("c");
  c->SetSiblingIndex(0);
  EXPECT_EQ(root->Child(0), c.get());
  EXPECT_EQ(root->Child(1), a.get());
  EXPECT_EQ(root->Child(2), b.get());
  EXPECT_EQ(b->SiblingIndex(), 2u);
  // An index past the end means the last place, so the order is now c, b, a.
  a->SetSiblingIndex(99);
  EXPECT_EQ(root->Child(2), a.get());
  EXPECT_EQ(root->FindChild("b"), b.get());
  EXPECT_EQ(root->FindChild("missing"), nullptr);
}

// Without a parent the child stays in its scene and joins the roots behind the existing one. The
// world position is kept by default: 5 + 1 = 6 becomes its own local x.
TEST(SceneObjectHierarchyTest, SetParentNullMakesASceneRoot) {
  Scene scene;
  auto parent = scene.CreateObject("parent");
  auto child = scene.CreateObject("child", parent.get());
  child->Local.Position = {1, 0, 0};
  parent->Local.Position = {5, 0, 0};
  ASSERT_TRUE(child->SetParent(nullptr));
  EXPECT_EQ(child->Parent(), nullptr);
  EXPECT_EQ(child->OwnerScene(), &scene);
  ASSERT_EQ(scene.Roots().size(), 2u);
  EXPECT_EQ(scene.Roots()[1], child);
  EXPECT_TRUE(Near(child->WorldPosition(), {6, 0, 0}));
}

// --- Activity and hooks

TEST(SceneObjectActivityTest, ActiveInHierarchyNeedsEveryAncestor) {
  auto root = SceneObject::Create("root");
  auto child = root->CreateChild("child");
  auto grandchild = child->CreateChild("grandchild");
  EXPECT_TRUE(grandchild->ActiveInHierarchy());

  root->SetActive(false);
  EXPECT_TRUE(grandchild->ActiveSelf());
  EXPECT_FALSE(grandchild->ActiveInHierarchy());

  child->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(grandchild->ActiveInHierarchy());
  child->SetActive(true);
  EXPECT_TRUE(grandchild->ActiveInHierarchy());
}

TEST(SceneObjectActivityTest, HooksFollowActivityChanges) {
  auto log = std::make_shared<HookLog>();
  auto root = SceneObject::Create("root");
  auto child = root->CreateChild("child");
  auto hidden = child->CreateChild("hidden");
  hidden->SetActive(false);
  root->AddBehaviour<Recorder>(log, "root");
  child->AddBehaviour<Recorder>(log, "child");
  // hidden is inactive when it gets its behaviour, so no enable hook runs; for the other two it
  // runs as soon as the behaviour is added.
  hidden->AddBehaviour<Recorder>(log, "hidden");
  EXPECT_THAT(*log, ElementsAre("root:enable", "child:enable"));

  log->clear();
  root->SetActive(false);
  EXPECT_THAT(*log, ElementsAre("root:disable", "child:disable"));

  log->clear();
  root->SetActive(false);   // no change, no hooks
  hidden->SetActive(true);  // still under an inactive root
  EXPECT_TRUE(log->empty());

  // hidden had its own flag set while root was off, so its enable hook is due now, together with
  // the others and after its parents.
  root->SetActive(true);
  EXPECT_THAT(*log, ElementsAre("root:enable", "child:enable", "hidden:enable"));

  log->clear();
  auto inactiveParent = SceneObject::Create("inactive");
  inactiveParent->SetActive(false);
  // No flag of child or hidden changes here. The hooks run because the new parent is inactive, and
  // root is not in the list since it did not move.
  child->SetParent(inactiveParent.get());
  EXPECT_THAT(*log, ElementsAre("child:disable", "hidden:disable"));
}

// A hook that changes activity again must not lead to doubled or lost hooks.
class DisablesItself : public ClonableBehaviour<DisablesItself> {
 public:
  explicit DisablesItself(std::shared_ptr<HookLog> log) : Log(std::move(log)) {}
  // SetActive is called again from within the SetActive that is still handing out enable hooks.
  // The outer call must notice the new state when the hook returns, otherwise it could leave the
  // behaviour marked as enabled.
  void OnEnable() override {
    Log->push_back("enable");
    Object()->SetActive(false);
  }
  void OnDisable() override { Log->push_back("disable"); }
  std::shared_ptr<HookLog> Log;
};

TEST(SceneObjectActivityTest, HookThatDeactivatesItsObjectGetsOneDisable) {
  auto log = std::make_shared<HookLog>();
  auto root = SceneObject::Create("root");
  // The object is off while the behaviour is added, so the hook first runs inside SetActive(true)
  // and not inside AddBehaviour.
  root->SetActive(false);
  auto& behaviour = root->AddBehaviour<DisablesItself>(log);
  root->SetActive(true);
  EXPECT_THAT(*log, ElementsAre("enable", "disable"));
  EXPECT_FALSE(behaviour.IsEnabled());
  EXPECT_FALSE(root->ActiveSelf());
}

TEST(SceneObjectActivityTest, RemoveBehaviourRunsItsHooks) {
  auto log = std::make_shared<HookLog>();
  auto root = SceneObject::Create("root");
  auto& r = root->AddBehaviour<Recorder>(log, "r");
  // Removal frees the behaviour, as the expired reference shows, so r dangles afterwards and later
  // checks must not touch it.
  std::weak_ptr<Recorder> ref = WeakRef(&r);
  EXPECT_TRUE(root->RemoveBehaviour(r));
  EXPECT_THAT(*log, ElementsAre("r:enable", "r:disable", "r:destroy"));
  EXPECT_TRUE(ref.expired());
  EXPECT_EQ(root->GetBehaviour<Recorder>(), nullptr);
}

// --- Behaviour lookup

class IMarkerInterface {
 public:
  virtual ~IMarkerInterface() = default;
  virtual int Value() const = 0;
};

// The interface is not derived from a behaviour class, so a lookup by interface has to find it
// from the behaviour's actual type at run time.
class Tagged : public ClonableBehaviour<Tagged>, public IMarkerInterface {
 public:
  explicit Tagged(int value) : Number(value) {}
  int Value() const override { return Number; }
  int Number;
};

TEST(SceneObjectBehaviourTest, LookupInChildrenIsDepthFirstAndRespectsActivity) {
  auto root = SceneObject::Create("root");
  auto a = root->CreateChild("a");
  auto a1 = a->CreateChild("a1");
  auto b = root->CreateChild("b");
  // The values are added in the order 1, 2, 3 but belong to a1, b and a; the depth first walk
  // visits a, a1, b and so gives 3, 1, 2.
  a1->AddBehaviour<Tagged>(1);
  b->AddBehaviour<Tagged>(2);
  a->AddBehaviour<Tagged>(3);

  auto values = [](const std::vector<IMarkerInterface*>& found) {
    std::vector<int> out;
    for (auto* f : found)
      out.push_back(f->Value());
    return out;
  };
  // Interfaces are found through the behaviours that implement them.
  EXPECT_THAT(values(root->GetBehavioursInChildren<IMarkerInterface>()), ElementsAre(3, 1, 2));
  EXPECT_EQ(root->GetBehaviour<Tagged>(), nullptr);
  EXPECT_EQ(root->GetBehaviourInChildren<Tagged>()->Number, 3);
  // The search upwards begins with the object itself, so a1 yields its own 1 and not the 3 of its
  // parent.
  EXPECT_EQ(a1->GetBehaviourInParent<Tagged>()->Number, 1);
  EXPECT_EQ(b->GetBehaviourInParent<IMarkerInterface>()->Value(), 2);

  // Switching a off hides a1 too, although its own flag is still set, which leaves b. Passing true
  // brings inactive objects back in.
  a->SetActive(false);
  EXPECT_THAT(values(root->GetBehavioursInChildren<IMarkerInterface>()), ElementsAre(2));
  EXPECT_THAT(values(root->GetBehavioursInChildren<IMarkerInterface>(true)), ElementsAre(3, 1, 2));
  EXPECT_EQ(a->GetBehaviourInChildren<Tagged>(), nullptr);
  EXPECT_EQ(a->GetBehaviourInChildren<Tagged>(true)->Number, 3);
}

// --- Destruction

TEST(SceneObjectDestroyTest, DestroysTheSubtreeParentsFirst) {
  auto log = std::make_shared<HookLog>();
  auto root = SceneObject::Create("root");
  auto child = root->CreateChild("child");
  auto grandchild = child->CreateChild("grandchild");
  auto sibling = root->CreateChild("sibling");
  child->AddBehaviour<Recorder>(log, "child");
  // grandchild is inactive before it gets its behaviour, so on destruction it must get a destroy
  // hook but no disable hook.
  grandchild->SetActive(false);
  grandchild->AddBehaviour<Recorder>(log, "grandchild");
  std::weak_ptr<SceneObject> childRef = child;
  std::weak_ptr<SceneObject> grandchildRef = grandchild;
  std::weak_ptr<Recorder> behaviourRef = WeakRef(child->GetBehaviour<Recorder>());
  log->clear();

  child->Destroy();
  EXPECT_THAT(*log, ElementsAre("child:disable", "child:destroy", "grandchild:destroy"));
  // The shared pointers in this test still hold child and grandchild, so their weak references
  // have not expired; IsAlive has to look at the destroyed state as well.
  EXPECT_FALSE(IsAlive(childRef));
  EXPECT_FALSE(IsAlive(grandchildRef));
  EXPECT_FALSE(IsAlive(behaviourRef));
  EXPECT_TRUE(child->IsDestroyed());  // still held here, but only as a shell
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(root->ChildCount(), 1u);
  EXPECT_EQ(root->Child(0), sibling.get());

  // Once the test lets go, nothing else may hold the objects: a strong reference left behind in
  // the tree would keep these from expiring.
  child.reset();
  grandchild.reset();
  EXPECT_TRUE(childRef.expired());
  EXPECT_TRUE(grandchildRef.expired());

  log->clear();
  root->Destroy();
  root->Destroy();
  EXPECT_TRUE(log->empty());
  EXPECT_TRUE(sibling->IsDestroyed());
}

// --- Copies

class Follower : public ClonableBehaviour<Follower> {
 public:
  std::weak_ptr<SceneObject> Target;
  // A plain pointer does not keep the partner alive, and a copy of this behaviour starts out with
  // the original's pointer until OnCloned replaces it.
  Tagged* Partner = nullptr;
  int Counter = 0;
  // Where the map gives no copy the reference stays as it was, so a target outside the copied tree
  // is shared by both.
  void OnCloned(const CloneMap& map) override {
    auto target = Target.lock();
    if (SceneObject* copy = map.MapObject(target.get())) Target = copy->weak_from_this();
    if (Tagged* copy = map.Map(Partner)) Partner = copy;
  }
};

class NotCopied : public SceneBehaviour {
 public:
  // A null result means that the behaviour is left out of the copy, without making the copy of the
  // object fail.
  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }
};

TEST(SceneObjectCloneTest, CopyIsDeepAndIndependent) {
  auto log = std::make_shared<HookLog>();
  auto original = SceneObject::Create("unit");
  original->Local = Trs({1, 2, 3}, {0, 30, 0}, {2, 2, 2});
  original->Layout = RectLayout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {4, 5}, {6, 7}};
  original->Collider =
      bulwark::Collider{bulwark::Collider::Shape::Sphere, {0, 1, 0}, {1, 1, 1}, 2.0f, false};
  original->Shapes.push_back(Shape{
      .Type = Shape::Kind::Capsule, .Color = {1, 0, 0, 1}, .Size = {1, 2, 1}, .Offset = {0, 1, 0}});
  original->SetTransient(true);
  auto body = original->CreateChild("body");
  auto hidden = original->CreateChild("hidden");
  hidden->SetActive(false);
  auto& partner = body->AddBehaviour<Tagged>(7);
  auto& follower = original->AddBehaviour<Follower>();
  // Both references lead from a behaviour on the root to the child body, so OnCloned can set them
  // right only after the child and its behaviours have been copied.
  follower.Target = body;
  follower.Partner = &partner;
  follower.Counter = 5;
  original->AddBehaviour<NotCopied>();
  hidden->AddBehaviour<Recorder>(log, "hidden");

  auto copy = original->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->InstanceId(), original->InstanceId());
  EXPECT_EQ(copy->Name(), "unit");
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_TRUE(copy->IsTransient());
  EXPECT_TRUE(Near(copy->Local.Position, original->Local.Position));
  EXPECT_EQ(copy->Layout, original->Layout);
  ASSERT_TRUE(copy->Collider.has_value());
  EXPECT_EQ(copy->Collider->Type, bulwark::Collider::Shape::Sphere);
  EXPECT_FALSE(copy->Collider->Enabled);
  ASSERT_EQ(copy->Shapes.size(), 1u);
  EXPECT_EQ(copy->Shapes[0].Type, Shape::Kind::Capsule);
  ASSERT_EQ(copy->ChildCount(), 2u);
  EXPECT_EQ(copy->Child(0)->Name(), "body");
  EXPECT_FALSE(copy->Child(1)->ActiveSelf());
  EXPECT_EQ(copy->GetBehaviour<NotCopied>(), nullptr);
  EXPECT_EQ(copy->Behaviours().size(), 1u);

  // References inside the tree point into the copy, not the original.
  auto* copiedFollower = copy->GetBehaviour<Follower>();
  ASSERT_NE(copiedFollower, nullptr);
  EXPECT_NE(copiedFollower, &follower);
  EXPECT_EQ(copiedFollower->Object(), copy.get());
  EXPECT_EQ(copiedFollower->Counter, 5);
  EXPECT_EQ(copiedFollower->Target.lock().get(), copy->Child(0));
  EXPECT_EQ(copiedFollower->Partner, copy->Child(0)->GetBehaviour<Tagged>());

  // Changing the copy leaves the original alone.
  copiedFollower->Counter = 9;
  copy->Child(0)->GetBehaviour<Tagged>()->Number = 8;
  copy->SetName("other");
  copy->Local.Position = {9, 9, 9};
  copy->Layout->Size = {1, 1};
  copy->Child(0)->Destroy();
  EXPECT_EQ(follower.Counter, 5);
  EXPECT_EQ(partner.Number, 7);
  EXPECT_EQ(original->Name(), "unit");
  EXPECT_TRUE(Near(original->Local.Position, {1, 2, 3}));
  EXPECT_EQ(original->Layout->Size, glm::vec2(6, 7));
  EXPECT_EQ(original->ChildCount(), 2u);
  EXPECT_FALSE(body->IsDestroyed());
  // The inactive part got no hooks in either tree.
  EXPECT_TRUE(log->empty());
}

TEST(SceneObjectCloneTest, CopyUnderAParentEnablesOnceAttached) {
  auto log = std::make_shared<HookLog>();
  auto original = SceneObject::Create("template");
  original->SetActive(false);
  original->AddBehaviour<Recorder>(log, "t");
  auto parent = SceneObject::Create("parent");
  // The copy takes over the inactive flag of the original, so attaching it to an active parent
  // runs no hook yet.
  auto copy = original->Clone(parent.get());
  EXPECT_EQ(copy->Parent(), parent.get());
  EXPECT_TRUE(log->empty());
  copy->SetActive(true);
  EXPECT_THAT(*log, ElementsAre("t:enable"));

  parent->Destroy();
  // A destroyed parent cannot take children, so no copy is handed out at all, rather than one
  // without a parent.
  EXPECT_EQ(original->Clone(parent.get()), nullptr);
}

}  // namespace
}  // namespace bulwark
