// The end of a battle in a running game: win, loss and cancel with their delays, rewards, panels,
// reports and statistics, and the rules that let a battle end only once.
#include "battle/battle_end_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "battle/battle_components.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/entity_destroy_system.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/game_mode_changed_system.h"
#include "frame/singleton_components.h"
#include "frame/singleton_system.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene.h"
#include "platform/storage/preferences.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"
#include "ui/ports/gui_port.h"

namespace bulwark {
namespace {

// The idle group's singleton, resources and mode changes, entity destruction after the step, and a
// battle group of the battle end alone.
class EndAssembly : public IGameAssembly {
 public:
  // Keeps references, so the configuration and the analytics must outlive the assembly and the
  // game that owns it.
  EndAssembly(const GameConfiguration& configuration, IAnalytics& analytics)
      : _configuration(configuration), _analytics(analytics) {}

  // Has to run before the groups are filled, since the idle and battle groups both dereference
  // `Resources`. The game gets a plain pointer and ownership stays here.
  void CreateSharedSystems(Game& game) override {
    Resources = std::make_unique<ResourceSystem>(game.GetWorld(), _configuration, game.GameContext,
                                                 _analytics);
    game.ResourceSystem = Resources.get();
  }
  void FillIdleGroup(Game& game, SystemGroup& group) override {
    group.Add<SingletonSystem>(game, game.GetWorld());
    // The idle group is lent the same resource system that pays the battle's rewards, so a test
    // reads one set of amounts.
    group.AddShared(*Resources);
    group.Add<GameModeChangedSystem>(game, game.GetWorld());
  }
  void FillPostUpdateGroup(Game& game, SystemGroup& group) override {
    group.Add<EntityDestroySystem>(game.GetWorld());
  }
  void FillBattleGroup(Game& game, SystemGroup& group) override {
    End = &group.Add<BattleEndSystem>(game, game.GetWorld(), *Resources);
  }

  std::unique_ptr<ResourceSystem> Resources;
  // Owned by the battle group and null until that group is filled, which StartBattle checks before
  // a test uses it.
  BattleEndSystem* End = nullptr;

 private:
  const GameConfiguration& _configuration;
  IAnalytics& _analytics;
};

// Runs a real game with a few systems and recorders in place of interface, sound and analytics.
// Tests change the world directly, then advance the loop by hand. Sixty steps make a second, so
// delays are checked as step counts with a tolerance of two.
class BattleEndTest : public ::testing::Test {
 protected:
  BattleEndTest() {
    _configuration.Resources = {{"Soft", "", 0, -1}, {"Hard", "", 0, -1}};
    _effects = _scene.CreateObject("BattleEffectsContainer").get();
    SceneData scene;
    scene.Gui = &_gui;
    scene.Sound = &_sound;
    scene.Scene = &_scene;
    scene.BattleEffectsContainer = _effects;
    auto assembly = std::make_unique<EndAssembly>(_configuration, _analytics);
    // The plain pointer is taken before the assembly moves into the game, and stays valid as long
    // as the game does.
    _assembly = assembly.get();
    GamePlatform platform{_clock, _loop, _reactive, _random, _prefs, _analytics, {}, nullptr};
    _game = std::make_unique<Game>("Game", _configuration, platform, scene, std::move(assembly));
    _game->Start();
    // From here on a loop step runs one fixed step of the game, so nothing happens between the
    // tests' own calls to Step.
    _loop.SetFixedStep([this] { _game->FixedStep(); });
  }
  // The game was handed the addresses of the recorders and the scene, so it goes while they still
  // exist.
  ~BattleEndTest() override { _game.reset(); }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  World& TheWorld() { return _game->GetWorld(); }
  // Returns a reference into the singleton's component, so tests both read the level and set it
  // through this.
  int32_t& WaveValue() { return TheWorld().Get<Wave>(_game->SingletonEntity).Value; }
  int64_t Amount(const std::string& id) { return _assembly->Resources->GetResource(id).Amount; }
  GameActiveMode Mode() { return _game->GameContext.ActiveMode(); }

