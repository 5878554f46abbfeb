// A tap on the pub building: the tutorial's say, the event, the sound, and the window it opens.
#include "town/pub_click_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/picking.h"
#include "pub_test_support.h"
#include "town/pub_building.h"
#include "town/pub_components.h"
#include "town/pub_meta_system.h"

namespace bulwark {
namespace {

// Sends pointer events to the pub's view and follows them to the window. The view first asks the
// tutorial gate, then marks the pub entity with PubClickEvent and plays the click; PubClickSystem
// later turns the mark into a window. The scene object must exist before Init, because the system
// receives only the scene and links the view it finds there.
class PubClickTest : public pub_test::PubWorldTest {
 protected:
  PubClickTest() {
    _object = _scene.CreateObject("PubBuilding");
    _view = &_object->AddBehaviour<PubBuilding>();
    _pub = std::make_unique<PubMetaSystem>(_world, _balance, Resources(), &_scene, &_gate, &_sound);
    _pub->Init();
  }

  void Tap(bool dragged = false) {
    PointerEventData data;
    data.Dragged = dragged;
    _view->OnPointerUp(data);
  }

  // Declared before _pub, so it is destroyed after the system that was given it.
  PubUpgradeBalance _balance;
  std::shared_ptr<SceneObject> _object;
  PubBuilding* _view = nullptr;
  std::unique_ptr<PubMetaSystem> _pub;
};

TEST_F(PubClickTest, ATapMarksThePubTellsTheTutorialAndClicks) {
  Tap();
  EXPECT_TRUE(_world.Has<PubClickEvent>(_pub->PubEntity()));
  EXPECT_EQ(_gate.Clicks, std::vector<std::string>{"PubBuilding"});
  EXPECT_EQ(_sound.Played, std::vector<Sound>{Sound::Click});
}

TEST_F(PubClickTest, ATapTheTutorialRefusesDoesNothing) {
  _gate.Refused = {"PubBuilding"};
  Tap();
  EXPECT_EQ(CountOf<PubClickEvent>(), 0u);
  // A refused tap is not reported to the gate as a click either, so the tutorial cannot advance on
  // it.
  EXPECT_TRUE(_gate.Clicks.empty());
  EXPECT_TRUE(_sound.Played.empty());
}

TEST_F(PubClickTest, ADragIsNoTap) {
  Tap(/*dragged=*/true);
  EXPECT_EQ(CountOf<PubClickEvent>(), 0u);
}

TEST_F(PubClickTest, WithoutATutorialEveryTapCounts) {
  // Replaces what Init connected. The view keeps its entity, so the event still reaches the pub.
  _view->Connect(nullptr, nullptr);
  Tap();
  EXPECT_TRUE(_world.Has<PubClickEvent>(_pub->PubEntity()));
}

TEST_F(PubClickTest, TheClickSystemOpensThePubWindowOnce) {
  PubClickSystem clicks(_world, &_gui);
  clicks.Run();
  EXPECT_TRUE(_gui.Windows.empty());
  Tap();
  // Both taps mark the same entity, which can carry the event only once, so a single run opens a
  // single window.
  Tap();
  clicks.Run();
  ASSERT_EQ(_gui.Windows.size(), 1u);
  EXPECT_EQ(_gui.Windows[0].Kind, WindowKind::PubWindow);
  EXPECT_EQ(_gui.Windows[0].Priority, WindowPriority::Low);
  EXPECT_EQ(_gui.Windows[0].Subject, _pub->PubEntity());
}

}  // namespace
}  // namespace bulwark
