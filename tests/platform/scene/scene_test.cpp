// Scene roots, lookup by name in depth-first order, iteration and teardown.
#include "platform/scene/scene.h"

#include "scene_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using testing::HookLog;
using testing::Recorder;

// Checks how a scene orders, finds, takes over and tears down its objects. SceneFindTest builds
// the same nine-object tree before each of its tests, and those tests read the visiting order back
// as names or compare returned pointers with first to fourth. The standalone tests build their own
// scenes and follow ownership through OwnerScene, Parent and the number of roots. Teardown order
// is read from a log that two Recorder behaviours share.
std::vector<std::string> Names(const Scene& scene, bool includeInactive) {
  std::vector<std::string> names;
  for (const auto& o : scene.Objects(includeInactive))
    names.push_back(o->Name());
  return names;
}

// root1
//   a          (inactive)
//     target   <- "target" #1, only found with inactive objects
//   b
//     b1
//       target <- "target" #2, deepest active one
//   target     <- "target" #3
// root2
//   target     <- "target" #4
class SceneFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto root1 = scene.CreateObject("root1");
    auto a = scene.CreateObject("a", root1.get());
    first = scene.CreateObject("target", a.get());
    auto b = scene.CreateObject("b", root1.get());
    auto b1 = scene.CreateObject("b1", b.get());
    second = scene.CreateObject("target", b1.get());
    third = scene.CreateObject("target", root1.get());
    auto root2 = scene.CreateObject("root2");
    fourth = scene.CreateObject("target", root2.get());
    // Only a is switched off. The target below it is never deactivated itself, so whatever hides
    // it comes from its parent's state.
    a->SetActive(false);
  }

  Scene scene;
  // Shared ownership keeps a target's address valid after Destroy, so the tests can go on
  // comparing pointers.
  std::shared_ptr<SceneObject> first, second, third, fourth;
};

TEST_F(SceneFindTest, VisitsDepthFirstWithChildrenInOrder) {
  EXPECT_THAT(Names(scene, true), ElementsAre("root1", "a", "target", "b", "b1", "target", "target",
                                              "root2", "target"));
  EXPECT_THAT(Names(scene, false),
              ElementsAre("root1", "b", "b1", "target", "target", "root2", "target"));
}

TEST_F(SceneFindTest, FindByNameTakesTheFirstInDepthFirstOrder) {
  EXPECT_EQ(scene.FindByName("target", true), first.get());
  // An inactive parent hides its subtree from the active-only lookup.
  EXPECT_EQ(scene.FindByName("target"), second.get());
  // Each step takes away the current first match, so the lookup moves on from second to third and
  // then to fourth in root2.
  second->SetActive(false);
  EXPECT_EQ(scene.FindByName("target"), third.get());
  third->Destroy();
  EXPECT_EQ(scene.FindByName("target"), fourth.get());
  EXPECT_EQ(scene.FindByName("missing", true), nullptr);
  // The search stays inside root1's subtree. fourth is still active, but it belongs to root2 and
  // must not be returned.
  EXPECT_EQ(scene.Roots()[0]->FindInChildren("target"), nullptr);
  EXPECT_EQ(scene.Roots()[0]->FindInChildren("target", true), first.get());
}

TEST_F(SceneFindTest, ForEachSurvivesDestructionInsideTheCallback) {
  std::vector<std::string> seen;
  scene.ForEach([&](SceneObject& o) {
    seen.push_back(o.Name());
    // Destroying the rest of root1's subtree while visiting it.
    if (o.Name() == "b") third->Destroy();
    // b1 is destroyed during its own visit, and its child second must then not be visited.
    if (o.Name() == "b1") o.Destroy();
    return true;
  });
  // Two of the seven active objects drop out: third is destroyed before its turn and second goes
  // with b1. The remaining "target" is fourth.
  EXPECT_THAT(seen, ElementsAre("root1", "b", "b1", "root2", "target"));
}

TEST(SceneTest, InstantiateAddsARootAndAddTakesAnObjectOver) {
  Scene scene;
  auto original = SceneObject::Create("template");
  original->CreateChild("part");
  auto copy = scene.Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(scene.Roots().size(), 1u);
  EXPECT_EQ(scene.Roots()[0], copy);
  EXPECT_EQ(copy->OwnerScene(), &scene);
  EXPECT_EQ(copy->Child(0)->OwnerScene(), &scene);
  EXPECT_EQ(original->OwnerScene(), nullptr);

  auto holder = scene.CreateObject("holder");
  // With a parent given, the copy becomes a child. The two roots counted below are the first copy
  // and holder.
  auto placed = scene.Instantiate(*original, holder.get());
  EXPECT_EQ(placed->Parent(), holder.get());
  EXPECT_EQ(scene.Roots().size(), 2u);

  // Add takes the object itself and not a copy, so original now reports this scene as its owner.
  EXPECT_TRUE(scene.Add(original));
  EXPECT_EQ(original->OwnerScene(), &scene);
  EXPECT_EQ(scene.Roots().size(), 3u);
  EXPECT_TRUE(scene.Add(original));  // already a root: nothing changes
  EXPECT_EQ(scene.Roots().size(), 3u);
}

TEST(SceneTest, DestroyingTheSceneDestroysEverything) {
  auto log = std::make_shared<HookLog>();
  // Declared outside the inner block so that the child outlives the scene and can be inspected
  // afterwards.
  std::shared_ptr<SceneObject> kept;
  {
    Scene scene;
    auto root = scene.CreateObject("root");
    kept = scene.CreateObject("child", root.get());
    kept->AddBehaviour<Recorder>(log, "child");
    scene.CreateObject("other")->AddBehaviour<Recorder>(log, "other");
  }
  EXPECT_THAT(*log, ElementsAre("child:enable", "other:enable", "child:disable", "child:destroy",
                                "other:disable", "other:destroy"));
  EXPECT_TRUE(kept->IsDestroyed());
  EXPECT_EQ(kept->OwnerScene(), nullptr);
  EXPECT_EQ(kept->Parent(), nullptr);
}

}  // namespace
}  // namespace bulwark
