// The cheats on a running game: the console's cheat commands and the panel's screen run the
// panel's operations, refuse what the panel would not do, and nothing they grant reaches
// analytics.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_session.h"
#include "battle/wave_description.h"
#include "debug/cheat_panel.h"
#include "debug/cheat_tools.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "platform/scene/scene_object.h"
#include "platform/services/analytics_log.h"
#include "platform/ui/input_field.h"
#include "tutorial/tutorial_system.h"
#include "ui/cheat_panel_view.h"

#include "../platform/storage/temp_folder.h"
#include "console_test_support.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Each test gets its own folder, session and console, started with the cheats on. The helpers
// below read and write the game's state directly, so that a cheat's effect can be checked without
// relying on the console's own report.
class CheatConsoleTest : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros leave the function with a plain return. It can be
  // called again within a test, and therefore begins by dropping whatever an earlier start left
  // behind.
  void Start(bool cheats) {
    // The console works on the session and the session on the folder, so they are released in that
    // order before a new folder replaces the old one.
    _console.reset();
    _session.reset();
    // A fresh folder: each start is a first launch.
    _temp.emplace();
    _folder = _temp->Path();
    ASSERT_FALSE(_folder.empty());
    SessionError error;
    // The callback sets the cheat switch in the options before the session is created.
    _session = console_test::StartSession(
        _folder, 3, &error, [cheats](SessionOptions& options) { options.Cheats = cheats; });
    ASSERT_NE(_session, nullptr) << error.Message;
    _console = std::make_unique<Console>(*_session);
    // The privacy panel of a fresh game covers the screen until accepted.
    ASSERT_EQ(Run("tap GdprAcceptButton")["ok"], true);
    // The tutorial would hold every tap but the one it asks for.
    if (TutorialSystem* tutorial = _session->GetGame().TutorialSystem) tutorial->ForceSkipAll();
    // The privacy panel covers a first start until it is accepted.
    Run("tap GdprAcceptButton");
    Run("step");
  }
  void SetUp() override { Start(true); }
  // Resetting an empty pointer does nothing, so a test may call this itself and let the framework
  // call it once more at the end.
  void TearDown() override {
    _console.reset();
    _session.reset();
  }

  Json Run(const std::string& line) { return _console->Execute(line); }
  Json State() { return Run("state"); }
  Game& GetGame() { return _session->GetGame(); }
  int64_t Amount(const char* id) { return GetGame().ResourceSystem->GetResource(id).Amount; }
  // Overwrites the amount in the resource's component instead of adding to it. The tests use this
  // to set exact starting amounts without an earn or a purchase.
  void SetResource(const char* id, int64_t amount) {
    Entity entity = GetGame().ResourceSystem->GetResourceEntity(id);
    GetGame().GetWorld().Get<Resource>(entity).Amount = amount;
  }
  int32_t CurrentWave() { return GetGame().GetWorld().Get<Wave>(GetGame().SingletonEntity).Value; }
  // Reads the whole log afresh on each call, so two results can be compared to show that nothing
  // was added in between. A file that cannot be opened reads as empty text.
  std::string AnalyticsText() {
    std::ifstream file(AnalyticsLog::InFolder(_session->DataFolder()));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the session and
  // the console that use it.
  std::optional<test_support::TempFolder> _temp;
  fs::path _folder;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<Console> _console;
};

// A command and what it must add to each resource. A zero is checked too: it means that the cheat
// must leave that resource alone.
struct GrantCase {
  std::string Command;
  int64_t Soft;
  int64_t Hard;
  int64_t Bolts;
  int64_t TalentPoint;
};

class CheatGrantTest : public CheatConsoleTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(CheatGrantTest, AddsThePanelsAmountsAndReportsNothing) {
  // Starting from 1 and not 0 tells adding from setting: "cheat soft" must end at 1 + 999999 =
  // 1000000, where a cheat that set the amount would leave 999999.
  for (const char* id :
       {ResourceIds::Soft, ResourceIds::Hard, ResourceIds::Bolts, ResourceIds::TalentPoint})
    SetResource(id, 1);
  const std::string before = AnalyticsText();
  EXPECT_EQ(Run(GetParam().Command), (Json{{"ok", true}}));
  Run("step");
  EXPECT_EQ(Amount(ResourceIds::Soft), 1 + GetParam().Soft);
  EXPECT_EQ(Amount(ResourceIds::Hard), 1 + GetParam().Hard);
  EXPECT_EQ(Amount(ResourceIds::Bolts), 1 + GetParam().Bolts);
  EXPECT_EQ(Amount(ResourceIds::TalentPoint), 1 + GetParam().TalentPoint);
  // Compared only after a step, so an event sent by the next step and not by the command itself
  // would also show up.
  EXPECT_EQ(AnalyticsText(), before);