  // `Get` attaches a component that the entity lacks, so the bare calls are what tag it as an
  // enemy belonging to the battle.
  Entity Enemy() {
    Entity e = TheWorld().NewEntity();
    TheWorld().Get<EnemyTag>(e);
    TheWorld().Get<BattleOnly>(e);
    TheWorld().Get<HealthCurrentComponent>(e).Value = 10.0f;
    return e;
  }
  Entity Wall() {
    Entity e = TheWorld().NewEntity();
    TheWorld().Get<BattleWall>(e);
    TheWorld().Get<BattleOnly>(e);
    TheWorld().Get<HealthBaseComponent>(e).Value = 100;
    TheWorld().Get<HealthCurrentComponent>(e).Value = 100.0f;
    return e;
  }
  // Death is the absence of current health, not a value of zero, so killing means removing the
  // component.
  void Kill(Entity e) { TheWorld().Del<HealthCurrentComponent>(e); }
  // The button is modelled as a new entity carrying the event, which the next battle step
  // consumes.
  void PressEndBattle() { TheWorld().Get<EndBattleEvent>(TheWorld().NewEntity()); }

  // Enters Battle at `wave` with one enemy and the wall standing.
  void StartBattle(int32_t wave, bool replay = false) {
    // Level, replay flag, enemy and wall are in place before the mode changes, so the first battle
    // step does not find a battlefield already empty. The mode is Battle by the end of the single
    // step taken here.
    WaveValue() = wave;
    _game->GameContext.IsReplay = replay;
    _enemy = Enemy();
    _wallEntity = Wall();
    _game->ChangeGameMode(GameActiveMode::Battle);
    Step();
    ASSERT_EQ(Mode(), GameActiveMode::Battle);
    ASSERT_NE(_assembly->End, nullptr);
  }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i)
      _loop.RunStep();
  }
  // Steps until `done` holds (checked after each), at most `limit`; the steps run, or -1.
  int StepUntil(const std::function<bool()>& done, int limit) {
    // A condition that already holds still costs one step and gives 1, so -1 can only mean that
    // the limit ran out.
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }

  size_t Played(Sound sound) {
    return std::count(_sound.Played.begin(), _sound.Played.end(), sound);
  }
  bool Logged(const std::string& start) {
    const auto lines = Log::Captured();
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  }

  // Order matters in these fields: the loop is built on the clock and the scheduler on the loop,
  // so each must be declared after what it uses.
  Time _clock;
  FrameLoop _loop{_clock};
  Scheduler _reactive{_loop};
  RandomStreams _random;
  Preferences _prefs;
  RecordingAnalytics _analytics;
  RecordingGui _gui;
  RecordingSound _sound;
  GameConfiguration _configuration;
  Scene _scene;
  // Owned by the scene, as `_assembly` is owned by the game; both are plain pointers for the
  // tests' use.
  SceneObject* _effects = nullptr;
  EndAssembly* _assembly = nullptr;
  std::unique_ptr<Game> _game;
  Entity _enemy;
  Entity _wallEntity;
};

