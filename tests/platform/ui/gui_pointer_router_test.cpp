// Pointer routing over the GUI and on to the scene behind it.
#include "platform/ui/gui_pointer_router.h"

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/scroll_view.h"
#include "ui_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Log = std::vector<std::string>;

// Records every pointer call, tagged with its object's name.
class PointerLog : public ClonableBehaviour<PointerLog>, public IGuiPointerHandler {
 public:
  explicit PointerLog(std::shared_ptr<Log> log) : Entries(std::move(log)) {}
  void OnPointerDown(GuiPointerEventData&) override { Add("down"); }
  void OnPointerUp(GuiPointerEventData&) override { Add("up"); }
  void OnPointerClick(GuiPointerEventData& data) override {
    Add("click");
    ClickHit = data.PressHit;
  }
  void Add(const std::string& what) { Entries->push_back(Object()->Name() + ":" + what); }

  std::shared_ptr<Log> Entries;
  SceneObject* ClickHit = nullptr;
};

// A scene handler, as scene objects carry them.
class ScenePointerLog : public ClonableBehaviour<ScenePointerLog>, public IPointerHandler {
 public:
  explicit ScenePointerLog(std::shared_ptr<Log> log) : Entries(std::move(log)) {}
  void OnPointerDown(const PointerEventData&) override { Add("down"); }
  void OnPointerUp(const PointerEventData&) override { Add("up"); }
  void OnClick(const PointerEventData&) override { Add("click"); }
  void Add(const std::string& what) { Entries->push_back(Object()->Name() + ":" + what); }

  std::shared_ptr<Log> Entries;
};

// A button that forbids the click from its press, as a tutorial gate does.
class GatedButton : public ClonableBehaviour<GatedButton, Button> {
 public:
  bool Allow = false;
  void OnPointerDown(GuiPointerEventData& data) override {
    if (Allow) {
      Button::OnPointerDown(data);
    } else {
      data.EligibleForClick = false;
    }
  }
};

// The canvas at its reference size (one screen pixel per unit) in front of a
// scene whose camera looks at a box in the middle of the screen.
class GuiPointerRouterTest : public ::testing::Test {
 protected:
  GuiPointerRouterTest() : canvas(gui), sceneRouter(world, camera), router(canvas, &sceneRouter) {
    camera.Position = {0, 0, -10};
    camera.Aspect = 540.0f / 960.0f;
    sceneRouter.ScreenSize = {540, 960};
    auto box = world.CreateObject("tower");
    box->Collider = bulwark::Collider{};
    box->AddBehaviour<ScenePointerLog>(log);
  }

  // A button over `min`..`min + size` with an image, logging its clicks.
  std::shared_ptr<SceneObject> AddButton(const std::string& name, glm::vec2 min, glm::vec2 size,
                                         SceneObject* parent = nullptr) {
    auto o = testing::AddBox(gui, name, min, size, parent);
    o->AddBehaviour<Image>();
    o->AddBehaviour<Button>().OnClick.AddListener([this, name] { clicks.push_back(name); });
    return o;
  }

  Scene gui;
  Canvas canvas;
  Scene world;
  Camera camera;
  PointerRouter sceneRouter;
  GuiPointerRouter router;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::vector<std::string> clicks;
};

TEST_F(GuiPointerRouterTest, TapOnButtonClicksIt) {
  auto play = AddButton("play", {100, 100}, {100, 50});
  auto& button = *play->GetBehaviour<Button>();

  EXPECT_EQ(router.Press({150, 125}), PointerLayer::Gui);
  EXPECT_TRUE(button.IsPressed());
  EXPECT_TRUE(router.Release({150, 125}));
  EXPECT_FALSE(button.IsPressed());
  EXPECT_THAT(clicks, ElementsAre("play"));
}

struct GestureCase {
  const char* Name;
  std::vector<glm::vec2> Moves;  // offsets from the press, the last is the release
  bool Clicks;
};

