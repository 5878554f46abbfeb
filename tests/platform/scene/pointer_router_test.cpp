// Pointer routing over the scene: down, up and click, with the drag rule.
#include "platform/scene/picking.h"

#include "scene_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;

// Both targets write into one shared log, so a test can check the order of events across objects.
class PointerLog : public ClonableBehaviour<PointerLog>, public IPointerHandler {
 public:
  PointerLog(std::shared_ptr<std::vector<std::string>> log, std::string tag)
      : Log(std::move(log)), Tag(std::move(tag)) {}
  void OnPointerDown(const PointerEventData&) override { Log->push_back(Tag + ":down"); }
  void OnPointerUp(const PointerEventData& data) override {
    Log->push_back(Tag + ":up");
    LastUp = data;
  }
  void OnClick(const PointerEventData&) override { Log->push_back(Tag + ":click"); }

  std::shared_ptr<std::vector<std::string>> Log;
  std::string Tag;
  PointerEventData LastUp;
};

// A camera at z = -10 looking at +z over a 1000 x 1000 screen: the screen
// centre looks at the origin, and each box is about 100 px wide.
class PointerRouterTest : public ::testing::Test {
 protected:
  // The camera is set up after the router is built, so the router has to work with the camera's
  // state at the time of a call. Members are built in the order of declaration, so scene, camera
  // and log are ready before AddTarget uses them here.
  PointerRouterTest() : router(scene, camera) {
    camera.Position = {0, 0, -10};
    camera.Aspect = 1.0f;
    router.ScreenSize = {1000, 1000};
    left = AddTarget("left", {-3, 0, 0});
    right = AddTarget("right", {3, 0, 0});
  }

  std::shared_ptr<SceneObject> AddTarget(const std::string& name, glm::vec3 position) {
    auto o = scene.CreateObject(name);
    o->Local.Position = position;
    o->Collider = bulwark::Collider{};
    o->AddBehaviour<PointerLog>(log, name);
    return o;
  }

  glm::vec2 ScreenOf(const SceneObject& o) const {
    return glm::vec2(camera.WorldToScreenPoint(o.WorldPosition(), router.ScreenSize));
  }

  Scene scene;
  Camera camera;
  PointerRouter router;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<SceneObject> left, right;
};

struct Gesture {
  const char* Name;
  std::vector<glm::vec2> Moves;  // offsets from the press point
  glm::vec2 ReleaseOffset;
  bool Clicks;
};

class PointerGestureTest : public PointerRouterTest,
                           public ::testing::WithParamInterface<Gesture> {};

TEST_P(PointerGestureTest, ClickNeedsReleaseOnTheSameObjectWithoutDrag) {
  const Gesture& g = GetParam();
  const glm::vec2 start = ScreenOf(*left);
  ASSERT_TRUE(router.Press(start));
  // The offsets count from the press point, not from the last move: SmallWobble reaches {-6, 8},
  // which is 10 px away and still no drag.
  for (const glm::vec2& m : g.Moves)
    router.Move(start + m);
  // Release reports whether a click was sent. The up event comes either way.
  EXPECT_EQ(router.Release(start + g.ReleaseOffset), g.Clicks);
  if (g.Clicks) {
    EXPECT_THAT(*log, ElementsAre("left:down", "left:up", "left:click"));
  } else {
    EXPECT_THAT(*log, ElementsAre("left:down", "left:up"));
  }
}

// DragAndBack goes 11 px out, over the threshold of 10, and the drag stays in force although the
// pointer returns to the start. The jump of 30 px stays inside the box, about 50 px to either
// side, so distance alone denies the click. The 520 px span the six units from left to right.
INSTANTIATE_TEST_SUITE_P(
    Gestures, PointerGestureTest,
    ::testing::Values(Gesture{"Tap", {}, {0, 0}, true},
                      Gesture{"SmallWobble", {{3, 4}, {-6, 8}}, {2, -2}, true},
                      // Exactly the threshold is not yet a drag.
                      Gesture{"AtThreshold", {{10, 0}}, {0, 10}, true},
                      Gesture{"DragAndBack", {{11, 0}, {0, 0}}, {0, 0}, false},
                      // A release far from the press is a drag even without moves.
                      Gesture{"JumpWithinTheObject", {}, {0, 30}, false},
                      Gesture{"ReleasedOnAnotherObject", {}, {520, 0}, false},
                      Gesture{"ReleasedOnNothing", {}, {0, 400}, false}),
    [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.Name); });

