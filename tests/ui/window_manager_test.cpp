// The window manager's queue, priorities, fades and main-screen bookkeeping.
#include "ui/window_behaviour.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/opacity_group.h"

namespace bulwark {
namespace {

// Counts the open and closing hooks, so a test can tell one call from two or none. The tests set
// Hides before opening the window.
class TestWindow : public WindowBehaviour {
 public:
  bool Hides = false;
  int Opens = 0;
  int Closings = 0;
  bool HideResourcePanel() const override { return Hides; }

 protected:
  void OnOpen() override { ++Opens; }
  void OnClosing() override { ++Closings; }
};
// Behaves like its base; only its type differs, which lets the lookup test tell an exact match
// from a subclass match.
class OtherWindow : public TestWindow {};

class WindowManagerTest : public ::testing::Test {
 protected:
  // The manager does no work per frame by itself here: the fixture calls it in two loop phases,
  // one for the fades and one for the main screen. Until a frame runs, neither moves.
  WindowManagerTest() {
    tweens.HookInto(loop);
    // DeltaTime already carries the time scale, which is why window fades slow down and stop with
    // the game.
    loop.Add(FramePhase::WindowFades, [this] { manager.UpdateFades(time.DeltaTime); });
    loop.Add(FramePhase::GuiConditions, [this] { manager.FrameStep(); });
    mainScreen = scene.CreateObject("MainScreen");
    manager.SetMainScreen(mainScreen.get());
  }
  ~WindowManagerTest() override { tweens.Unhook(); }

  // Tweens are set before Initialize, and registration comes last. The order of MakeWindow calls
  // is also the order in which the manager fades windows, which FadeTurnTest relies on. The
  // reference stays valid because the scene keeps the object.
  template <class T = TestWindow>
  T& MakeWindow(const std::string& name) {
    T& window = scene.CreateObject(name)->AddBehaviour<T>();
    window.Services.Tweens = &tweens;
    window.Initialize();
    manager.Register(window);
    return window;
  }
  // Rounds to whole 60 Hz frames: 0.45 s is 27 frames and 0.55 s is 33, so checks on either side
  // of the half-second wait (30 frames) leave three frames of margin.
  void Advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }
  // The group is used without a null check, so the window's object must already have an
  // OpacityGroup.
  static float AlphaOf(WindowBehaviour& w) {
    return w.Object()->GetBehaviour<OpacityGroup>()->Alpha;
  }

  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  Scene scene;
  // Declared after the scheduler whose pointer it takes, so it is destroyed first.
  WindowManager manager{&scheduler};
  std::shared_ptr<SceneObject> mainScreen;
};

TEST_F(WindowManagerTest, LowOpensAtOnceAndASecondLowWaitsUntilHalfASecondAfterTheClose) {
  TestWindow& first = MakeWindow("First");
  TestWindow& second = MakeWindow("Second");
  EXPECT_FALSE(first.Object()->ActiveSelf());

  manager.OpenQueued(first, WindowPriority::Low);
  manager.OpenQueued(second, WindowPriority::Low);
  EXPECT_TRUE(first.IsOpen());
  EXPECT_TRUE(first.Object()->ActiveSelf());
  EXPECT_FALSE(second.IsOpen());
  ASSERT_EQ(manager.QueuedWindows().size(), 1u);

  first.Close();
  // The half second counts from the Close call, not from the end of the fade-out: nothing opens at
  // 0.45 s, and the second window is open by 0.55 s.
  Advance(0.45f);
  EXPECT_FALSE(second.IsOpen());
  Advance(0.1f);
  EXPECT_TRUE(second.IsOpen());
  EXPECT_EQ(second.Priority(), WindowPriority::Low);
  EXPECT_TRUE(manager.QueuedWindows().empty());
}

TEST_F(WindowManagerTest, OnTopOpensOverLowAndBothAreListedInOpeningOrder) {
  TestWindow& low = MakeWindow("Low");
  TestWindow& top = MakeWindow("Top");
  manager.OpenQueued(low, WindowPriority::Low);
  manager.OpenQueued(top, WindowPriority::OnTop);
  EXPECT_EQ(manager.OpenWindows(), (std::vector<WindowBehaviour*>{&low, &top}));
}

TEST_F(WindowManagerTest, WaitingWindowsOpenOneAtATime) {
  TestWindow& open = MakeWindow("Open");
  TestWindow& a = MakeWindow("A");
  TestWindow& b = MakeWindow("B");
  manager.OpenQueued(open, WindowPriority::Low);
  manager.OpenQueued(a, WindowPriority::Low);
  manager.OpenQueued(b, WindowPriority::Low);
  manager.OpenQueued(b, WindowPriority::Low);  // not queued twice
  EXPECT_EQ(manager.QueuedWindows().size(), 2u);

  open.Close();
  // The one close frees room for one window, so only the head of the queue opens.
  Advance(0.55f);
  EXPECT_TRUE(a.IsOpen());
  EXPECT_FALSE(b.IsOpen());
  // Two more seconds pass several queue waits, which shows that b is held back by a being open and
  // not by a timer still running.
  Advance(2.0f);
  EXPECT_FALSE(b.IsOpen()) << "b waits while a is open";
  a.Close();
  Advance(0.45f);
  EXPECT_FALSE(b.IsOpen());
  Advance(0.1f);
  EXPECT_TRUE(b.IsOpen());
}

TEST_F(WindowManagerTest, OnTopThatMustWaitGoesToTheHeadAndLaterOpensAsLow) {
  TestWindow& ultimate = MakeWindow("Ultimate");
  TestWindow& low = MakeWindow("Low");
  TestWindow& top = MakeWindow("Top");
  manager.OpenQueued(ultimate, WindowPriority::OnTopUltimate);
  manager.OpenQueued(low, WindowPriority::Low);
  // Asked for after low but placed before it: a waiting OnTop request skips ahead of the Low ones.
  manager.OpenQueued(top, WindowPriority::OnTop);
  EXPECT_FALSE(top.IsOpen());
  EXPECT_EQ(manager.QueuedWindows(), (std::vector<WindowBehaviour*>{&top, &low}));

  ultimate.Close();
  Advance(0.6f);
  EXPECT_TRUE(top.IsOpen());
  // The priority is lost by waiting. Once open as Low, this window lets an OnTop request open over
  // it, as the table below has it.
  EXPECT_EQ(top.Priority(), WindowPriority::Low);
  EXPECT_FALSE(low.IsOpen());
}

// Open is requested first, with nothing else open; OpensAtOnce is the expected answer for the
// second request.
struct WaitCase {
  WindowPriority Open;
  WindowPriority Requested;
  bool OpensAtOnce;
};
class WindowPriorityTest : public WindowManagerTest,
                           public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WindowPriorityTest, DecidesWhetherTheRequestWaits) {
  TestWindow& open = MakeWindow("Open");
  TestWindow& requested = MakeWindow("Requested");
  manager.OpenQueued(open, GetParam().Open);
  manager.OpenQueued(requested, GetParam().Requested);
  // No frame has run, so this reads the immediate decision and not a later opening from the queue.
  EXPECT_EQ(requested.IsOpen(), GetParam().OpensAtOnce);
}