// The wave, the gem, the sound and the session count change in the step that finds the last enemy
// dead. The panel, the report and the return to preparation come later, so the test checks them in
// stages.
TEST_F(BattleEndTest, WinningALevelPaysAtOnceShowsTheVictoryAndClosesFourSecondsLater) {
  StartBattle(4);
  Kill(_enemy);

  Step();
  EXPECT_EQ(WaveValue(), 5);
  EXPECT_EQ(Amount("Hard"), 1);
  EXPECT_EQ(_analytics.Currency.back(),
            (RecordingAnalytics::CurrencyCall{true, 1, "Hard", "Battle", "Win"}));
  EXPECT_EQ(Played(Sound::BattleWon), 1u);
  EXPECT_EQ(_game->BattlesWonDuringSession, 1);
  EXPECT_TRUE(_assembly->End->IsReadyToEnd());
  EXPECT_EQ(_gui.VictoryPanels, 0);

  const int panel = StepUntil([&] { return _gui.VictoryPanels > 0; }, 400);
  // About 72 steps is 1.2 seconds after the win.
  EXPECT_NEAR(panel, 72, 2);
  EXPECT_EQ(Mode(), GameActiveMode::Battle);

  const int closed = StepUntil([&] { return Mode() == GameActiveMode::PrepareBattle; }, 400);
  // The second count starts at the panel, so the two are added: roughly 72 + 168 = 240 steps, four
  // seconds from the win.
  EXPECT_NEAR(panel + closed, 240, 2);
  ASSERT_EQ(_analytics.Progress.size(), 1u);
  // The report is sent after the wave has advanced, so winning level 4 is reported as 5.
  EXPECT_EQ(_analytics.Progress[0].WaveNumber, 5);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Win);
  EXPECT_EQ(_analytics.Flushes, _analytics.Progress[0].FlushesBefore + 1);
  EXPECT_TRUE(Logged("Battle duration: "));
  EXPECT_EQ(_gui.VictoryPanels, 1);
}

TEST_F(BattleEndTest, WinningAReplayChangesNeitherTheWaveNorTheGems) {
  StartBattle(4, /*replay=*/true);
  Kill(_enemy);

  const int closed = StepUntil([&] { return Mode() == GameActiveMode::PrepareBattle; }, 400);
  Step(200);

  // One more than the 240 of an ordinary win, because this count includes the step that finds the
  // win.
  EXPECT_NEAR(closed, 241, 2);
  EXPECT_EQ(WaveValue(), 4);
  EXPECT_EQ(Amount("Hard"), 0);
  EXPECT_EQ(_gui.VictoryPanels, 0);
  // A replay still counts as a win of the session, although it pays nothing and leaves the level
  // alone.
  EXPECT_EQ(_game->BattlesWonDuringSession, 1);
  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Win);
  EXPECT_EQ(_analytics.Progress[0].WaveNumber, 4);
}

struct OfferCase {
  int32_t EarlierWins;
  int32_t Level;
  bool Offered;
};

class WinOfferTest : public BattleEndTest, public ::testing::WithParamInterface<OfferCase> {};