TEST_F(PointerRouterTest, UpGoesToThePressedObjectWhereverTheRelease) {
  // With the threshold out of reach, the change of object is the one thing left that can deny the
  // click.
  router.DragThreshold = 10000.0f;
  ASSERT_TRUE(router.Press(ScreenOf(*left)));
  EXPECT_FALSE(router.Release(ScreenOf(*right)));
  EXPECT_THAT(*log, ElementsAre("left:down", "left:up"));
  const auto& data = left->GetBehaviour<PointerLog>()->LastUp;
  // Pressed names the object that took the press, Hit the one under the release point.
  EXPECT_EQ(data.Pressed, left.get());
  EXPECT_EQ(data.Hit, right.get());
}

// body has no handler, so the search climbs to left. body is nearer to the camera, so its centre
// lies about 29 px from left's on the screen; the threshold is raised to keep that from counting
// as a drag.
TEST_F(PointerRouterTest, HandlerIsFoundOnTheNearestParent) {
  auto body = scene.CreateObject("body", left.get());
  body->Local.Position = {0, 0, -1};  // in front of its parent's box
  body->Collider = bulwark::Collider{};
  EXPECT_EQ(router.HandlerObjectAt(ScreenOf(*body)), left.get());
  // Pressed on the child and released on the parent: the same handler.
  router.DragThreshold = 100.0f;
  ASSERT_TRUE(router.Press(ScreenOf(*body)));
  EXPECT_EQ(router.PressedObject(), left.get());
  EXPECT_TRUE(router.Release(ScreenOf(*left)));
  EXPECT_THAT(*log, ElementsAre("left:down", "left:up", "left:click"));
}

TEST_F(PointerRouterTest, PressOnNothingIsNotTaken) {
  const glm::vec2 empty(500, 900);
  EXPECT_FALSE(router.WouldTake(empty));
  EXPECT_FALSE(router.Press(empty));
  EXPECT_FALSE(router.IsPressed());
  EXPECT_FALSE(router.Release(empty));
  // A collider without any handler up its chain is not taken either.
  auto plain = scene.CreateObject("plain");
  plain->Local.Position = {0, 3, 0};
  plain->Collider = bulwark::Collider{};
  EXPECT_FALSE(router.WouldTake(ScreenOf(*plain)));
  EXPECT_TRUE(router.WouldTake(ScreenOf(*left)));
  EXPECT_TRUE(log->empty());
}

TEST_F(PointerRouterTest, PressedObjectDestroyedBeforeReleaseGetsNothing) {
  ASSERT_TRUE(router.Press(ScreenOf(*left)));
  // The fixture still holds left, so the destroyed object stays in memory; the router has to check
  // for destruction, as an expired pointer would not show it.
  left->Destroy();
  EXPECT_EQ(router.PressedObject(), nullptr);
  EXPECT_FALSE(router.Release(ScreenOf(*left)));
  EXPECT_THAT(*log, ElementsAre("left:down"));
}

// The first press is closed with an up before the second one opens, so each down is followed by
// its own up.
TEST_F(PointerRouterTest, SecondPressEndsTheHeldOneWithoutAClick) {
  ASSERT_TRUE(router.Press(ScreenOf(*left)));
  ASSERT_TRUE(router.Press(ScreenOf(*right)));
  EXPECT_TRUE(router.Release(ScreenOf(*right)));
  EXPECT_THAT(*log, ElementsAre("left:down", "left:up", "right:down", "right:up", "right:click"));
}

}  // namespace
}  // namespace bulwark
