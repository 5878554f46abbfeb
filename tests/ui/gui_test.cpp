// Timed messages, the GUI root's windows and taps, and the main screen's mode table.
#include "ui/gui.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_pointer_router.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "frame/tap_gate.h"
#include "ui/strings.h"

namespace bulwark {
namespace {

// The smallest message that can be shown. It counts OnHide calls, so tests can tell a single hide
// from a repeated or missing one.
class CountingMessage : public MessageBase {
 public:
  int Hides = 0;

 protected:
  void OnHide() override { ++Hides; }
};

// Lets one named object through and records the clicks reported to it, so a test can see both what
// was refused and what was passed on.
class DenyingGate : public ITapGate {
 public:
  std::string Allowed;
  std::vector<std::string> Clicks;
  bool AllowTapForObject(const std::string& name) override { return name == Allowed; }
  void OnClick(const std::string& name) override { Clicks.push_back(name); }
};

// The GUI gets no tap gate here, so taps are free unless a test puts the gate on a button itself.
// The services are declared before the GUI because it keeps pointers to them, and the router comes
// last because it needs the GUI's canvas.
class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    tweens.HookInto(loop);
    gui.HookInto(loop);
    gui.GetCanvas().SetScreenSize(glm::vec2(540.0f, 960.0f));
  }
  // Unhooks in the reverse order of hooking, before any member is destroyed.
  ~GuiTest() override {
    gui.Unhook();
    tweens.Unhook();
  }
  void Advance(float seconds) {
    // Whole frames only, rounded to the nearest: 1.3 s is 78 frames, 0.15 s is 9.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }
  GuiTapResult TapName(const std::string& name) { return router.TapObject(name); }

  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  RecordingSound sound;
  DenyingGate gate;
  Scene scene;
  Gui gui{scene, GuiServices{&tweens, &scheduler, &sound, nullptr}};
  GuiPointerRouter router{gui.GetCanvas()};
};

// Walks the enum by number, so the kinds must run from 0 without gaps. The window's object carries
// the kind's name, and parsing that name must give the same kind back.
TEST_F(GuiTest, EveryWindowOfTheListIsBuiltOnceUnderItsName) {
  ASSERT_GT(WindowKindCount, 0u);
  for (size_t i = 0; i < WindowKindCount; ++i) {
    const auto kind = static_cast<WindowKind>(i);
    GameWindow* window = gui.Window(kind);
    ASSERT_NE(window, nullptr) << WindowKindName(kind);
    EXPECT_EQ(window->Kind(), kind);
    EXPECT_EQ(window->Object()->Name(), WindowKindName(kind));
    EXPECT_EQ(ParseWindowKind(WindowKindName(kind)), kind);
  }
  // Near misses: a bare word that is no kind, and a real name in the wrong case. Matching is
  // exact.
  EXPECT_EQ(ParseWindowKind("Window"), std::nullopt);
  EXPECT_EQ(ParseWindowKind("shoppanel"), std::nullopt);
}

// The second Show comes at 1.0 s, when the first duration has just run out. 1.3 s later the
// message is still up, as its stay on screen is somewhat longer than the duration asked for, and
// by 1.5 s it is gone. A single OnHide proves that the first showing never ended on its own.
TEST_F(GuiTest, AMessageShownAgainRestartsForTheFullNewDuration) {
  CountingMessage& message = scene.CreateObject("Message")->AddBehaviour<CountingMessage>();
  message.Tweens = &tweens;
  message.Initialize();
  EXPECT_FALSE(message.Object()->ActiveSelf());
  message.Show(1.0f);
  Advance(1.0f);
  message.Show(1.0f);
  Advance(1.3f);
  EXPECT_TRUE(message.IsShown());
  EXPECT_TRUE(message.Object()->ActiveSelf());
  Advance(0.2f);
  EXPECT_FALSE(message.IsShown());
  EXPECT_FALSE(message.Object()->ActiveSelf());
  EXPECT_EQ(message.Hides, 1);
}

TEST_F(GuiTest, MessagesRunInUnscaledTime) {
  CountingMessage& message = scene.CreateObject("Message")->AddBehaviour<CountingMessage>();
  message.Tweens = &tweens;
  // With the scale at zero no game time passes at all, so a message timed by it would never leave.
  time.TimeScale = 0.0f;
  message.Show(0.5f);
  Advance(1.0f);
  EXPECT_FALSE(message.IsShown());
  EXPECT_EQ(message.Hides, 1);
}

// 0.1 s into the hide the object is still active but already smaller; by 0.25 s it is inactive.
// The second Hide finds the message already gone and must not run OnHide again.
TEST_F(GuiTest, HidingShrinksThenRunsOnHideOnce) {
  CountingMessage& message = scene.CreateObject("Message")->AddBehaviour<CountingMessage>();
  message.Tweens = &tweens;
  message.Show(5.0f);
  Advance(0.5f);
  message.Hide();
  Advance(0.1f);
  EXPECT_TRUE(message.Object()->ActiveSelf());
  EXPECT_LT(message.Object()->Local.Scale.x, 1.0f);
  Advance(0.15f);
  EXPECT_FALSE(message.Object()->ActiveSelf());
  message.Hide();
  Advance(0.5f);
  EXPECT_EQ(message.Hides, 1);
}

TEST_F(GuiTest, TheDefeatPanelRunsItsActionWhenItsBackgroundIsTapped) {
  int hidden = 0;
  gui.ShowDefeatPanel([&] { ++hidden; });
  Advance(0.5f);
  GuiTapResult tap = TapName("DefeatPanelBackground");
  EXPECT_TRUE(tap.Clicked);
  Advance(0.3f);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(gui.DefeatPanel->IsShown());
  // By default FindByName passes over inactive objects, so null here means the background went
  // away with the panel.
  EXPECT_EQ(scene.FindByName("DefeatPanelBackground"), nullptr);
  // The panel is hidden by now and still listed: ShownMessages is a record of what has been shown,
  // not of what is on screen.
  EXPECT_EQ(gui.ShownMessages(), (std::vector<std::string>{"DefeatPanel"}));
}

TEST_F(GuiTest, ABackdropTapClosesTheWindowAndATapInsideDoesNot) {
  gui.OpenWindow(WindowKind::TalentsWindow, WindowPriority::Low, Entity{});
  Advance(0.6f);
  EXPECT_EQ(gui.OpenWindowNames(), (std::vector<std::string>{"TalentsWindow"}));
  // The frame lies over the backdrop and takes this tap, so the window stays open.
  TapName("TalentsWindowFrame");
  EXPECT_TRUE(gui.IsWindowOpen(WindowKind::TalentsWindow));
  router.Tap(glm::vec2(20.0f, 20.0f));  // the backdrop, outside the frame
  EXPECT_FALSE(gui.IsWindowOpen(WindowKind::TalentsWindow));
  EXPECT_TRUE(gui.OpenWindowNames().empty());
}

TEST_F(GuiTest, TheCloseButtonClosesItsWindowWithAClickSound) {
  gui.OpenWindow(WindowKind::PubWindow, WindowPriority::Low, Entity{});
  Advance(0.6f);
  EXPECT_TRUE(TapName("PubWindowCloseButton").Clicked);
  EXPECT_FALSE(gui.IsWindowOpen(WindowKind::PubWindow));
  // The first sound is from opening the window. Closing adds only the button's click.
  EXPECT_EQ(sound.Played, (std::vector<Sound>{Sound::OpenWindow, Sound::Click}));
}

// One frame is enough for the main screen to follow the shop, both ways. The extra argument makes
// the search include inactive objects; without it the hidden screen would not be found and the
// null result would be dereferenced.
TEST_F(GuiTest, TheShopHidesTheMainScreenUntilItCloses) {
  gui.OpenShop();
  Advance(1.0f / 60.0f);
  EXPECT_FALSE(scene.FindByName("MainScreen", true)->ActiveSelf());
  gui.Window(WindowKind::ShopPanel)->Close();
  Advance(1.0f / 60.0f);
  EXPECT_TRUE(scene.FindByName("MainScreen")->ActiveSelf());
}

TEST_F(GuiTest, AGameButtonTheTutorialForbidsGivesNoClickAndNoSound) {
  GameButton& button = *gui.GetMainScreen().PlayButton;
  // Set by hand because this fixture gives the GUI no gate.
  button.TapGate = &gate;
  int clicks = 0;
  // Drops the main screen's own handler, so the count is the test's alone and no battle is
  // started.
  button.OnClick.RemoveAllListeners();
  button.OnClick.AddListener([&] { ++clicks; });
  gate.Allowed = "Elsewhere";
  EXPECT_FALSE(TapName("BattleButton").Clicked);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(sound.Played.empty());
  gate.Allowed = "BattleButton";
  EXPECT_TRUE(TapName("BattleButton").Clicked);
  EXPECT_EQ(clicks, 1);
  // Two taps were made but one is recorded: the gate is told only of a click it allowed.
  EXPECT_EQ(gate.Clicks, (std::vector<std::string>{"BattleButton"}));
  EXPECT_EQ(sound.Played, (std::vector<Sound>{Sound::Click}));
}

// One row of the table: a mode and, for each panel, whether it must be active in that mode.
struct ModeRow {
  GameActiveMode Mode;
  bool Left, Right, Bottom, Top, BattleBottom;
};
class MainScreenModeTest : public GuiTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(MainScreenModeTest, ShowsThePanelsOfTheMode) {
  const ModeRow& row = GetParam();
  gui.RefreshMainScreen(row.Mode);
  MainScreen& main = gui.GetMainScreen();
  EXPECT_EQ(main.LeftPanel->ActiveSelf(), row.Left);
  EXPECT_EQ(main.RightPanel->ActiveSelf(), row.Right);
  EXPECT_EQ(main.BottomPanel->ActiveSelf(), row.Bottom);
  EXPECT_EQ(main.TopPanel->ActiveSelf(), row.Top);
  EXPECT_EQ(main.BattleBottomPanel->ActiveSelf(), row.BattleBottom);
}

// The top panel stays in all three modes. Battle swaps the bottom panel for its own and drops both
// side panels; Town differs from PrepareBattle only in the missing left panel.
INSTANTIATE_TEST_SUITE_P(
    Table, MainScreenModeTest,
    ::testing::Values(ModeRow{GameActiveMode::Battle, false, false, false, true, true},
                      ModeRow{GameActiveMode::PrepareBattle, true, true, true, true, false},
                      ModeRow{GameActiveMode::Town, false, true, true, true, false}));

// The button shows where it leads, so in Town it offers the barricades. Battle is tried straight
// after Town because the barricades icon is then the one showing, and a wrong reset to the town
// icon would be noticed.
TEST_F(GuiTest, TownAndBarricadesSwapTheTownButtonsIconAndCaption) {
  MainScreen& main = gui.GetMainScreen();
  gui.RefreshMainScreen(GameActiveMode::Town);
  EXPECT_FALSE(main.TownIcon->ActiveSelf());
  EXPECT_TRUE(main.BarricadesIcon->ActiveSelf());
  EXPECT_EQ(main.TownText->Value, Strings::GetDefault("button_barricades"));
  gui.RefreshMainScreen(GameActiveMode::Battle);
  EXPECT_TRUE(main.BarricadesIcon->ActiveSelf()) << "Battle leaves the icons alone";
  gui.RefreshMainScreen(GameActiveMode::PrepareBattle);
  EXPECT_TRUE(main.TownIcon->ActiveSelf());
  EXPECT_FALSE(main.BarricadesIcon->ActiveSelf());
  EXPECT_EQ(main.TownText->Value, Strings::GetDefault("button_town"));
}

// Replaces the game behind the main screen with plain fields, so a test can set a level or price
// and read back what a button did. Mode and replay changes are also logged by name, which lets a
// test check their order.
class MainScreenActionsTest : public GuiTest {
 protected:
  MainScreenActionsTest() {
    // Starts from the actions already in place and puts the changed set back with SetActions, so
    // those not replaced here keep working.
    MainScreenActions actions = gui.GetMainScreen().Actions();
    actions.ActiveMode = [this] { return mode; };
    actions.ChangeGameMode = [this](GameActiveMode m) {
      mode = m;
      calls.push_back("mode");
    };
    actions.SetReplay = [this](bool r) {
      replay = r;
      calls.push_back("replay");
    };
    actions.CastleLevel = [] { return 3; };
    actions.CastleUpgradeCost = [this] { return castleCost; };
    // The price goes up by 100 with each purchase, so a button still showing the old one has not
    // been refreshed.
    actions.UpgradeCastle = [this] {
      castleCost += 100;
      return true;
    };
    actions.TurretsLevel = [this] { return turretsLevel; };
    actions.TurretsMaxLevel = [] { return 5; };
    actions.TurretsUpgradeCost = [] { return int64_t{70}; };
    actions.UpgradeTurrets = [this] {
      ++turretUpgrades;
      return true;
    };
    // Deferred work goes to the fixture's scheduler, so it waits until a test runs the loop.
    actions.NextFixedStep = [this](std::function<void()> fn) {
      scheduler.NextFixedStep(std::move(fn));
    };
    gui.GetMainScreen().SetActions(std::move(actions));
  }
  GameActiveMode mode = GameActiveMode::PrepareBattle;
  bool replay = true;
  int64_t castleCost = 200;
  int32_t turretsLevel = 2;
  int turretUpgrades = 0;
  std::vector<std::string> calls;
};

// Each tap on the town button flips between Town and PrepareBattle. The battle button changes the
// mode first and clears the replay flag after it, as the log shows. Once in Battle, ToggleTown
// leaves the mode alone.
TEST_F(MainScreenActionsTest, PlayStartsANewBattleAndTheTownToggleIgnoresBattle) {
  EXPECT_TRUE(TapName("TownButton").Clicked);
  EXPECT_EQ(mode, GameActiveMode::Town);
  TapName("TownButton");
  EXPECT_EQ(mode, GameActiveMode::PrepareBattle);
  TapName("BattleButton");
  EXPECT_EQ(mode, GameActiveMode::Battle);
  EXPECT_FALSE(replay);
  EXPECT_EQ(calls, (std::vector<std::string>{"mode", "mode", "mode", "replay"}));
  gui.GetMainScreen().ToggleTown();
  EXPECT_EQ(mode, GameActiveMode::Battle);
}

TEST_F(MainScreenActionsTest, UpgradeButtonsRefreshAtTheNextFixedStep) {
  MainScreen& main = gui.GetMainScreen();
  gui.RefreshMainScreen(GameActiveMode::PrepareBattle);
  // The refresh is only scheduled at this point, so the label still has its starting text.
  EXPECT_EQ(main.UpgradeCastleButton->PriceText->Value, "0");
  loop.RunStep();
  EXPECT_EQ(main.UpgradeCastleButton->PriceText->Value, "200");
  EXPECT_EQ(main.CastleLevelText->Value, Strings::GetDefault("level_full") + " 3");
  EXPECT_EQ(main.TurretLevelText->Value, Strings::GetDefault("level_full") + " 2");

  // The step after the purchase carries it out; the one after that shows it.
  TapName("UpgradeCastleButton");
  loop.RunStep();
  loop.RunStep();
  EXPECT_EQ(main.UpgradeCastleButton->PriceText->Value, "300");
}

TEST_F(MainScreenActionsTest, AtMaximumTurretLevelTheTurretButtonShowsMaxAndIgnoresTaps) {
  // Equal to the maximum the actions report, so there is no further level to buy.
  turretsLevel = 5;
  MainScreen& main = gui.GetMainScreen();
  main.UpdateUpgradeButtons();
  loop.RunStep();
  EXPECT_EQ(main.TurretLevelText->Value, Strings::GetDefault("max_level"));
  // There is no next price to show, so the label is hidden rather than set to zero.
  EXPECT_FALSE(main.UpgradeTurretsButton->PriceText->Visible);
  TapName("UpgradeDefendersButton");
  EXPECT_EQ(turretUpgrades, 0);
  // A tap on the maxed button gives no click sound either, and the castle button beside it stays
  // usable, since the two are judged separately.
  EXPECT_TRUE(sound.Played.empty());
  EXPECT_TRUE(main.UpgradeCastleButton->Target->Interactable);
}

TEST_F(GuiTest, OpeningAWindowRemembersItsSubject) {
  // A handle put together by hand: the test only checks that the window gives the same one back.
  Entity subject{7, 1, nullptr};
  gui.OpenWindow(WindowKind::HeroWindow, WindowPriority::OnTop, subject);
  EXPECT_EQ(gui.Window(WindowKind::HeroWindow)->Subject, subject);
  EXPECT_TRUE(gui.HasOpenedWindow(typeid(HeroWindow)));
  EXPECT_FALSE(gui.HasOpenedWindow(typeid(PubWindow)));
}

}  // namespace
}  // namespace bulwark
