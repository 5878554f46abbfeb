// The settings: defaults, the four switches and what they store, re-read on every opening.
#include "ui/settings_panel.h"

#include <string>

#include <gtest/gtest.h>

#include "frame/game.h"
#include "gui_fixture.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "ui/strings.h"

namespace bulwark {
namespace {

// Drives the settings window by tapping its buttons, then checks where each switch leaves its
// mark: the On and Off marker objects, the integer in the preferences, and the engine or number
// setting it acts on. The fixture hands the panel its own in-memory preferences and engine
// settings before each test, and the panel writes through those pointers. Opening and closing both
// let frames pass before a test reads anything. An opening reads the store afresh, so a value
// changed between two openings must show at the second.
class SettingsPanelTest : public testing::GuiFixture {
 protected:
  SettingsPanelTest() { Panel().SetPreferences(&prefs, &engine); }
  SettingsPanel& Panel() {
    return *dynamic_cast<SettingsPanel*>(gui.Window(WindowKind::SettingsPanel));
  }
  void Open() {
    gui.OpenWindow(WindowKind::SettingsPanel, WindowPriority::Low, Entity{});
    Advance(0.6f);
  }
  void Close() {
    Panel().Close(true);
    Advance(0.1f);
  }

  Preferences prefs;  // in memory
  EngineSettings engine{true, 60};
};

TEST_F(SettingsPanelTest, WithNoPreferencesStoredEverythingShowsOn) {
  Open();
  for (const char* name : {"Music", "Sound", "Shadows"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsActive(std::string(name) + "On"));
    EXPECT_FALSE(IsActive(std::string(name) + "Off"));
  }
  EXPECT_TRUE(Panel().Music());
  EXPECT_TRUE(Panel().Sound());
  EXPECT_TRUE(Panel().Shadows());
  // Showing a default must not store it: opening only reads.
  EXPECT_TRUE(prefs.All().empty());
}

struct SwitchCase {
  const char* Name;
  const char* Preference;
};

class SettingsSwitchTest : public SettingsPanelTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitchTest, EachTapStoresTheOtherStateAndFlipsTheMarkers) {
  const std::string name = GetParam().Name;
  Open();
  ASSERT_TRUE(Tap(name + "Button"));
  // -7 comes back only when nothing is stored, so a switch that failed to write cannot pass for
  // one that stored 0.
  EXPECT_EQ(prefs.GetInt(GetParam().Preference, -7), 0);
  EXPECT_TRUE(IsActive(name + "Off"));
  EXPECT_FALSE(IsActive(name + "On"));
  ASSERT_TRUE(Tap(name + "Button"));
  EXPECT_EQ(prefs.GetInt(GetParam().Preference, -7), 1);
  EXPECT_TRUE(IsActive(name + "On"));
  EXPECT_FALSE(IsActive(name + "Off"));
  // The other switches are untouched.
  EXPECT_EQ(prefs.All().size(), 1u);
}

TEST_P(SettingsSwitchTest, OpeningShowsWhatIsStoredNow) {
  const std::string name = GetParam().Name;
  Open();
  Close();
  // Changed elsewhere while the panel was closed (the sound controller, a broken file).
  prefs.SetInt(GetParam().Preference, -3);
  Open();
  // With nothing stored the first opening showed On, so only a fresh read can turn the markers
  // over. The -3 counts as off although it is not zero.
  EXPECT_TRUE(IsActive(name + "Off"));
  EXPECT_FALSE(IsActive(name + "On"));
}

// The short numbers switch does not fit these cases: it starts off, so its first tap stores 1, not
// 0.
INSTANTIATE_TEST_SUITE_P(Switches, SettingsSwitchTest,
                         ::testing::Values(SwitchCase{"Music", "Music"},
                                           SwitchCase{"Sound", "Sound"},
                                           SwitchCase{"Shadows", "Shadows"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SettingsPanelTest, TheShadowsSwitchAlsoTellsTheEngine) {
  Open();
  ASSERT_TRUE(Tap("ShadowsButton"));
  EXPECT_FALSE(engine.HardShadows);
  ASSERT_TRUE(Tap("ShadowsButton"));
  EXPECT_TRUE(engine.HardShadows);
}

TEST_F(SettingsPanelTest, ShortNumbersAreOffUntilSwitchedOnAndThenWriteAmountsShort) {
  int rewrites = 0;
  Panel().OnNumbersChanged = [&] { ++rewrites; };
  Open();
  EXPECT_TRUE(IsActive("ShortNumbersOff"));
  EXPECT_FALSE(IsActive("ShortNumbersOn"));
  EXPECT_EQ(Strings::Amount(12'345), "12345");
  ASSERT_TRUE(Tap("ShortNumbersButton"));
  EXPECT_EQ(prefs.GetInt(SettingsPanel::ShortNumbersPreference, -7), 1);
  EXPECT_TRUE(IsActive("ShortNumbersOn"));
  // 12345 / 1000 is 12.345, cut to one decimal. No setting is passed to Amount, so the tap must
  // have changed the shared one.
  EXPECT_EQ(Strings::Amount(12'345), "12.3K");
  EXPECT_EQ(rewrites, 1);
  // This tap also leaves the shared number setting off for the tests that follow.
  ASSERT_TRUE(Tap("ShortNumbersButton"));
  EXPECT_EQ(prefs.GetInt(SettingsPanel::ShortNumbersPreference, -7), 0);
  EXPECT_EQ(Strings::Amount(12'345), "12345");
  EXPECT_EQ(rewrites, 2);
}

TEST_F(SettingsPanelTest, TheMainScreenStaysVisibleBehindIt) {
  Open();
  EXPECT_TRUE(IsActive("MainScreen"));
}

}  // namespace
}  // namespace bulwark
