// The cheat panel: its grants, the wave jump with the skipped waves' rewards, the hand-off to the
// upgrader, and that none of its gains reach analytics.
#include "debug/cheat_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/unit_blueprint.h"
#include "battle/wave_description.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/singleton_components.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/services/recording_service_clients.h"
#include "services/analytics_controller.h"
#include "services/ports/analytics_port.h"

namespace bulwark {
namespace {

// Checks the cheat panel on a real resource system with a small configuration made by hand. The
// grants add fixed amounts, while a wave jump goes from the current wave towards the target, pays
// for the configured waves it passes, sets the Wave component and hides the view. The number typed
// for the jump is parsed by a separate function that is tested by itself. A second fixture puts
// the real analytics controller behind the resources, because the recorder used here notes cheat
// calls that the controller must hold back.
class CheatPanelTest : public ::testing::Test {
 protected:
  CheatPanelTest() {
    // The first number in each row is the starting amount. It is the left-hand term in the
    // expectations, as in 100 + grant.Soft.
    _configuration.Resources = {
        {"Soft", "", 100, -1},      {"Hard", "", 5, -1},        {"Bolts", "", 2, -1},
        {"Experience", "", 0, 999}, {"TalentPoint", "", 1, -1},
    };
    UnitBlueprint::Fields bossFields;
    bossFields.IsBoss = true;
    // The waves below hold plain pointers to these two blueprints, so the fixture keeps them for
    // the length of the test.
    _boss = std::make_unique<UnitBlueprint>("boss", bossFields);
    _mob = std::make_unique<UnitBlueprint>("mob", UnitBlueprint::Fields{});
    // Waves 1..4: rewards 10, 20, 30, 40 and experience 1, 2, 3, 4; waves 2 and 4 have a boss.
    for (int32_t i = 1; i <= 4; ++i) {
      auto wave = std::make_shared<WaveDescription>();
      wave->RewardTotal = 10 * i;
      wave->ExperienceTotal = i;
      wave->Waves.push_back({_mob.get(), 3.0f, 1.0f, 0.0f});
      // The boss comes after the mob, so a boss wave is recognised only if the whole list is
      // searched, not just its first entry.
      if (i % 2 == 0) wave->Waves.push_back({_boss.get(), 1.0f, 1.0f, 0.0f});
      _configuration.Waves.push_back(wave);
    }
    _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, *_analytics);
    _resources->Init();
    _singleton = _world.NewEntity();
    _world.Get<Wave>(_singleton).Value = 1;
    _panel = std::make_unique<CheatPanel>(*_resources, _world, _singleton, _configuration);
    // Counts how often the panel asks to be hidden: a jump that succeeds does so once, a refused
    // one does not.
    _panel->HideView = [this] { ++_hides; };
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  int64_t Amount(const std::string& id) { return _resources->GetResource(id).Amount; }
  int32_t CurrentWave() { return _world.Get<Wave>(_singleton).Value; }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _recording;
  IAnalytics* _analytics = &_recording;
  std::unique_ptr<UnitBlueprint> _boss;
  std::unique_ptr<UnitBlueprint> _mob;
  std::unique_ptr<ResourceSystem> _resources;
  Entity _singleton;
  std::unique_ptr<CheatPanel> _panel;
  int _hides = 0;
};

struct GrantCase {
  const char* Name;
  void (CheatPanel::*Grant)();
  // What the grant adds, not the totals. A 0 means that the resource must stay at its starting
  // amount.
  int64_t Soft, Hard, Bolts, TalentPoint;
};

class CheatGrants : public CheatPanelTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(CheatGrants, AddTheirAmountsUnderTheCheatItem) {
  const GrantCase& grant = GetParam();
  (_panel.get()->*grant.Grant)();
  EXPECT_EQ(Amount("Soft"), 100 + grant.Soft);
  EXPECT_EQ(Amount("Hard"), 5 + grant.Hard);
  EXPECT_EQ(Amount("Bolts"), 2 + grant.Bolts);
  EXPECT_EQ(Amount("TalentPoint"), 1 + grant.TalentPoint);
  // Without this check the loop would pass on an empty record.
  ASSERT_FALSE(_recording.Currency.empty());
  for (const auto& call : _recording.Currency) {
    EXPECT_EQ(call.Category, "Cheat");
    EXPECT_EQ(call.ItemId, "Cheat");
  }
}

INSTANTIATE_TEST_SUITE_P(Grants, CheatGrants,
                         ::testing::Values(GrantCase{"Soft", &CheatPanel::AddSoft, 999999, 0, 0, 0},
                                           GrantCase{"Hard", &CheatPanel::AddHard, 0, 9999, 0, 0},
                                           GrantCase{"All", &CheatPanel::AddAll, 999999, 9999, 9999,
                                                     99}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CheatPanelTest, WaveJumpPaysTheSkippedWavesAndABoltPerBossWave) {
  _panel->WaveNumber = "4";
  ASSERT_TRUE(_panel->GoToWave());
  // Waves 1, 2 and 3 are skipped: rewards 10 + 20 + 30, paid twice over; one of them has a boss.
  EXPECT_EQ(Amount("Soft"), 100 + 2 * 60);
  // Experience is paid once, unlike the soft reward. The target wave is not paid: wave 4 would
  // have added 4 here and a second bolt below.
  EXPECT_EQ(Amount("Experience"), 1 + 2 + 3);
  EXPECT_EQ(Amount("Bolts"), 2 + 1);
  EXPECT_EQ(CurrentWave(), 4);
  EXPECT_EQ(_hides, 1);
}

TEST_F(CheatPanelTest, WaveJumpStopsAtTheEndOfTheConfiguredWaves) {
  // From wave 3 the jump passes waves 3 and 4, the last ones configured. They pay 2 * 70 soft, 7
  // experience and one bolt for the boss in wave 4. The waves from 5 on have no description and
  // add nothing, yet the wave is still set to 50.
  _world.Get<Wave>(_singleton).Value = 3;
  ASSERT_TRUE(_panel->GoToWave(50));
  EXPECT_EQ(Amount("Soft"), 100 + 2 * (30 + 40));
  EXPECT_EQ(Amount("Experience"), 3 + 4);
  EXPECT_EQ(Amount("Bolts"), 2 + 1);
  EXPECT_EQ(CurrentWave(), 50);
}

TEST_F(CheatPanelTest, AJumpToTheCurrentWaveGrantsNothing) {
  // Wave 5 lies past the four configured ones, so the jump must also cope with a current wave that
  // has no description.
  _world.Get<Wave>(_singleton).Value = 5;
  ASSERT_TRUE(_panel->GoToWave(5));
  EXPECT_EQ(Amount("Soft"), 100);
  EXPECT_EQ(Amount("Experience"), 0);
  EXPECT_EQ(Amount("Bolts"), 2);
  EXPECT_EQ(CurrentWave(), 5);
}

TEST_F(CheatPanelTest, AJumpBackSetsTheWaveWithoutRewards) {
  _world.Get<Wave>(_singleton).Value = 4;
  ASSERT_TRUE(_panel->GoToWave(2));
  // Waves 2 and 3 lie between the two numbers and would have paid 100 if the jump counted
  // backwards.
  EXPECT_EQ(Amount("Soft"), 100);
  EXPECT_EQ(CurrentWave(), 2);
}

class CheatBadWave : public CheatPanelTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CheatBadWave, IsRefusedAndChangesNothing) {
  // Wave 3 differs from the values that bad text could turn into, such as 0, -4 or 4, so a wrongly
  // accepted jump would be seen.
  _world.Get<Wave>(_singleton).Value = 3;
  _panel->WaveNumber = GetParam();
  EXPECT_FALSE(_panel->GoToWave());
  EXPECT_EQ(CurrentWave(), 3);
  EXPECT_EQ(Amount("Soft"), 100);
  EXPECT_EQ(_hides, 0);
}

// The text -4 is a whole number and 0 is too, so those two are refused for their range and the
// others for not being readable as an int32.
INSTANTIATE_TEST_SUITE_P(Texts, CheatBadWave,
                         ::testing::Values("", "abc", "0", "-4", "4x", "99999999999"));

struct ParseCase {
  const char* Text;
  int32_t Expected;
};

class WaveNumberText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WaveNumberText, ReadsWholeNumbersAndZeroForAnythingElse) {
  EXPECT_EQ(ParseWaveNumber(GetParam().Text), GetParam().Expected);
}

// Zero doubles as the answer for unreadable text. That is no loss to the jump, which refuses wave
// 0 anyway. A negative number is passed on as it is, and 99999999999 does not fit an int32, so it
// gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, WaveNumberText,
                         ::testing::Values(ParseCase{"12", 12}, ParseCase{" 7 ", 7},
                                           ParseCase{"+3", 3}, ParseCase{"-2", -2},
                                           ParseCase{"", 0}, ParseCase{"1.5", 0},
                                           ParseCase{"x1", 0}, ParseCase{"99999999999", 0}));

