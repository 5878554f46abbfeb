// The scripted player of the balance simulator and the `simulate` front end around it.
#include "app/simulator.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "battle/battle_components.h"
#include "battle/battle_end_system.h"
#include "battle/spell_command.h"
#include "debug/auto_upgrader.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/game.h"
#include "frame/prefab_view.h"
#include "frame/singleton_components.h"
#include "frame/timers.h"
#include "persistence/save_system.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/storage.h"
#include "town/game_service.h"
#include "town/tower_settings_system.h"
#include "town/town_components.h"
#include "tutorial/tutorial_system.h"

namespace bulwark {

namespace {

namespace fs = std::filesystem;

// What the upgrader may take at most between two battles, in frames; it ends far sooner unless
// something keeps it going, which its own bound reports.
constexpr int64_t MaxUpgradeFrames = AutoUpgrader::MaxActions + 10;
// A timed-out battle whose end-battle request found no end system to take it up (or a win
// being closed, which the request does not cut short) is left after this many more steps.
constexpr int64_t kEndGraceSteps = 6 * 60;

int32_t SingletonValue(Game& game, auto member) {
  World& world = game.GetWorld();
  if (!world.IsAlive(game.SingletonEntity)) return 0;
  return member(world, game.SingletonEntity);
}

int32_t CurrentWave(Game& game) {
  return SingletonValue(game, [](World& world, Entity e) { return world.Get<Wave>(e).Value; });
}

int32_t PlayerLevelOf(Game& game) {
  return SingletonValue(game, [](World& world, Entity e) {
    const Level* level = world.TryGet<Level>(e);
    return level != nullptr ? level->Value : 1;
  });
}

}  // namespace

bool ApplyPolicy(const std::string& name, SimulatorOptions& options) {
  struct Policy {
    const char* Name;
    bool Upgrades;
    bool CastSpells;
  };
  static constexpr Policy kPolicies[] = {
      {"upgrader", true, true}, {"idle", true, false}, {"none", false, false}};
  for (const Policy& policy : kPolicies) {
    if (name != policy.Name) continue;
    options.Policy = policy.Name;
    options.Upgrades = policy.Upgrades;
    options.CastSpells = policy.CastSpells;
    return true;
  }
  return false;
}

Simulator::Simulator(GameSession& session, const SimulatorOptions& options)
    : _session(session),
      _options(options),
      _upgrader(std::make_unique<AutoUpgrader>(session.GetGame())) {
  // The campaign starts where a new player stands once the tutorial is behind them: its gifts
  // and its gated taps would stand in the way of the scripted player.
  if (TutorialSystem* tutorial = session.GetGame().TutorialSystem) tutorial->ForceSkipAll();
  // The save is written when the game needs it, at each battle's end and after each round of
  // purchases, not for every purchase and every minute of play.
  HoldSaves(true);
}

Simulator::~Simulator() {
  HoldSaves(false);
}

void Simulator::HoldSaves(bool hold) {
  if (SaveSystem* saves = _session.Assembly().Saves()) saves->HoldWrites(hold);
}

void Simulator::StepWritingSave() {
  HoldSaves(false);
  _session.Step(1);
  HoldSaves(true);
}

bool Simulator::InBattle() {
  return _session.GetGame().GameContext.ActiveMode() == GameActiveMode::Battle;
}

void Simulator::CastReadySpells() {
  Game& game = _session.GetGame();
  World& world = game.GetWorld();
  if (game.ResourceSystem == nullptr) return;
  const int64_t mana = game.ResourceSystem->GetResource(ResourceIds::Mana).Amount;
  std::vector<PrefabView*> ready;
  if (_casters == nullptr) {
    _casters = &world.GetFilter(Include<SpellCommandComponent, PrefabViewComponent>{},
                                Exclude<AbilityCooldownTimer, HeroClickEvent>{});
  }
  for (Entity hero : *_casters) {
    const SpellCommandComponent& command = world.Get<SpellCommandComponent>(hero);
    if (command.Spell == nullptr || mana < command.ManaCost) continue;
    if (PrefabView* view = world.Get<PrefabViewComponent>(hero).ViewObject) ready.push_back(view);
  }
  // The taps come after the look, as a player's would: a tap may change what the filter holds.
  for (PrefabView* view : ready) {
    SceneObject* object = view->Object();
    if (object == nullptr) continue;
    const std::string name = object->Name();
    TapResult tap = _session.Tap(name);
    // Something in front of the hero took the tap: the hero's own handler, as its spell button
    // would.
    if (!tap.Taken || tap.Hit != name) view->OnClick();
  }
}

std::optional<int64_t> Simulator::WallHp() {
  Game& game = _session.GetGame();
  World& world = game.GetWorld();
  if (_walls == nullptr) _walls = &world.GetFilter(Include<BattleWall, HealthCurrentComponent>{});
  for (Entity wall : *_walls) {
    return static_cast<int64_t>(world.Get<HealthCurrentComponent>(wall).Value);
  }
  return std::nullopt;
}

int64_t Simulator::Soft() {
  Game& game = _session.GetGame();
  return game.ResourceSystem != nullptr ? game.ResourceSystem->GetResource(ResourceIds::Soft).Amount
                                        : 0;
}

void Simulator::DescribeTown(BattleRow& row, int64_t softBefore) {
  Game& game = _session.GetGame();
  World& world = game.GetWorld();
  row.SoftSpent = std::max<int64_t>(softBefore - Soft(), 0);
  AutoUpgrader::UpgradeMap map = _upgrader->CreateUpgradeMap();
  const int64_t price =
      map.empty() ? AutoUpgrader::NotAvailable : map[AutoUpgrader::FindCheapest(map)].Cost();
  if (price < AutoUpgrader::NotAvailable) {
    row.NextUpgradePrice = price;
  } else {
    row.NextUpgradePrice.reset();
  }
  int32_t levels = GameService::GetCastleLevel(game.GetWorld(), game.SingletonEntity) + GameService::GetBackgroundTurretsLevel(*game.BackgroundTurretUpgradeSystem);
  for (TowerType type : {TowerType::Hero, TowerType::Turret}) {
    for (Entity settings :
         GameService::GetHeroEntityList(world, world.GetFilter(Include<TowerSettings>{}), type)) {
      const CharacterProgress& progress = *EnsureProgress(world, settings);
      if (progress.IsOpen) levels += progress.Level;
    }
  }
  row.UpgradeLevels = levels;
}

BattleRow Simulator::PlayBattle(int32_t battle) {
  Game& game = _session.GetGame();
  BattleRow row;
  row.Battle = battle;
  row.Wave = CurrentWave(game);
  row.Seed = _options.Session.Seed.value_or(0);
  row.Policy = _options.Policy;

  game.GameContext.IsReplay = false;
  game.ChangeGameMode(GameActiveMode::Battle);
  const int64_t maxSteps = static_cast<int64_t>(std::ceil(_options.MaxBattleSeconds * 60.0f));
  bool timedOut = false;
  // The first step builds the battle; then the player acts between steps, as taps come between
  // the game's fixed steps.
  _session.Step(1);
  const std::optional<int64_t> fullWall = WallHp();
  int64_t lowestWall = fullWall.value_or(0);
  for (int64_t step = 1; InBattle(); ++step) {
    if (step >= maxSteps && !timedOut) {
      timedOut = true;
      _session.Assembly().EndBattle(game);
    } else if (!timedOut && _options.CastSpells) {
      CastReadySpells();
    }
    _session.Step(1);
    if (std::optional<int64_t> wall = WallHp()) lowestWall = std::min(lowestWall, *wall);
    if (timedOut && step >= maxSteps + kEndGraceSteps)
      game.ChangeGameMode(GameActiveMode::PrepareBattle);
  }
  row.Duration = game.BattleDuration;
  const float damage = BattleEndSystem::PlayerDamage(game.DamageBySource);
  row.Dps = row.Duration > 0.0f ? damage / row.Duration : 0.0f;
  row.WallHpLost = std::max<int64_t>(fullWall.value_or(0) - std::max<int64_t>(lowestWall, 0), 0);
  row.SoftEarned = game.ResourceSystem != nullptr ? game.ResourceSystem->EarnedSoftDuringBattle : 0;
  // A won battle raises the wave (this is never a replay).
  if (timedOut) {
    row.Result = "Timeout";
  } else {
    row.Result = CurrentWave(game) > row.Wave ? "Win" : "Lose";
  }
  // A fallen wall may be gone before its last hit was seen.
  if (row.Result == "Lose") row.WallHpLost = fullWall.value_or(row.WallHpLost);
  // The step after the end clears the battlefield and writes the save.
  StepWritingSave();
  row.PlayerLevel = PlayerLevelOf(game);
  row.CastleLevel = GameService::GetCastleLevel(game.GetWorld(), game.SingletonEntity);
  return row;
}

int32_t Simulator::Upgrade() {
  _upgrader->AutoUpgrade();
  for (int64_t frame = 0; _upgrader->IsRunning() && frame < MaxUpgradeFrames; ++frame) {
    _session.Step(1);
  }
  // The last purchases are carried out by the next step, which saves them all at once.
  StepWritingSave();
  return _upgrader->ActionsDone();
}

std::string Simulator::Header() {
  return fmt::format("{:>6} {:>5} {:<7} {:>9} {:>8} {:>7} {:>5} {:>6}", "battle", "wave", "result",
                     "duration", "dps", "soft", "level", "castle");
}

std::string Simulator::FormatRow(const BattleRow& row) {
  return fmt::format("{:>6} {:>5} {:<7} {:>9.1f} {:>8.2f} {:>7} {:>5} {:>6}", row.Battle, row.Wave,
                     row.Result, row.Duration, row.Dps, row.SoftEarned, row.PlayerLevel,
                     row.CastleLevel);
}

std::string Simulator::CsvHeader() {
  return "battle,wave,result,duration,dps,soft,level,castle,wall_lost,spent,next_price,"
         "upgrade_levels,seed,policy";
}

std::string Simulator::CsvRow(const BattleRow& row) {
  // An empty price: nothing is left to buy.
  const std::string price = row.NextUpgradePrice ? std::to_string(*row.NextUpgradePrice) : "";
  return fmt::format("{},{},{},{:.3f},{:.3f},{},{},{},{},{},{},{},{},{}", row.Battle, row.Wave,
                     row.Result, row.Duration, row.Dps, row.SoftEarned, row.PlayerLevel,
                     row.CastleLevel, row.WallHpLost, row.SoftSpent, price, row.UpgradeLevels,
                     row.Seed, row.Policy);
}

int RunSimulator(const SimulatorOptions& options, std::ostream& out, std::ostream& progress) {
  SimulatorOptions effective = options;
  effective.Session.LogToStderr = false;
  // The scripted player never watches adverts: its games have no offers to tap by accident.
  effective.Session.Adverts = false;
  std::optional<TemporaryFolder> temporary;
  if (!effective.Session.DataDir) {
    temporary.emplace("bulwark-simulate");
    if (temporary->Path().empty()) {
      progress << "bulwark: cannot make a temporary data folder\n";
      return 1;
    }
    effective.Session.DataDir = temporary->Path();
  }

  std::ofstream csv;
  if (effective.Csv) {
    csv.open(*effective.Csv, std::ios::out | std::ios::trunc);
    if (!csv) {
      progress << "bulwark: cannot write " << effective.Csv->string() << '\n';
      return 1;
    }
    csv << Simulator::CsvHeader() << '\n';
  }

  SessionError error;
  std::unique_ptr<GameSession> session = GameSession::Create(effective.Session, &error);
  if (!session) {
    progress << "bulwark: " << error.Message << '\n';
    return error.ExitCode;
  }

  int status = 0;
  {
    // The player never watches an advert.
    Simulator simulator(*session, effective);
    out << Simulator::Header() << '\n';
    for (int32_t battle = 1; battle <= effective.Battles; ++battle) {
      BattleRow row = simulator.PlayBattle(battle);
      out << Simulator::FormatRow(row) << '\n';
      out.flush();
      const int64_t softBefore = simulator.Soft();
      int32_t upgrades = 0;
      if (effective.Upgrades && battle < effective.Battles) upgrades = simulator.Upgrade();
      simulator.DescribeTown(row, softBefore);
      if (csv.is_open()) csv << Simulator::CsvRow(row) << '\n';
      progress << fmt::format("simulate: battle {}/{}: wave {} {} in {:.1f} s, {} upgrades\n",
                              battle, effective.Battles, row.Wave, row.Result, row.Duration,
                              upgrades);
    }
    // The last word of the game: its save, as the player would leave it.
    session->GetGame().Save();
    simulator.StepWritingSave();
  }
  if (csv.is_open()) {
    csv.flush();
    if (!csv) {
      progress << "bulwark: writing " << effective.Csv->string() << " failed\n";
      status = 1;
    }
  }
  session.reset();
  return status;
}

}  // namespace bulwark