class GuiGestureTest : public GuiPointerRouterTest,
                       public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GuiGestureTest, ClickOnlyWithoutDragAndOverTheSameControl) {
  AddButton("play", {100, 100}, {100, 50});
  const glm::vec2 press{150, 125};
  router.Press(press);
  for (size_t i = 0; i + 1 < GetParam().Moves.size(); ++i)
    router.Move(press + GetParam().Moves[i]);
  EXPECT_EQ(router.Release(press + GetParam().Moves.back()), GetParam().Clicks);
  EXPECT_EQ(clicks.size(), GetParam().Clicks ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GuiGestureTest,
    ::testing::Values(GestureCase{"StillTap", {{0, 0}}, true},
                      GestureCase{"JitterInsideThreshold", {{6, -6}, {-5, 5}, {3, 0}}, true},
                      // Out past the threshold and back again is still a drag.
                      GestureCase{"DragAndBack", {{30, 0}, {0, 0}}, false},
                      // Past the threshold but still over the button.
                      GestureCase{"DragWithinTheButton", {{40, 0}}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GuiPointerRouterTest, ReleaseOverAnotherControlClicksNeither) {
  AddButton("left", {0, 0}, {100, 100});
  AddButton("right", {100, 0}, {100, 100});
  router.DragThreshold = 1000.0f;
  router.Press({95, 50});
  EXPECT_FALSE(router.Release({105, 50}));
  EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(GuiPointerRouterTest, TopmostControlWinsByHierarchyOrder) {
  AddButton("back", {100, 100}, {200, 200});
  AddButton("front", {150, 150}, {50, 50});
  auto panel = testing::AddBox(gui, "panel", {0, 0}, {120, 120});
  AddButton("child", {0, 0}, {120, 120}, panel.get());

  router.Tap({175, 175});  // front is a later sibling
  router.Tap({250, 250});  // only back is there
  router.Tap({110, 110});  // the panel comes after back, its child is on top
  EXPECT_THAT(clicks, ElementsAre("front", "back", "child"));
}

TEST_F(GuiPointerRouterTest, HitMarginWidensWhereASmallButtonTakesAPress) {
  auto plus = AddButton("plus", {100, 100}, {30, 30});
  plus->GetBehaviour<Button>()->HitMargin = glm::vec2(10.0f);
  AddButton("other", {200, 100}, {30, 30});

  router.Tap({95, 135});   // inside the margin, outside the drawn square
  router.Tap({85, 115});   // past the margin
  router.Tap({195, 115});  // the other button has no margin
  EXPECT_THAT(clicks, ElementsAre("plus"));
}

TEST_F(GuiPointerRouterTest, ImageWithoutHandlerBlocksWhatIsBehind) {
  AddButton("play", {100, 100}, {100, 100});
  auto cover = testing::AddBox(gui, "cover", {0, 0}, {540, 150});
  auto& image = cover->AddBehaviour<Image>();

  GuiTapResult tap = router.Tap({150, 125});
  EXPECT_EQ(tap.Layer, PointerLayer::Gui);
  EXPECT_EQ(tap.Receiver, nullptr);
  EXPECT_EQ(tap.Hit, cover.get());
  EXPECT_EQ(tap.Name, "cover");
  EXPECT_FALSE(tap.Clicked);
  // Above the cover the button is reachable.
  EXPECT_TRUE(router.Tap({150, 175}).Clicked);
  // An image that is not a raycast target lets the pointer through, as does a label.
  image.RaycastTarget = false;
  cover->AddBehaviour<Label>().Value = "caption";
  EXPECT_TRUE(router.Tap({150, 125}).Clicked);
  EXPECT_THAT(clicks, ElementsAre("play", "play"));
}

TEST_F(GuiPointerRouterTest, NonInteractableGroupBlocksItsButtonsButStillShields) {
  AddButton("behind", {0, 0}, {540, 960});
  auto window = testing::AddBox(gui, "window", {100, 100}, {300, 300});
  auto& group = window->AddBehaviour<OpacityGroup>();
  AddButton("ok", {10, 10}, {100, 50}, window.get());

  group.Interactable = false;
  GuiTapResult tap = router.Tap({150, 125});
  EXPECT_EQ(tap.Receiver, nullptr);
  EXPECT_FALSE(tap.Clicked);
  EXPECT_FALSE(window->Child(0)->GetBehaviour<Button>()->IsInteractable());
  EXPECT_THAT(clicks, IsEmpty());

  // Letting raycasts through exposes what lies behind.
  group.BlocksRaycasts = false;
  EXPECT_EQ(router.Tap({150, 125}).Receiver->Name(), "behind");

  group.Interactable = true;
  group.BlocksRaycasts = true;
  EXPECT_EQ(router.Tap({150, 125}).Receiver->Name(), "ok");
  EXPECT_THAT(clicks, ElementsAre("behind", "ok"));
}

// A group that also takes hits, while it says so.
class ShieldGroup : public ClonableBehaviour<ShieldGroup, OpacityGroup>, public IGuiRaycastTarget {
 public:
  bool Takes = true;
  bool IsRaycastTarget() const override { return Takes; }
};

TEST_F(GuiPointerRouterTest, ABehaviourIsHitTestedAsEverythingItIs) {
  AddButton("behind", {0, 0}, {540, 960});
  auto shield = testing::AddBox(gui, "shield", {100, 100}, {300, 300});
  auto& group = shield->AddBehaviour<ShieldGroup>();
  EXPECT_EQ(router.RaycastAt({150, 125}), shield.get());
  group.Takes = false;
  EXPECT_EQ(router.RaycastAt({150, 125})->Name(), "behind");
  group.Takes = true;
  group.BlocksRaycasts = false;
  EXPECT_EQ(router.RaycastAt({150, 125})->Name(), "behind") << "a group letting through wins";
  // Another of the same class, and a plain group beside it, each as they are now.
  auto other = testing::AddBox(gui, "other", {420, 420}, {100, 100});
  other->AddBehaviour<ShieldGroup>();
  other->AddBehaviour<OpacityGroup>();
  EXPECT_EQ(router.RaycastAt({450, 450}), other.get());
  other->GetBehaviour<ShieldGroup>()->Takes = false;
  EXPECT_EQ(router.RaycastAt({450, 450})->Name(), "behind");
}

TEST_F(GuiPointerRouterTest, DisabledButtonTakesThePressButDoesNotClick) {
  AddButton("behind", {0, 0}, {540, 960});
  auto play = AddButton("play", {100, 100}, {100, 50});
  play->GetBehaviour<Button>()->Interactable = false;
  GuiTapResult tap = router.Tap({150, 125});
  EXPECT_EQ(tap.Receiver, play.get());
  EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(GuiPointerRouterTest, InactiveElementsAreNotHit) {
  auto play = AddButton("play", {100, 100}, {100, 50});
  play->SetActive(false);
  EXPECT_EQ(router.RaycastAt({150, 125}), nullptr);
}

TEST_F(GuiPointerRouterTest, PressThatMeetsNoGuiGoesToTheSceneThroughTheCamera) {
  AddButton("corner", {0, 0}, {100, 100});
  const GuiTapResult tap = router.Tap({270, 480});
  EXPECT_EQ(tap.Layer, PointerLayer::Scene);
  EXPECT_EQ(tap.Name, "tower");
  EXPECT_TRUE(tap.Clicked);
  EXPECT_THAT(*log, ElementsAre("tower:down", "tower:up", "tower:click"));

  // A GUI element over the same point shields the scene.
  testing::AddBox(gui, "panel", {200, 400}, {140, 160})->AddBehaviour<Image>();
  log->clear();
  EXPECT_EQ(router.Tap({270, 480}).Layer, PointerLayer::Gui);
  EXPECT_THAT(*log, IsEmpty());
  // Nothing anywhere: no layer.
  EXPECT_EQ(router.Tap({500, 900}).Layer, PointerLayer::None);
}

TEST_F(GuiPointerRouterTest, HandlersAreFoundUpwardsFromTheHit) {
  auto window = testing::AddBox(gui, "window", {50, 50}, {400, 400});
  window->AddBehaviour<Image>();
  auto& windowLog = window->AddBehaviour<PointerLog>(log);
  auto icon = testing::AddBox(gui, "icon", {10, 10}, {50, 50}, window.get());
  icon->AddBehaviour<Image>();

  router.Tap({70, 70});
  EXPECT_THAT(*log, ElementsAre("window:down", "window:up", "window:click"));
  // The window learns what was under the press: a backdrop tap hits the window itself.
  EXPECT_EQ(windowLog.ClickHit, icon.get());
  router.Tap({300, 300});
  EXPECT_EQ(windowLog.ClickHit, window.get());
}

TEST_F(GuiPointerRouterTest, SceneHandlersOnGuiObjectsAreCalledToo) {
  auto bubble = testing::AddBox(gui, "bubble", {0, 0}, {100, 100});
  bubble->AddBehaviour<Image>();
  bubble->AddBehaviour<ScenePointerLog>(log);
  EXPECT_TRUE(router.Tap({50, 50}).Clicked);
  EXPECT_THAT(*log, ElementsAre("bubble:down", "bubble:up", "bubble:click"));
}

TEST_F(GuiPointerRouterTest, PressHandlerCanForbidTheClick) {
  auto gated = testing::AddBox(gui, "gated", {0, 0}, {100, 100});
  gated->AddBehaviour<Image>();
  auto& button = gated->AddBehaviour<GatedButton>();
  int clicked = 0;
  button.OnClick.AddListener([&] { ++clicked; });

  EXPECT_FALSE(router.Tap({50, 50}).Clicked);
  EXPECT_EQ(clicked, 0);
  button.Allow = true;
  EXPECT_TRUE(router.Tap({50, 50}).Clicked);
  EXPECT_EQ(clicked, 1);
}

TEST_F(GuiPointerRouterTest, DestroyingTheButtonInItsClickIsSafe) {
  auto play = AddButton("play", {0, 0}, {100, 100});
  play->GetBehaviour<Button>()->OnClick.AddListener([&] { play->Destroy(); });
  const GuiTapResult tap = router.Tap({50, 50});
  EXPECT_TRUE(tap.Clicked);
  EXPECT_EQ(tap.Name, "play");
  EXPECT_EQ(tap.Receiver, nullptr);
  EXPECT_EQ(router.RaycastAt({50, 50}), nullptr);
}

TEST_F(GuiPointerRouterTest, CancelReleasesWithoutClick) {
  auto play = AddButton("play", {0, 0}, {100, 100});
  router.Press({50, 50});
  router.Cancel();
  EXPECT_FALSE(play->GetBehaviour<Button>()->IsPressed());
  EXPECT_FALSE(router.Release({50, 50}));
  EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(GuiPointerRouterTest, TapByNameHitsTheCentreThroughNormalRouting) {
  AddButton("play", {100, 100}, {100, 50});
  GuiTapResult tap = router.TapObject("play");
  EXPECT_TRUE(tap.Found);
  EXPECT_TRUE(tap.Clicked);
  EXPECT_EQ(tap.Name, "play");
  EXPECT_FALSE(router.TapObject("missing").Found);

  // Covered by another element, the cover takes the tap.
  testing::AddBox(gui, "popup", {0, 0}, {540, 960})->AddBehaviour<Image>();
  tap = router.TapObject("play");
  EXPECT_TRUE(tap.Found);
  EXPECT_FALSE(tap.Clicked);
  EXPECT_EQ(tap.Name, "popup");
  EXPECT_THAT(clicks, ElementsAre("play"));
}

TEST_F(GuiPointerRouterTest, HoverFollowsThePointer) {
  auto play = AddButton("play", {0, 0}, {100, 100});
  const Button& button = *play->GetBehaviour<Button>();
  router.Move({50, 50});
  EXPECT_TRUE(button.IsHovered());
  EXPECT_EQ(button.CurrentTint(), button.HighlightedTint);
  router.Move({300, 300});
  EXPECT_FALSE(button.IsHovered());
}

// A list of buttons in a scroll view: a drag scrolls and never clicks; a tap
// still clicks; content outside the viewport is not hit.
class ScrollRoutingTest : public GuiPointerRouterTest {
 protected:
  ScrollRoutingTest() {
    viewport = testing::AddBox(gui, "list", {100, 100}, {200, 300});
    viewport->AddBehaviour<Image>();
    view = &viewport->AddBehaviour<ScrollView>();
    content = gui.CreateObject("content", viewport.get());
    content->Layout = RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000}};
    for (int i = 0; i < 10; ++i) {
      auto row = AddButton("row" + std::to_string(i), {0, 0}, {200, 100}, content.get());
      row->Layout = RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, -100.0f * i}, {0, 100}};
    }
  }
  std::shared_ptr<SceneObject> viewport, content;
  ScrollView* view = nullptr;
};

TEST_F(ScrollRoutingTest, DragScrollsInsteadOfClicking) {
  // Row 0 spans 300..400 on screen, row 1 200..300.
  router.Press({200, 350});
  EXPECT_TRUE(viewport->Child(0)->Child(0)->GetBehaviour<Button>()->IsPressed());
  router.Move({200, 370});
  // The drag released the pressed row at once.
  EXPECT_FALSE(viewport->Child(0)->Child(0)->GetBehaviour<Button>()->IsPressed());
  router.Move({200, 450});
  EXPECT_FALSE(router.Release({200, 450}));
  EXPECT_THAT(clicks, IsEmpty());
  EXPECT_NEAR(view->Offset(canvas), 100.0f, 1e-3f);

  // Row 1 has moved up under the point where row 0 was.
  EXPECT_EQ(router.Tap({200, 350}).Name, "row1");
  EXPECT_THAT(clicks, ElementsAre("row1"));
}

TEST_F(ScrollRoutingTest, ContentOutsideTheViewportIsNotHit) {
  // Row 3 lies at 0..100, below the viewport (which starts at 100).
  EXPECT_EQ(router.RaycastAt({200, 50}), nullptr);
  view->ClipContent = false;
  EXPECT_EQ(router.RaycastAt({200, 50})->Name(), "row3");
}

TEST_F(ScrollRoutingTest, WheelScrollsTheViewUnderThePointer) {
  EXPECT_TRUE(router.Scroll({200, 200}, -2.0f));
  EXPECT_NEAR(view->Offset(canvas), 2.0f * view->ScrollSensitivity, 1e-3f);
  EXPECT_FALSE(router.Scroll({500, 900}, -2.0f));
}

}  // namespace
}  // namespace bulwark