TEST_F(CheatPanelTest, UpgradeAfterTheJumpWaitsForTheNextStep) {
  std::vector<std::function<void()>> nextStep;
  // Keeps the callbacks instead of running them, so the test decides when the next step comes.
  _panel->NextFixedStep = [&](std::function<void()> fn) { nextStep.push_back(std::move(fn)); };
  ASSERT_TRUE(_panel->GoToWave(2));
  EXPECT_TRUE(nextStep.empty());
  _panel->UpgradeOnWave = true;
  ASSERT_TRUE(_panel->GoToWave(3));
  // The one callback comes from the second jump. The first was made with UpgradeOnWave off and
  // queued nothing.
  ASSERT_EQ(nextStep.size(), 1u);
  // Without an upgrader the button only logs.
  nextStep[0]();
  bool logged = false;
  for (const std::string& line : Log::Captured()) {
    logged = logged || line.find("automatic upgrader is not available") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(CheatPanelTest, ShowsForTenMinutes) {
  std::vector<float> shows;
  // The panel passes the duration in seconds: ten minutes are 600.
  _panel->ShowView = [&](float seconds) { shows.push_back(seconds); };
  _panel->Show();
  EXPECT_EQ(shows, std::vector<float>{600.0f});
}

// The real analytics facade behind the resources: cheat gains and spending never reach the
// analytics service.
class CheatAnalyticsTest : public ::testing::Test {
 protected:
  RecordingAnalyticsServiceClient _service;
  RecordingAttributionClient _attribution;
  RecordingEngineAnalytics _engine;
  // Declared last because it is constructed from the three clients above, and members are built in
  // the order of their declaration.
  AnalyticsController _controller{_service, _attribution, _engine};
};

TEST_F(CheatAnalyticsTest, CheatGainsSendNoAnalytics) {
  _controller.Start();
  World world;
  GameConfiguration configuration;
  configuration.Resources = {{"Soft", "", 0, -1},
                             {"Hard", "", 0, -1},
                             {"Bolts", "", 0, -1},
                             {"Experience", "", 0, 999},
                             {"TalentPoint", "", 0, -1}};
  auto wave = std::make_shared<WaveDescription>();
  wave->RewardTotal = 50;
  wave->ExperienceTotal = 5;
  configuration.Waves.push_back(wave);
  GameContext context;
  ResourceSystem resources(world, configuration, context, _controller);
  resources.Init();
  Entity singleton = world.NewEntity();
  world.Get<Wave>(singleton).Value = 1;
  CheatPanel panel(resources, world, singleton, configuration);

  panel.AddAll();
  // One wave is configured, so the jump from 1 to 3 pays for wave 1 alone: 2 * 50 = 100 soft.
  ASSERT_TRUE(panel.GoToWave(3));
  // Spending goes through the same category and item as the gains, so it must be held back as
  // well.
  resources.RemoveResource("Soft", 10, CheatPanel::Category, CheatPanel::ItemId);
  // Flushing first means that an empty service record cannot be put down to events still waiting
  // to be sent.
  _controller.FlushResources();
  EXPECT_EQ(resources.GetResource("Soft").Amount, 999999 + 100 - 10);
  EXPECT_TRUE(_service.Resources.empty());
  EXPECT_TRUE(_service.Designs.empty());
  // Cheat amounts must not stay in the cache either, where a later flush could send them.
  EXPECT_TRUE(_controller.CachedResources().empty());

  // The same facade does report an ordinary gain, so the silence above is the cheat's.
  resources.AddResource("Soft", 7, "Battle", "Kill");
  _controller.FlushResources();
  EXPECT_FALSE(_service.Resources.empty());
}

TEST(DebugObject, KeepsItsObjectHidden) {
  auto object = SceneObject::Create("debug-only");
  object->AddBehaviour<DebugObject>();
  // Adding the behaviour is enough to hide the object, before any update has run.
  EXPECT_FALSE(object->ActiveSelf());
  object->SetActive(true);
  auto& debug = *object->GetBehaviour<DebugObject>();
  // Called by hand in place of a frame: if something activates the object again, the next update
  // hides it.
  debug.Update();
  EXPECT_FALSE(object->ActiveSelf());
}

TEST(CheatsEnabled, FollowsTheBuildOrTheFlag) {
  // The flag turns cheats on in any build. Without it the answer depends on the kind of build, so
  // the second check compares with the constant rather than a fixed value.
  EXPECT_TRUE(CheatsEnabled(true));
  EXPECT_EQ(CheatsEnabled(false), IsDebugBuild);
}

}  // namespace
}  // namespace bulwark