// The offer needs an even number of earlier wins and a wave above 2 after the win. Winning level 2
// with no earlier wins moves to wave 3 and qualifies; winning level 1 moves to wave 2 and does
// not.
TEST_P(WinOfferTest, EveryOtherWinPastTheSecondWaveOffersFourTimesTheBattlesSoft) {
  _game->BattlesWonDuringSession = GetParam().EarlierWins;
  StartBattle(GetParam().Level);
  _assembly->Resources->EarnedSoftDuringBattle = 30;
  Kill(_enemy);
  Step();

  const int offered = StepUntil([&] { return !_gui.AdvertisingOffers.empty(); }, 400);

  if (GetParam().Offered) {
    // Four seconds of closing and one more second give 300 steps. The sum offered is 4 × 30 = 120.
    EXPECT_NEAR(offered, 300, 2);
    EXPECT_EQ(_gui.AdvertisingOffers, std::vector<int32_t>{120});
  } else {
    EXPECT_EQ(offered, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WinOfferTest,
                         ::testing::Values(OfferCase{0, 4, true}, OfferCase{1, 4, false},
                                           OfferCase{2, 4, true}, OfferCase{3, 4, false},
                                           // The wave after winning level 2 is 3.
                                           OfferCase{0, 2, true}, OfferCase{0, 1, false}));

// Unlike a win, a loss has no closing delay: panel, report and mode change all fall in the step
// that finds the wall gone. The offer follows on a timer, the hint only once the panel is hidden.
TEST_F(BattleEndTest, LosingShowsTheDefeatAndEndsOnTheSameStepThenOffersAndHints) {
  StartBattle(7);
  _assembly->Resources->EarnedSoftDuringBattle = 11;
  Kill(_wallEntity);

  Step();
  EXPECT_EQ(_gui.DefeatPanels.size(), 1u);
  EXPECT_EQ(Mode(), GameActiveMode::PrepareBattle);
  EXPECT_EQ(Played(Sound::BattleLost), 1u);
  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Lose);
  EXPECT_EQ(_analytics.Progress[0].WaveNumber, 7);
  EXPECT_EQ(WaveValue(), 7);
  EXPECT_EQ(Amount("Hard"), 0);

  const int offered = StepUntil([&] { return !_gui.AdvertisingOffers.empty(); }, 400);
  // Three seconds after the defeat, for 4 × 11 = 44.
  EXPECT_NEAR(offered, 180, 2);
  EXPECT_EQ(_gui.AdvertisingOffers, std::vector<int32_t>{44});

  // The player hides the defeat panel: the hint follows a second later, for 4 s.
  _gui.DefeatPanels[0]();
  const int hinted = StepUntil([&] { return !_gui.DefeatHints.empty(); }, 400);
  EXPECT_NEAR(hinted, 60, 2);
  EXPECT_EQ(_gui.DefeatHints, std::vector<float>{4.0f});
}

TEST_F(BattleEndTest, LeavingWithTheButtonCancelsWithoutReward) {
  StartBattle(3);
  PressEndBattle();
  // Looked up before the step, because afterwards the filter could not tell which entity had
  // carried the request.
  const Entity request = TheWorld().GetFilter(Include<EndBattleEvent>{}).First();

  Step();

  EXPECT_EQ(Mode(), GameActiveMode::PrepareBattle);
  EXPECT_EQ(Played(Sound::BattleLost), 1u);
  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Cancel);
  EXPECT_EQ(Amount("Hard"), 0);
  EXPECT_EQ(WaveValue(), 3);
  EXPECT_FALSE(TheWorld().IsAlive(request));
  // Runs well past the 180 steps after which a loss makes its offer, to show that a cancelled
  // battle makes none and reports once.
  Step(400);
  EXPECT_TRUE(_gui.AdvertisingOffers.empty());
  EXPECT_EQ(_analytics.Progress.size(), 1u);
}

// No living enemies is not enough for a win: an unfinished wave group or a pending spawn request
// also holds it back. The test removes the first obstacle and puts the second in its place.
TEST_F(BattleEndTest, ABattleWithAWaveGroupStillWaitingDoesNotEnd) {
  StartBattle(3);
  Entity group = TheWorld().NewEntity();
  TheWorld().Get<WaveComponent>(group).Amount = 3.0f;
  Kill(_enemy);

  Step(30);
  EXPECT_EQ(Mode(), GameActiveMode::Battle);
  EXPECT_FALSE(_assembly->End->IsReadyToEnd());

  // Its last mob is released as a spawn request: still no win while the request is pending.
  TheWorld().Get<IsCompleted>(group);
  TheWorld().Get<UnitSpawnEvent>(TheWorld().NewEntity());
  Step();
  EXPECT_FALSE(_assembly->End->IsReadyToEnd());
}

// Both deaths are visible to the same step, and the fallen wall takes precedence over the cleared
// field.
TEST_F(BattleEndTest, AWallFallingInTheStepOfTheLastKillLosesAndCountsNoWin) {
  StartBattle(6);
  Kill(_enemy);
  Kill(_wallEntity);

  Step();
  // Long enough for a victory panel at 72 steps or a delayed close at 240 to show up, had a win
  // been started as well.
  Step(400);

  EXPECT_EQ(WaveValue(), 6);
  EXPECT_EQ(Amount("Hard"), 0);
  EXPECT_EQ(_game->BattlesWonDuringSession, 0);
  EXPECT_EQ(_gui.VictoryPanels, 0);
  EXPECT_EQ(Played(Sound::BattleWon), 0u);
  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Lose);
  EXPECT_EQ(Mode(), GameActiveMode::PrepareBattle);
}

