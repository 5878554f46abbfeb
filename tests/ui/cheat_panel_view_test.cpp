// The cheat panel's screen on its own: each button asks for its one operation, the jump carries
// the field's text and the toggle, the close button hides the panel; and the plain number format
// of the town's windows.
#include "ui/cheat_panel_view.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_pointer_router.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/town_window_parts.h"

namespace bulwark {
namespace {

// Works the panel by tapping named objects on a canvas, with every action replaced by a lambda
// that adds a word to a shared list; a test compares the words of one tap with those it expects.
// The fixture builds the panel, hands it the actions and links the open button to Show. The panel
// starts hidden, so a test taps CheatButton before it uses anything inside. FormatNumber is
// checked apart from all this, by a plain table.
class CheatPanelViewTest : public ::testing::Test {
 protected:
  CheatPanelViewTest() {
    root = scene.CreateObject("Root");
    root->Layout = Stretched();
    buttons = Element(*root, "Buttons", Stretched());
    parts = BuildCheatPanel(kit, *root, *buttons);
    CheatPanelActions actions;
    actions.AddSoft = [this] { calls.push_back("soft"); };
    actions.AddHard = [this] { calls.push_back("hard"); };
    actions.AddAll = [this] { calls.push_back("all"); };
    actions.AutoUpgrade = [this] { calls.push_back("upgrade"); };
    actions.GoToWave = [this](const std::string& wave, bool upgrade) {
      calls.push_back("wave " + wave + (upgrade ? " upgrade" : ""));
    };
    parts.Panel->SetActions(std::move(actions));
    parts.OpenButton->OnClick.AddListener([this] { parts.Panel->Show(600.0f); });
  }

  // Clearing first makes the result the calls of this tap alone. A tap that hits nothing fails
  // with the button's name, and it does so through EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::vector<std::string> Tap(const std::string& name) {
    calls.clear();
    EXPECT_NE(router.TapObject(name).Layer, PointerLayer::None) << name;
    return calls;
  }

  // The order matters: the canvas is built on the scene and the router on the canvas, and members
  // are initialised in the order they are declared.
  Scene scene;
  Canvas canvas{scene};
  GuiPointerRouter router{canvas};
  // The kit gets default services and no frames are run here, so showing and hiding must be
  // complete by the time Tap returns.
  GuiKit kit{GuiServices{}};
  std::shared_ptr<SceneObject> root;
  std::shared_ptr<SceneObject> buttons;
  CheatPanelParts parts;
  std::vector<std::string> calls;
};

TEST_F(CheatPanelViewTest, StartsHiddenAndItsButtonShowsIt) {
  EXPECT_FALSE(parts.Panel->Object()->ActiveSelf());
  Tap("CheatButton");
  EXPECT_TRUE(parts.Panel->IsShown());
}

struct ButtonCase {
  std::string Button;
  std::string Call;
};

class CheatPanelButtonTest : public CheatPanelViewTest,
                             public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(CheatPanelButtonTest, AsksForItsOneOperation) {
  Tap("CheatButton");
  // Comparing the whole list also catches a button that fires a second action or the same one
  // twice.
  EXPECT_EQ(Tap(GetParam().Button), std::vector<std::string>{GetParam().Call});
}

// The jump passes the field's text as it stands, so with nothing typed the recorded call is "wave
// " with its trailing space.
INSTANTIATE_TEST_SUITE_P(Buttons, CheatPanelButtonTest,
                         ::testing::Values(ButtonCase{"CheatAddSoftButton", "soft"},
                                           ButtonCase{"CheatAddHardButton", "hard"},
                                           ButtonCase{"CheatAddAllButton", "all"},
                                           ButtonCase{"CheatAutoUpgradeButton", "upgrade"},
                                           ButtonCase{"CheatGoToWaveButton", "wave "}));

TEST_F(CheatPanelViewTest, TheJumpCarriesTheTypedWaveAndTheToggle) {
  Tap("CheatButton");
  parts.Panel->WaveNumber->SetText("12");
  EXPECT_EQ(Tap("CheatGoToWaveButton"), std::vector<std::string>{"wave 12"});
  Tap("CheatUpgradeOnWaveToggle");
  EXPECT_TRUE(parts.Panel->UpgradeOnWave->IsOn());
  // The text was not entered again, so the field must keep its "12" after a jump.
  EXPECT_EQ(Tap("CheatGoToWaveButton"), std::vector<std::string>{"wave 12 upgrade"});
}

TEST_F(CheatPanelViewTest, TheCloseButtonHidesThePanel) {
  Tap("CheatButton");
  // An empty list means that closing asked for none of the operations.
  EXPECT_TRUE(Tap("CheatCloseButton").empty());
  EXPECT_FALSE(parts.Panel->IsShown());
  EXPECT_FALSE(parts.Panel->Object()->ActiveSelf());
}

struct NumberCase {
  float Value;
  std::string Text;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, PrintsTheShortestTextOfTheValue) {
  EXPECT_EQ(FormatNumber(GetParam().Value), GetParam().Text);
}

// Negative zero loses its sign, whole numbers carry no decimal point, and 0.1f prints as "0.1"
// although the float is not exactly a tenth.
INSTANTIATE_TEST_SUITE_P(Numbers, FormatNumberTest,
                         ::testing::Values(NumberCase{8.0f, "8"}, NumberCase{2.5f, "2.5"},
                                           NumberCase{0.1f, "0.1"}, NumberCase{-0.0f, "0"},
                                           NumberCase{15.0f, "15"}, NumberCase{-3.25f, "-3.25"}));

}  // namespace
}  // namespace bulwark