// The rule is not a plain comparison of ranks: OnTop opens over another OnTop, but OnTopUltimate
// waits for its equal, and Quest holds back OnTop while letting OnTopUltimate through.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPriorityTest,
    ::testing::Values(WaitCase{WindowPriority::Low, WindowPriority::Low, false},
                      WaitCase{WindowPriority::Low, WindowPriority::OnTop, true},
                      WaitCase{WindowPriority::OnTop, WindowPriority::OnTop, true},
                      WaitCase{WindowPriority::Quest, WindowPriority::OnTop, false},
                      WaitCase{WindowPriority::Quest, WindowPriority::OnTopUltimate, true},
                      WaitCase{WindowPriority::OnTopUltimate, WindowPriority::OnTopUltimate, false},
                      WaitCase{WindowPriority::Low, WindowPriority::Tutorial, true}));

TEST_F(WindowManagerTest, MainScreenHidesWhileAHidingWindowIsOpenAndReturnsAtTheNextFrame) {
  TestWindow& shop = MakeWindow("Shop");
  shop.Hides = true;
  manager.OpenQueued(shop, WindowPriority::OnTop);
  EXPECT_TRUE(mainScreen->ActiveSelf()) << "applied in the frame step";
  // Exactly one frame, enough for FrameStep to apply the change.
  Advance(1.0f / 60.0f);
  EXPECT_FALSE(mainScreen->ActiveSelf());
  shop.Close();
  EXPECT_FALSE(mainScreen->ActiveSelf());
  // One frame is far shorter than the fade-out, so the main screen comes back while the shop is
  // still fading.
  Advance(1.0f / 60.0f);
  EXPECT_TRUE(mainScreen->ActiveSelf());
}

TEST_F(WindowManagerTest, OpenAndCloseInOneFrameLeaveTheMainScreenAsItWas) {
  TestWindow& shop = MakeWindow("Shop");
  shop.Hides = true;
  manager.OpenQueued(shop, WindowPriority::OnTop);
  // Closed before any frame runs, so FrameStep finds nothing open that hides the main screen and
  // it never blinks.
  shop.Close(true);
  Advance(1.0f / 60.0f);
  EXPECT_TRUE(mainScreen->ActiveSelf());
}