TEST_F(BattleEndTest, TheEndBattleButtonWhileAWinIsClosingDoesNotEndItTwice) {
  StartBattle(4);
  Kill(_enemy);
  Step();
  // One second into the four-second close, so the win is decided but not yet reported.
  Step(60);
  PressEndBattle();

  Step();
  EXPECT_EQ(Mode(), GameActiveMode::Battle);
  // The request is consumed although it has no effect. Left in the world, it could cancel a later
  // battle.
  EXPECT_TRUE(TheWorld().GetFilter(Include<EndBattleEvent>{}).Empty());
  EXPECT_TRUE(_analytics.Progress.empty());

  Step(400);
  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Win);
  EXPECT_EQ(Played(Sound::BattleLost), 0u);
}

TEST_F(BattleEndTest, AFallingWallWhileAWinIsClosingDoesNotTurnItIntoALoss) {
  StartBattle(4);
  Kill(_enemy);
  // The first of these steps records the win and the other 29 fall within its closing delay, so
  // the wall dies when the result is already fixed.
  Step(30);
  Kill(_wallEntity);

  Step(400);

  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].Status, BattleEndType::Win);
  EXPECT_TRUE(_gui.DefeatPanels.empty());
}

TEST_F(BattleEndTest, AWinsOfferDueAfterTheNextBattleBeganNeverShows) {
  StartBattle(4);
  _assembly->Resources->EarnedSoftDuringBattle = 30;
  Kill(_enemy);
  StepUntil([&] { return Mode() == GameActiveMode::PrepareBattle; }, 400);

  // The offer is due a second after the close; the player is faster.
  StartBattle(5);
  // More than three times the 60 steps the offer had left, so its due time passes during the
  // second battle.
  Step(200);

  EXPECT_TRUE(_gui.AdvertisingOffers.empty());
  EXPECT_EQ(Mode(), GameActiveMode::Battle);
  EXPECT_EQ(_analytics.Progress.size(), 1u);
}

TEST_F(BattleEndTest, ADefeatPanelHiddenDuringTheNextBattleShowsNoHint) {
  StartBattle(4);
  Kill(_wallEntity);
  Step();
  ASSERT_EQ(_gui.DefeatPanels.size(), 1u);

  StartBattle(4);
  // Calls the hide callback of the first battle's panel while the second battle is running.
  _gui.DefeatPanels[0]();
  // Covers both the hint, due 60 steps after hiding, and the offer, due 180 steps after the
  // defeat.
  Step(300);

  EXPECT_TRUE(_gui.DefeatHints.empty());
  EXPECT_TRUE(_gui.AdvertisingOffers.empty());
}

TEST_F(BattleEndTest, ClosingRemovesEverythingOfTheBattleAndAsksForASave) {
  // The tower has no BattleOnly tag, which is what sets it apart from the bullet, the enemy and
  // the wall that must disappear.
  Entity tower = TheWorld().NewEntity();
  TheWorld().Get<PlayerTag>(tower);
  StartBattle(3);
  Entity bullet = TheWorld().NewEntity();
  TheWorld().Get<Bullet>(bullet);
  TheWorld().Get<BattleOnly>(bullet);
  _scene.CreateObject("Explosion", _effects);
  _scene.CreateObject("Explosion", _effects);
  PressEndBattle();

  Step();

  EXPECT_FALSE(TheWorld().IsAlive(bullet));
  EXPECT_FALSE(TheWorld().IsAlive(_enemy));
  EXPECT_FALSE(TheWorld().IsAlive(_wallEntity));
  EXPECT_TRUE(TheWorld().IsAlive(tower));
  // The container is emptied but stays in the scene for the next battle's effects.
  EXPECT_EQ(_effects->ChildCount(), 0u);
  EXPECT_EQ(TheWorld().GetFilter(Include<NeedSave>{}).Count(), 1u);
}

