// The tutorial's character dialog and arrow as the GUI shows them: phrases one tap at a time, the
// speaker's side, the portrait's squash, unscaled fades, and where the arrow points.
#include "ui/tutorial_dialog.h"

#include <gtest/gtest.h>

#include "platform/scene/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_pointer_router.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui.h"
#include "frame/tap_gate.h"
#include "ui/strings.h"
#include "ui/tutorial_arrow.h"

namespace bulwark {
namespace {

// The tutorial while it talks: only the object it is about to point at may be tapped.
class PointingGate : public ITapGate {
 public:
  bool AllowTapForObject(const std::string& name) override { return name == "BattleButton"; }
};

// Each test drives a real Gui on its own frame loop with a 540x960 screen, and no time passes
// except through Advance. A check right after a tap therefore sees what the tap itself did, before
// any fade or tween has moved.
class TutorialDialogTest : public ::testing::Test {
 protected:
  // The router comes last because it is built on the Gui's canvas, and the Gui takes pointers to
  // the tweens, scheduler, sound and gate declared above it.
  TutorialDialogTest() {
    TermTable terms;
    terms.Set("tutorial/one", "First words");
    terms.Set("tutorial/two", "Second words");
    terms.Set("tutorial/three", "Last words");
    Strings::SetTerms(std::move(terms));
    tweens.HookInto(loop);
    gui = std::make_unique<Gui>(scene, GuiServices{&tweens, &scheduler, &sound, &gate});
    gui->HookInto(loop);
    gui->GetCanvas().SetScreenSize(glm::vec2(540.0f, 960.0f));
    router = std::make_unique<GuiPointerRouter>(gui->GetCanvas());
  }
  // Teardown mirrors the set-up: the router goes before the canvas it was built on, and the Gui
  // leaves the loop before it is destroyed. Strings holds its terms statically, so they are
  // emptied here to keep them out of later tests.
  ~TutorialDialogTest() override {
    router.reset();
    gui->Unhook();
    gui.reset();
    tweens.Unhook();
    Strings::SetTerms({});
  }
  // Runs whole 60 Hz frames, rounded to the nearest: 0.4 s gives 24.5, cut to 24 frames. The step
  // is real time; time.TimeScale slows the game on top of it.
  void Advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }
  // The router reports the object that took the tap, so this is true only when the tap reached the
  // dialog's own button, through the gate that admits just BattleButton.
  bool TapNext() {
    return router->TapObject(CharacterDialog::NextButtonName).Name ==
           CharacterDialog::NextButtonName;
  }
  CharacterDialog& Dialog() { return gui->Dialog(); }
  SceneObject& Card() { return *Dialog().Object(); }
  SceneObject& Portrait() { return *Dialog().CharacterImage->Object(); }
  std::string Shown() { return Dialog().Text->Value; }

  // The first two phrases share speaker and side, and the third changes both. One list thus serves
  // the tap count, the mirroring and the portrait tests.
  static std::vector<DialogCharacterDescription> ThreePhrases() {
    return {{"sprite_guide", "tutorial/one", true},
            {"sprite_guide", "tutorial/two", true},
            {"sprite_zombie", "tutorial/three", false}};
  }