TEST_F(WindowManagerTest, TutorialWindowsLeaveTheMainScreenShown) {
  TestWindow& tutorial = MakeWindow("Tutorial");
  tutorial.Hides = true;
  // The window does ask for hiding, but its Tutorial priority overrides that.
  manager.OpenQueued(tutorial, WindowPriority::Tutorial);
  Advance(1.0f / 60.0f);
  EXPECT_TRUE(mainScreen->ActiveSelf());
}

TEST_F(WindowManagerTest, FadesInOpenAndFadesOutThenDeactivates) {
  TestWindow& window = MakeWindow("Window");
  manager.OpenQueued(window, WindowPriority::Low);
  // The small scale is set by the opening itself, before the first frame.
  EXPECT_FLOAT_EQ(window.Object()->Local.Scale.x, window.SmallScale);
  // Nine frames of a 0.3 s fade-in: 0.15 / 0.3 = 0.5. One frame adds about 0.056, more than the
  // tolerance, so a fade a single frame early or late would fail.
  Advance(0.15f);
  EXPECT_NEAR(AlphaOf(window), 0.5f, 0.02f);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(window), 1.0f);
  EXPECT_NEAR(window.Object()->Local.Scale.x, 1.0f, 1e-3f);
  EXPECT_EQ(window.Opens, 1);

  window.Close();
  // Still no frame since Close: the hook has run and input is off at once, though the window stays
  // visible until its fade ends.
  EXPECT_TRUE(window.IsFadingOut());
  EXPECT_EQ(window.Closings, 1);
  EXPECT_FALSE(window.Object()->GetBehaviour<OpacityGroup>()->Interactable);
  // Six frames fall short of the fade-out of about 0.15 s; the next six go past it, and only then
  // is the object deactivated.
  Advance(0.1f);
  EXPECT_TRUE(window.Object()->ActiveSelf());
  Advance(0.1f);
  EXPECT_TRUE(window.IsClosed());
  EXPECT_FALSE(window.Object()->ActiveSelf());
}

TEST_F(WindowManagerTest, FadesFollowTheTimeScale) {
  TestWindow& window = MakeWindow("Window");
  manager.OpenQueued(window, WindowPriority::Low);
  // The frames still run, but each passes a DeltaTime of zero to UpdateFades, so alpha stays where
  // the opening put it.
  time.TimeScale = 0.0f;
  Advance(1.0f);
  EXPECT_FLOAT_EQ(AlphaOf(window), 0.0f);
}

TEST_F(WindowManagerTest, ClosingAClosedWindowStartsNoQueueTimer) {
  TestWindow& window = MakeWindow("Window");
  // Compared with the count before, so timers already pending do not affect the result.
  const size_t pending = scheduler.PendingCount();
  window.Close();
  EXPECT_EQ(window.Closings, 0);
  EXPECT_EQ(scheduler.PendingCount(), pending);
}

TEST_F(WindowManagerTest, AWindowAskedToOpenWhileFadingOutOpensAgain) {
  TestWindow& window = MakeWindow("Window");
  manager.OpenQueued(window, WindowPriority::Low);
  window.Close();
  // Comes while the window is still fading out, so it must turn back to open and be listed once,
  // not twice.
  manager.OpenQueued(window, WindowPriority::Low);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(manager.OpenWindows(), (std::vector<WindowBehaviour*>{&window}));
  Advance(1.0f);
  EXPECT_TRUE(window.IsOpen()) << "the queue timer of the first close opens nothing twice";
  EXPECT_EQ(manager.OpenWindows().size(), 1u);
}

TEST_F(WindowManagerTest, HasWindowMatchesTheExactTypeOnly) {
  OtherWindow& other = MakeWindow<OtherWindow>("Other");
  manager.OpenQueued(other, WindowPriority::Low);
  EXPECT_TRUE(manager.HasWindow<OtherWindow>());
  // OtherWindow derives from TestWindow, so a check that accepted subclasses would wrongly find
  // one here.
  EXPECT_FALSE(manager.HasWindow<TestWindow>());
  EXPECT_EQ(manager.TryGet<TestWindow>(), &other) << "TryGet takes subclasses";
}

TEST_F(WindowManagerTest, DestroyedWindowsArePrunedAndSkippedInTheQueue) {
  TestWindow& open = MakeWindow("Open");
  TestWindow& doomed = MakeWindow("Doomed");
  TestWindow& next = MakeWindow("Next");
  manager.OpenQueued(open, WindowPriority::Low);
  manager.OpenQueued(doomed, WindowPriority::Low);
  manager.OpenQueued(next, WindowPriority::Low);
  // Destroyed while waiting, so the queue must notice that its entry is dead before using it.
  doomed.Object()->Destroy();
  open.Close();
  Advance(0.55f);
  EXPECT_FALSE(next.IsOpen()) << "the destroyed head is dropped, one entry per call";
  // The timer's single call was spent on dropping the dead entry, so a second call is made by hand
  // to reach next.
  manager.ProcessQueue();
  EXPECT_TRUE(next.IsOpen());
  // Destroyed while open, without a Close, so HasOpen has to leave dead windows out by itself.
  next.Object()->Destroy();
  EXPECT_FALSE(manager.HasOpen());
}