TEST_F(BattleEndTest, ABattleOfNoDurationReportsARateOfZero) {
  // StartBattle is not used because it spends a step. Here the battle begins and ends within one
  // step, so 50 damage over 0 seconds must give a rate of 0 instead of infinity.
  WaveValue() = 2;
  Enemy();
  _game->ChangeGameMode(GameActiveMode::Battle);
  _game->DamageBySource["Hero_coolman"] = 50.0f;
  PressEndBattle();

  Step();

  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_FLOAT_EQ(_analytics.Progress[0].Duration, 0.0f);
  EXPECT_FLOAT_EQ(_analytics.Progress[0].Dps, 0.0f);
  EXPECT_TRUE(Logged("Battle duration: 0\t DPS: 0\tTotal Damage: 50"));
}

// 185 seconds of play are reported as 3 whole minutes. The battle's first step counts as time
// zero, so the 59 steps and the final one add up to 60, one second. Damage from "Zombie" and
// "Life" is left out, which makes the rate 90 rather than 520.
TEST_F(BattleEndTest, TheProgressCarriesThePlayTimeAndThePlayersDamagePerSecond) {
  TheWorld().Get<Profile>(_game->SingletonEntity).PlayTime = 185.0f;
  StartBattle(3);
  Step(59);
  _game->DamageBySource = {{"Hero_coolman", 90.0f}, {"Zombie", 400.0f}, {"Life", 30.0f}};
  PressEndBattle();

  Step();

  ASSERT_EQ(_analytics.Progress.size(), 1u);
  EXPECT_EQ(_analytics.Progress[0].TimeMinutes, 3);
  EXPECT_NEAR(_analytics.Progress[0].Duration, 1.0f, 1e-4f);
  EXPECT_NEAR(_analytics.Progress[0].Dps, 90.0f, 1e-2f);
}

// `Text` is compared in full, so tabs, padding and the missing newline after the last row all
// matter.
struct StatisticsCase {
  std::map<std::string, float> Damage;
  float Duration;
  std::string Text;
};

class StatisticsTest : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticsTest, TheStatisticsAreLaidOutPerSourceFromTheMostDamageDown) {
  EXPECT_EQ(BattleEndSystem::FormatStatistics(GetParam().Damage, GetParam().Duration),
            GetParam().Text);
}

// Names are cut or padded to ten characters. "Zombie" and "Life" get no row and no part in the
// total, so the first case has 301 + 99 = 400, or 40 a second over 10 seconds. Damage drops its
// fraction while rates are rounded to one decimal: 7.5 over 4 seconds shows as 7 and 1.9. With no
// row to print, the heading stands alone.
INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsTest,
    ::testing::Values(
        StatisticsCase{
            {{"Turret_b", 99.0f}, {"Hero_assaultgirl", 301.0f}, {"Zombie", 50.0f}, {"Life", 20.0f}},
            10.0f,
            "Battle duration: 10\t DPS: 40\tTotal Damage: 400\n"
            "Hero_assau:\t301  \t30.1 \t75.3 %\n"
            "Turret_b  :\t99   \t9.9  \t24.8 %"},
        StatisticsCase{{{"b", 2.5f}, {"a", 7.5f}},
                       4.0f,
                       "Battle duration: 4\t DPS: 2.5\tTotal Damage: 10\n"
                       "a         :\t7    \t1.9  \t75.0 %\n"
                       "b         :\t2    \t0.6  \t25.0 %"},
        // No duration: rates of 0 rather than infinity.
        StatisticsCase{{{"A", 5.0f}},
                       0.0f,
                       "Battle duration: 0\t DPS: 0\tTotal Damage: 5\n"
                       "A         :\t5    \t0.0  \t100.0%"},
        // No damage of the player's: shares of 0 rather than not a number.
        StatisticsCase{{{"A", 0.0f}, {"Zombie", 10.0f}},
                       2.0f,
                       "Battle duration: 2\t DPS: 0\tTotal Damage: 0\n"
                       "A         :\t0    \t0.0  \t0.0  %"},
        StatisticsCase{{{"Zombie", 10.0f}}, 2.0f, "Battle duration: 2\t DPS: 0\tTotal Damage: 0"}));

}  // namespace
}  // namespace bulwark