  // The same log does take an ordinary purchase, so its silence above is the cheat's.
  SetResource(ResourceIds::Soft, 1'000'000);
  EXPECT_EQ(Run("buy castle")["result"], true);
  EXPECT_NE(AnalyticsText().find(R"("itemType":"Castle")"), std::string::npos);
  EXPECT_EQ(AnalyticsText().find("Cheat"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Grants, CheatGrantTest,
                         ::testing::Values(GrantCase{"cheat soft", 999999, 0, 0, 0},
                                           GrantCase{"cheat hard", 0, 9999, 0, 0},
                                           GrantCase{"cheat all", 999999, 9999, 9999, 99}));

// A jump to wave N pays for the waves passed over, from the current one up to N - 1. The expected
// sums are worked out from the game's own configuration, so they follow the content when it
// changes.
TEST_F(CheatConsoleTest, AWaveJumpPaysTheSkippedWavesWithoutReportingThem) {
  const int32_t from = CurrentWave();
  const int32_t to = from + 4;
  int64_t reward = 0;
  int64_t bolts = 0;
  const auto& waves = GetGame().gameConfiguration.Waves;
  // Waves are numbered from 1 and stored from 0. Going from wave 1 to wave 5 adds up waves 1 to 4,
  // at indexes 0 to 3. The second condition stops the sum at the end of the configured list.
  for (int32_t w = from; w < to && w - 1 < static_cast<int32_t>(waves.size()); ++w) {
    reward += waves[w - 1]->RewardTotal;
    bolts += waves[w - 1]->HasBoss() ? 1 : 0;
  }
  // With a reward of zero the checks below would pass even if the jump paid nothing.
  ASSERT_GT(reward, 0);
  const int64_t soft = Amount(ResourceIds::Soft);
  const int64_t boltsBefore = Amount(ResourceIds::Bolts);
  const std::string before = AnalyticsText();

  EXPECT_EQ(Run("cheat wave " + std::to_string(to)), (Json{{"ok", true}}));
  EXPECT_EQ(State()["wave"], to);
  // The jump pays twice the summed rewards in Soft, so skipped waves worth 100 in total add 200.
  // Bolts are not doubled: each skipped boss wave gives one.
  EXPECT_EQ(Amount(ResourceIds::Soft), soft + 2 * reward);
  EXPECT_EQ(Amount(ResourceIds::Bolts), boltsBefore + bolts);
  Run("step");
  EXPECT_EQ(AnalyticsText(), before);
}

struct BadCheat {
  std::string Name;
  std::string Command;
  std::string Error;
};

class BadCheatTest : public CheatConsoleTest, public ::testing::WithParamInterface<BadCheat> {};

// The answer is compared as a whole, so the wording of each error is part of what is tested.
TEST_P(BadCheatTest, IsRefusedWithTheReasonAndChangesNothing) {
  const Json before = State();
  EXPECT_EQ(Run(GetParam().Command), (Json{{"ok", false}, {"error", GetParam().Error}}));
  const Json after = State();
  EXPECT_EQ(after["wave"], before["wave"]);
  EXPECT_EQ(after["resources"], before["resources"]);
}

// A missing number or an unknown word gets the usage line, while a number that is present but
// unusable gets the range. 99999999999 is above 2147483647, the largest int32_t, and must be
// refused, not wrapped round to some other wave.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadCheatTest,
    ::testing::Values(
        BadCheat{"NoWave", "cheat wave", "usage: cheat soft|hard|all|wave N|upgrade"},
        BadCheat{"WaveZero", "cheat wave 0", "cheat wave needs a wave number from 1 to 2147483647"},
        BadCheat{"WaveText", "cheat wave ten",
                 "cheat wave needs a wave number from 1 to 2147483647"},
        BadCheat{"WaveTooLarge", "cheat wave 99999999999",
                 "cheat wave needs a wave number from 1 to 2147483647"},
        BadCheat{"Unknown", "cheat gold", "usage: cheat soft|hard|all|wave N|upgrade"},
        BadCheat{"ExtraWord", "cheat soft 5", "usage: cheat soft|hard|all|wave N|upgrade"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(CheatConsoleTest, DuringABattleTheWaveAndTheUpgraderWaitButGrantsWork) {
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  const int32_t wave = CurrentWave();
  EXPECT_EQ(Run("cheat wave 20"),
            (Json{{"ok", false}, {"error", "the wave cannot be changed during a battle"}}));
  EXPECT_EQ(Run("cheat upgrade"),
            (Json{{"ok", false}, {"error", "the town cannot be upgraded during a battle"}}));
  EXPECT_EQ(CurrentWave(), wave);
  EXPECT_EQ(Run("cheat hard"), (Json{{"ok", true}}));
}

TEST_F(CheatConsoleTest, TheUpgraderSpendsOnTheTownUntilNothingIsAffordable) {
  SetResource(ResourceIds::Soft, 5000);
  SetResource(ResourceIds::TalentPoint, 3);
  const int32_t castle = State()["castle"];
  const Json answer = Run("cheat upgrade");
  // The command only starts the upgrader and answers at once. The spending happens while the game
  // runs on, which is why the results are checked after the wait.
  EXPECT_EQ(answer, (Json{{"ok", true}, {"running", true}}));
  Run("wait 5");
  EXPECT_FALSE(_session->Cheats()->Upgrader().IsRunning());
  EXPECT_GT(_session->Cheats()->Upgrader().ActionsDone(), 0);
  // The castle is only required not to fall, since the upgrader may choose to spend the Soft
  // elsewhere in the town. The talent points, in contrast, must all be used.
  EXPECT_GE(State()["castle"].get<int32_t>(), castle);
  EXPECT_LT(Amount(ResourceIds::Soft), 5000);
  EXPECT_EQ(Amount(ResourceIds::TalentPoint), 0);
}

TEST_F(CheatConsoleTest, ThePanelOpensFromItsButtonAndItsButtonsRunTheCheats) {
  ASSERT_EQ(Run("tap CheatButton")["ok"], true);
  Run("wait 0.5");
  CheatPanelView* view = _session->Cheats()->View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsShown());

  const int64_t soft = Amount(ResourceIds::Soft);
  ASSERT_EQ(Run("tap CheatAddSoftButton")["ok"], true);
  // Read straight after the tap with no step between, so the grant has to happen within the tap
  // itself.
  EXPECT_EQ(Amount(ResourceIds::Soft), soft + CheatPanel::SoftGrant);

  // The wave typed into the field; the jump hides the panel.
  view->WaveNumber->SetText("7");
  ASSERT_EQ(Run("tap CheatGoToWaveButton")["ok"], true);
  EXPECT_EQ(CurrentWave(), 7);
  Run("wait 0.5");
  EXPECT_FALSE(view->IsShown());

  // The jump has already hidden the panel, so it is opened again to test the close button on its
  // own.
  ASSERT_EQ(Run("tap CheatButton")["ok"], true);
  Run("wait 0.5");
  ASSERT_EQ(Run("tap CheatCloseButton")["ok"], true);
  Run("wait 0.5");
  EXPECT_FALSE(view->IsShown());
  // A button on the hidden panel must not be hit, or a tap on the game could trigger a cheat
  // unseen.
  EXPECT_EQ(Run("tap CheatAddSoftButton")["ok"], false);
}

TEST_F(CheatConsoleTest, ABadWaveInTheFieldLeavesTheWaveAndThePanel) {
  ASSERT_EQ(Run("tap CheatButton")["ok"], true);
  Run("wait 0.5");
  CheatPanelView* view = _session->Cheats()->View();
  ASSERT_NE(view, nullptr);
  const int32_t wave = CurrentWave();
  view->WaveNumber->SetText("x1");
  // The tap answers ok because the button was hit, which says nothing about the number. That it
  // was refused shows only in the unchanged wave and in the panel staying open.
  ASSERT_EQ(Run("tap CheatGoToWaveButton")["ok"], true);
  Run("wait 0.5");
  EXPECT_EQ(CurrentWave(), wave);
  EXPECT_TRUE(view->IsShown());
}

TEST_F(CheatConsoleTest, APanelLeftOpenIntoABattleGrantsButNeitherJumpsNorUpgrades) {
  ASSERT_EQ(Run("tap CheatButton")["ok"], true);
  Run("wait 0.5");
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  CheatPanelView* view = _session->Cheats()->View();
  ASSERT_NE(view, nullptr);
  const int32_t wave = CurrentWave();
  view->WaveNumber->SetText("9");
  // 9 is a number the jump would accept outside a battle, so it is the battle that stops it here.
  // Both taps still answer ok, as the buttons themselves can be hit.
  ASSERT_EQ(Run("tap CheatGoToWaveButton")["ok"], true);
  ASSERT_EQ(Run("tap CheatAutoUpgradeButton")["ok"], true);
  EXPECT_EQ(CurrentWave(), wave);
  EXPECT_FALSE(_session->Cheats()->Upgrader().IsRunning());
  const int64_t hard = Amount(ResourceIds::Hard);
  ASSERT_EQ(Run("tap CheatAddHardButton")["ok"], true);
  EXPECT_EQ(Amount(ResourceIds::Hard), hard + CheatPanel::HardGrant);
}

TEST_F(CheatConsoleTest, WithoutCheatsAReleaseBuildHasNeitherTheCommandsNorTheButton) {
  if (IsDebugBuild) GTEST_SKIP() << "debug builds always have the cheats";
  // SetUp has already started a session with the cheats on, so it is dropped and a second one is
  // started without them.
  TearDown();
  Start(false);
  EXPECT_EQ(_session->Cheats(), nullptr);
  const Json before = State();
  EXPECT_EQ(Run("cheat soft"),
            (Json{{"ok", false}, {"error", "cheats are off in this build: start with --cheats"}}));
  EXPECT_EQ(State()["resources"], before["resources"]);
  EXPECT_EQ(Run("tap CheatButton")["ok"], false);
}

}  // namespace
}  // namespace bulwark