TEST_F(WindowManagerTest, CloseAllClosesEveryOpenWindow) {
  TestWindow& a = MakeWindow("A");
  TestWindow& b = MakeWindow("B");
  manager.OpenQueued(a, WindowPriority::Low);
  manager.OpenQueued(b, WindowPriority::OnTop);
  manager.CloseAll();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(b.IsOpen());
  // Holds before any frame runs: a window stops counting as open when it is told to close, not
  // when its fade ends.
  EXPECT_FALSE(manager.HasOpen());
}

// A window that opens another as its own fade-out finishes.
class OpenerWindow : public TestWindow {
 public:
  WindowBehaviour* OpensOnFinish = nullptr;

 protected:
  // Runs when the finished fade-out deactivates the object, so the other window opens in the
  // middle of the manager's UpdateFades pass. The null check covers a disable before the test has
  // chosen a target.
  void OnDisable() override {
    if (OpensOnFinish != nullptr) OpensOnFinish->OpenFromQueue(nullptr, WindowPriority::OnTop);
  }
};

// Closed windows are not looked at; one opened in the middle of the frame's fades is faded in
// its turn when its turn is still to come, and from the next frame otherwise.
struct FadeTurnCase {
  // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* Name;
  bool OpenedOneRegisteredFirst;
  float AlphaAfterTheFrame;
};

class FadeTurnTest : public WindowManagerTest, public ::testing::WithParamInterface<FadeTurnCase> {};

TEST_P(FadeTurnTest, AWindowOpenedByAFadeIsFadedInItsTurn) {
  TestWindow* opened = nullptr;
  OpenerWindow* opener = nullptr;
  // MakeWindow registers as it creates, so the order of these calls decides whether the opened
  // window's turn comes before or after the opener's.
  if (GetParam().OpenedOneRegisteredFirst) {
    opened = &MakeWindow("Opened");
    opener = &MakeWindow<OpenerWindow>("Opener");
  } else {
    opener = &MakeWindow<OpenerWindow>("Opener");
    opened = &MakeWindow("Opened");
  }
  opener->OpensOnFinish = opened;
  manager.OpenQueued(*opener, WindowPriority::Low);
  // Outlasts the 0.3 s fade-in, so the fade-out starts from a fully shown window.
  Advance(0.5f);
  opener->Close(false);
  // The fade-out takes about 0.15 s; the frame that finishes it opens the other window.
  for (int i = 0; i < 20 && opener->IsFadingOut(); ++i) {
    // Checked before each frame, so the other window cannot have opened before the frame that ends
    // the fade. The cap of 20 frames, about 0.33 s, keeps a fade that never ends from hanging the
    // test.
    ASSERT_FALSE(opened->IsOpen());
    loop.RunFrame(1.0f / 60.0f);
  }
  ASSERT_TRUE(opener->IsClosed());
  ASSERT_TRUE(opened->IsOpen());
  // With the opener registered first, the opened window's turn is still to come and it gains one
  // frame: (1/60) / 0.3, about 0.056. Registered the other way round, its turn has passed and
  // alpha is still 0.
  EXPECT_FLOAT_EQ(AlphaOf(*opened), GetParam().AlphaAfterTheFrame);
  // Opened on its own, with no manager to ask, it is faded all the same.
  Advance(0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(*opened), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, FadeTurnTest,
    ::testing::Values(FadeTurnCase{"StillToCome", false, (1.0f / 60.0f) / 0.3f},
                      FadeTurnCase{"AlreadyPassed", true, 0.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowManagerTest, AClosedWindowFadesAgainEachTimeItOpens) {
  TestWindow& window = MakeWindow("Window");
  // The first round would pass even if a closed window dropped out of the fades for good; the
  // later rounds show that opening brings it back in.
  for (int round = 0; round < 3; ++round) {
    window.OpenFromQueue(nullptr, WindowPriority::Low);
    Advance(0.15f);
    EXPECT_NEAR(AlphaOf(window), 0.5f, 0.02f) << "round " << round;
    window.Close(false);
    Advance(0.2f);
    EXPECT_TRUE(window.IsClosed()) << "round " << round;
    EXPECT_FALSE(window.Object()->ActiveSelf()) << "round " << round;
  }
}

}  // namespace
}  // namespace bulwark