  // Declaration order matters: the loop is built from the time and the scheduler from the loop,
  // and since members die in reverse, the services outlive the Gui that points to them.
  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  RecordingSound sound;
  PointingGate gate;
  Scene scene;
  std::unique_ptr<Gui> gui;
  std::unique_ptr<GuiPointerRouter> router;
  int completions = 0;
};

TEST_F(TutorialDialogTest, ThreePhrasesTakeThreeTapsAndTheLastClosesAndCallsBackOnce) {
  gui->ShowDialog(ThreePhrases(), [this] { ++completions; });
  EXPECT_TRUE(Card().ActiveSelf());
  EXPECT_FALSE(gui->GetMainScreen().Object()->ActiveSelf()) << "the dialog hides the main screen";
  EXPECT_EQ(Shown(), "First words");
  // Counts the phrases still to come, without the one on screen: 3 - 1 = 2.
  EXPECT_EQ(Dialog().PhrasesLeft(), 2u);

  // The tutorial refuses every other button meanwhile; the dialog's own is not asked.
  ASSERT_TRUE(TapNext());
  EXPECT_EQ(Shown(), "Second words");
  ASSERT_TRUE(TapNext());
  EXPECT_EQ(Shown(), "Last words");
  // Nothing is left to come, yet the last phrase still needs its own tap, so the callback must not
  // have run.
  EXPECT_EQ(Dialog().PhrasesLeft(), 0u);
  EXPECT_EQ(completions, 0);

  ASSERT_TRUE(TapNext());
  EXPECT_EQ(completions, 1) << "called back at once, before the fade ends";
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_TRUE(gui->GetMainScreen().Object()->ActiveSelf());
  EXPECT_TRUE(Card().ActiveSelf()) << "still fading out";
  Advance(0.4f);
  EXPECT_FALSE(Card().ActiveSelf());
  // Clicks the closed dialog directly, past the router; a late click must not run the callback a
  // second time.
  Dialog().OnClick();
  EXPECT_EQ(completions, 1);
}

TEST_F(TutorialDialogTest, APhraseOnTheRightMirrorsTheCardButNotItsText) {
  gui->ShowDialog(ThreePhrases(), [] {});
  EXPECT_TRUE(Dialog().FromLeft());
  EXPECT_EQ(Card().Local.Scale, glm::vec3(1.0f));
  // Two taps lead to the third phrase, the only one whose speaker stands on the right.
  TapNext();
  TapNext();
  EXPECT_FALSE(Dialog().FromLeft());
  EXPECT_EQ(Card().Local.Scale, glm::vec3(-1.0f, 1.0f, 1.0f));
  // Mirrored twice, the text reads normally.
  const glm::vec3 text = Dialog().Text->Object()->Local.Scale;
  // The card's x of -1 times the text's own -1 gives 1, so the letters are not reversed.
  EXPECT_EQ(Card().Local.Scale.x * text.x, 1.0f);
}

TEST_F(TutorialDialogTest, TheSamePortraitTwiceSkipsTheSquashOnTheSecondPhrase) {
  gui->ShowDialog(ThreePhrases(), [] {});
  EXPECT_FALSE(Dialog().KeepsPortrait()) << "the first phrase brings its speaker in";
  EXPECT_EQ(Dialog().CharacterImage->SpriteId, "sprite_guide");
  Advance(0.1f);
  EXPECT_NE(Portrait().Local.Scale.y, 1.0f) << "squashing";

  // No frame runs between this tap and the checks, so the scale read below is set by the phrase
  // change itself and nothing of the unfinished squash may remain. The x of -1 is the portrait's
  // own, as the card is not mirrored here.
  TapNext();
  EXPECT_TRUE(Dialog().KeepsPortrait());
  // Straight to the breathing, which starts from the resting scale.
  EXPECT_EQ(Portrait().Local.Scale, glm::vec3(-1.0f, 1.0f, 1.0f));

  TapNext();
  EXPECT_FALSE(Dialog().KeepsPortrait()) << "a new speaker squashes again";
  EXPECT_EQ(Dialog().CharacterImage->SpriteId, "sprite_zombie");
}

TEST_F(TutorialDialogTest, ItsFadesRunWhileTheGameIsSlowedToACrawl) {
  // At this scale 0.6 s of real time is only 0.012 s of game time, so a fade on scaled time would
  // have barely begun.
  time.TimeScale = 0.02f;
  gui->ShowDialog(ThreePhrases(), [] {});
  Advance(0.6f);
  EXPECT_FLOAT_EQ(Dialog().Canvas->Alpha, 1.0f);
  TapNext();
  TapNext();
  TapNext();
  Advance(0.4f);
  EXPECT_FALSE(Card().ActiveSelf());
}

TEST_F(TutorialDialogTest, ANewDialogDuringTheCloseFadeStaysShown) {
  gui->ShowDialog({{"sprite_guide", "tutorial/one", true}}, [] {});
  // The only phrase is tapped away, which starts the close fade; the next dialog arrives before a
  // single frame has run.
  TapNext();
  gui->ShowDialog({{"sprite_guide", "tutorial/two", true}}, [] {});
  // Long enough for the first dialog's close fade to have ended, so a leftover finish step would
  // have switched the card off by now.
  Advance(1.0f);
  EXPECT_TRUE(Card().ActiveSelf());
  EXPECT_EQ(Shown(), "Second words");
}

TEST_F(TutorialDialogTest, AnEmptyListCallsBackAtOnceAndShowsNothing) {
  gui->ShowDialog({}, [this] { ++completions; });
  // With no phrase there is nothing to tap, so a caller waiting for the callback would otherwise
  // never continue.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Card().ActiveSelf());
  EXPECT_TRUE(gui->GetMainScreen().Object()->ActiveSelf());
}

// --- The arrow

TEST_F(TutorialDialogTest, TheArrowRestsAboveAGuiObjectAndBobsInUnscaledTime) {
  SceneObject* battle = gui->Root().FindInChildren("BattleButton");
  ASSERT_NE(battle, nullptr);
  ASSERT_TRUE(gui->PointTutorialArrowAtGui("BattleButton"));
  TutorialArrow& arrow = gui->Arrow();
  EXPECT_TRUE(arrow.IsShown());
  // Both rectangles are taken in canvas space, so the comparison does not depend on which parent
  // each object hangs under.
  const GuiRect target = gui->GetCanvas().CanvasRectOf(*battle);
  const GuiRect shown = gui->GetCanvas().CanvasRectOf(*arrow.Object());
  EXPECT_NEAR(shown.Center().x, target.Center().x, 0.01f);
  EXPECT_NEAR(shown.Center().y, target.Max.y + TutorialArrow::GuiRaise, 0.01f);

  time.TimeScale = 0.02f;
  // One real BobSeconds carries the arrow to the top of its bob and the next brings it back. The
  // half-unit tolerance absorbs Advance's rounding to whole frames.
  Advance(TutorialArrow::BobSeconds);
  EXPECT_NEAR(arrow.Object()->Layout->AnchoredPosition.y,
              arrow.RestingPosition().y + TutorialArrow::BobHeight, 0.5f);
  Advance(TutorialArrow::BobSeconds);
  EXPECT_NEAR(arrow.Object()->Layout->AnchoredPosition.y, arrow.RestingPosition().y, 0.5f)
      << "back and forth";

  gui->HideTutorialArrow();
  EXPECT_FALSE(arrow.IsShown());
  // The bob must end with the arrow, or its tween would go on moving a hidden object.
  EXPECT_FALSE(tweens.IsTweening(arrow.Object()));
}

TEST_F(TutorialDialogTest, TheArrowFindsNoHiddenOrMissingObject) {
  EXPECT_FALSE(gui->PointTutorialArrowAtGui("NoSuchButton"));
  EXPECT_FALSE(gui->PointTutorialArrowAtGui("EndBattleButton")) << "hidden outside a battle";
  EXPECT_FALSE(gui->Arrow().IsShown());
}

// Viewport is a fraction of the screen counted from the bottom left, while Expected is measured
// from the centre of the GUI root.
struct ViewportCase {
  glm::vec2 Viewport;
  glm::vec2 Expected;
};

class TutorialArrowViewportTest : public TutorialDialogTest,
                                  public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(TutorialArrowViewportTest, ATownPointBecomesAPlaceOnTheGuiRoot) {
  gui->Arrow().PointAtViewport(GetParam().Viewport);
  // For (1, 0.25) the sums are 540 - 270 = 270 and 240 - 480 + 60 = -180. These fractions are
  // exact in floating point, so plain equality holds.
  EXPECT_EQ(gui->Arrow().RestingPosition(), GetParam().Expected);
}

// (vx * W - W / 2, vy * H - H / 2 + 60) on the 540x960 root.
INSTANTIATE_TEST_SUITE_P(Points, TutorialArrowViewportTest,
                         ::testing::Values(ViewportCase{{0.5f, 0.5f}, {0.0f, 60.0f}},
                                           ViewportCase{{0.0f, 0.0f}, {-270.0f, -420.0f}},
                                           ViewportCase{{1.0f, 0.25f}, {270.0f, -180.0f}}));

TEST_F(TutorialDialogTest, ATownObjectIsPointedAtWhereTheBoundCameraSeesIt) {
  Camera camera;
  camera.Aspect = 540.0f / 960.0f;
  std::shared_ptr<SceneObject> pub = SceneObject::Create("PubBuilding");
  // Builds the world point from a known viewport place, so the arrow has to convert it back: y is
  // 0.75 * 960 - 480 = 240 before the raise, and x is 0.5 * 540 - 270 = 0.
  pub->Local.Position = camera.ViewportToWorldPoint(glm::vec3(0.5f, 0.75f, 20.0f));
  gui->Arrow().PointAtTown(*pub, camera);
  EXPECT_NEAR(gui->Arrow().RestingPosition().x, 0.0f, 0.01f);
  EXPECT_NEAR(gui->Arrow().RestingPosition().y, 240.0f + TutorialArrow::TownRaise, 0.01f);
}

}  // namespace
}  // namespace bulwark
