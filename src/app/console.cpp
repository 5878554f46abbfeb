// The console's commands. Every command answers exactly one JSON object, and
// a command that cannot be carried out says why without ending the session.
#include "app/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "debug/cheat_tools.h"
#include "frame/components.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/prefab_view.h"
#include "frame/talents.h"
#include "persistence/save_system.h"
#include "town/background_turret_upgrade_system.h"
#include "town/game_service.h"
#include "town/game_service_talent.h"
#include "town/restorable_buildings_system.h"
#include "town/restore_bubble_gui.h"
#include "town/restore_building_purchase.h"
#include "town/restore_building_view.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot.h"
#include "town/tower_slot_system.h"
#include "town/town_components.h"
#include "tutorial/tutorial_step.h"
#include "tutorial/tutorial_system.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// Bounds a single command's work so that a typo cannot hang the session for hours.
constexpr int64_t MaxStepsPerCommand = 10'000'000;
constexpr double MaxWaitSeconds = 24.0 * 3600.0;

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  std::string word;
  while (stream >> word)
    words.push_back(word);
  return words;
}

Json Ok() {
  return Json{{"ok", true}};
}
Json Error(const std::string& message) {
  return Json{{"ok", false}, {"error", message}};
}

bool ParseInt(const std::string& text, int64_t* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, *value);
  return ec == std::errc() && ptr == end;
}

bool ParseFinite(const std::string& text, double* value) {
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(v)) return false;
    *value = v;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Saves are written where the game writes them, at the end of a fixed step: one step runs, and
// the answer says whether the write went through (a read-only folder, a full disk).
Json SaveNow(GameSession& session) {
  Game::Save();
  session.Step(1);
  const SaveSystem* saves = session.Assembly().Saves();
  Json answer = saves != nullptr && saves->Pending()
                    ? Error("the save could not be written: " + saves->LastError())
                    : Ok();
  answer["step"] = session.Clock().FixedStepCount;
  return answer;
}

Json Result(bool result) {
  return Json{{"ok", true}, {"result", result}};
}

std::string TalentNames() {
  std::string names;
  for (TalentType type : AllTalentTypes) {
    if (!names.empty()) names += ", ";
    names += ToString(type);
  }
  return names;
}

// A slot a hero or turret window can be opened for: it exists, takes heroes or turrets, and the
// castle is high enough to show it. Empty when it is; else why not.
std::string CheckOpenableSlot(Game& game, Entity slot, const std::string& slotId) {
  World& world = game.GetWorld();
  if (slot.IsNull()) return "unknown slot: " + slotId;
  if (world.Has<BackgroundTurretTag>(slot)) {
    return "slot " + slotId + " holds background turrets, which come with buy turrets";
  }
  const TowerSlot* view = world.Get<TowerSlotComponent>(slot).SlotView;
  if (view == nullptr) return "slot " + slotId + " has no place in the scene";
  if (GameService::GetCastleLevel() < view->SlotComponent.UnlockLevel) {
    return "slot " + slotId + " opens at castle level " +
           std::to_string(view->SlotComponent.UnlockLevel);
  }
  return "";
}

// The kind of tower a hero or turret slot takes.
TowerType SlotKind(World& world, Entity slot) {
  return world.Has<TurretTag>(slot) ? TowerType::Turret : TowerType::Hero;
}

// The tutorial: the step under way (null when none), whether it has been activated, and the
// completed steps in the order of the tutorial.
Json TutorialState(Game& game) {
  const TutorialSystem* tutorial = game.TutorialSystem;
  if (tutorial == nullptr) return nullptr;
  World& world = game.GetWorld();
  std::vector<std::pair<int32_t, std::string>> done;
  for (Entity e : world.GetFilter(Include<TutorialStep, IsCompleted>{})) {
    const TutorialStep& step = world.Get<TutorialStep>(e);
    done.emplace_back(step.StepIndex, step.StepId);
  }
  std::sort(done.begin(), done.end());
  Json completed = Json::array();
  for (const auto& [index, id] : done)
    completed.push_back(id);
  const std::string& current = tutorial->CurrentStep().StepId;
  return Json{{"step", current.empty() ? Json() : Json(current)},
              {"active", tutorial->IsActive()},
              {"completed", std::move(completed)}};
}

// The town's buttons and windows, as the console reaches them.
Json Town(Game& game, GameAssembly& assembly, const std::vector<std::string>& words) {
  World& world = game.GetWorld();
  const std::string& command = words[0];
  const size_t args = words.size() - 1;
  if (game.GameContext.ActiveMode() == GameActiveMode::Battle) {
    return Error("the town cannot be used during a battle");
  }

  if (command == "buy") {
    const std::string what = args >= 1 ? words[1] : "";
    if (what == "castle" && args == 1) return Result(GameService::UpgradeCastle());
    if (what == "turrets" && args == 1) return Result(GameService::UpgradeBackgroundTurrets());
    if (what == "pub" && args == 1) return Result(GameService::UpgradePub());
    if (what == "talent" && args == 2) {
      std::optional<TalentType> talent = ParseTalentType(words[2]);
      if (!talent) return Error("unknown talent: " + words[2] + " (one of " + TalentNames() + ")");
      return Result(GameService::UpgradeTalent(*talent));
    }
    if (what == "hero" && args == 3) {
      const TowerBlueprint* tower = game.Blueprints.FindAs<TowerBlueprint>(words[2]);
      if (tower == nullptr) return Error("unknown tower: " + words[2]);
      if (game.TowerSlotSystem == nullptr || game.TowerSettingsSystem == nullptr) {
        return Error("the town has no tower slots");
      }
      Entity slot = game.TowerSlotSystem->GetEntity(words[3]);
      if (std::string why = CheckOpenableSlot(game, slot, words[3]); !why.empty())
        return Error(why);
      if (tower->GetTowerType() != SlotKind(world, slot)) {
        return Error("slot " + words[3] + " does not take " + words[2]);
      }
      Entity settings = game.TowerSettingsSystem->GetTowerSettingsEntity(tower);
      if (settings.IsNull()) return Error("tower " + words[2] + " has no settings");
      return Result(GameService::BuyOrLevelUpTower(settings, slot));
    }
    return Error("usage: buy castle|turrets|pub | buy talent NAME | buy hero BLUEPRINT_ID SLOT_ID");
  }

  if (command == "equip") {
    if (args != 2) return Error("usage: equip SLOT_ID BLUEPRINT_ID|none");
    if (game.TowerSlotSystem == nullptr || game.TowerSettingsSystem == nullptr) {
      return Error("the town has no tower slots");
    }
    Entity slot = game.TowerSlotSystem->GetEntity(words[1]);
    if (std::string why = CheckOpenableSlot(game, slot, words[1]); !why.empty()) return Error(why);
    const TowerBlueprint* tower = nullptr;
    if (words[2] != "none") {
      tower = game.Blueprints.FindAs<TowerBlueprint>(words[2]);
      if (tower == nullptr) return Error("unknown tower: " + words[2]);
      if (tower->GetTowerType() != SlotKind(world, slot)) {
        return Error("slot " + words[1] + " does not take " + words[2]);
      }
      // The hero window offers equip only for a tower the player owns.
      std::shared_ptr<CharacterProgress> progress =
          game.TowerSettingsSystem->GetCharacterProgress(tower->GetId());
      if (progress == nullptr || !progress->IsOpen) {
        return Error(words[2] + " is not owned yet (buy hero " + words[2] + " " + words[1] + ")");
      }
    }
    world.Get<TowerChangedEvent>(slot).TowerBlueprint = tower;
    Game::Save();
    return Result(true);
  }

  // The buildings.
  if (args != 1) return Error("usage: " + command + " BUILDING_ID");
  RestorableBuildingsSystem* buildings = assembly.Buildings();
  Entity building = buildings != nullptr ? buildings->GetEntity(words[1]) : NullEntity;
  if (building.IsNull()) return Error("unknown building: " + words[1]);
  const bool ruin = world.Has<BuildStage>(building);
  if (command == "upgrade-building") {
    if (ruin) return Error(words[1] + " is a ruin; restore it first");
    return Result(
        PurchaseBuildingUpgrade(world, building, *game.ResourceSystem, game.SceneData.Gui));
  }
  // restore: the tap on the ruin (which may only say which wave it needs), then the button of
  // the price bubble it shows.
  if (!ruin) return Error(words[1] + " is restored already; upgrade-building raises its level");
  const PrefabViewComponent* link = world.TryGet<PrefabViewComponent>(building);
  auto* view = link != nullptr ? dynamic_cast<RestoreBuildingView*>(link->ViewObject) : nullptr;
  if (view == nullptr) return Error(words[1] + " has no building in the scene");
  const bool pendingBefore = IsBuildingUpgradePending(world, building);
  view->OnClick();
  RestoreBubbleGui* bubble = view->OpenBubble();
  if (bubble == nullptr) return Result(false);
  bubble->OnClick();
  return Result(!pendingBefore && IsBuildingUpgradePending(world, building));
}

// The cheat panel's operations. The console follows the panel's rule (debug builds, or
// --cheats), so a script cannot do what the build would not let a player do.
Json Cheat(GameSession& session, const std::vector<std::string>& words) {
  constexpr const char* Usage = "usage: cheat soft|hard|all|wave N|upgrade";
  CheatTools* cheats = session.Cheats();
  if (cheats == nullptr) return Error("cheats are off in this build: start with --cheats");
  const size_t args = words.size() - 1;
  const std::string what = args >= 1 ? words[1] : "";
  CheatPanel& panel = cheats->Panel();
  if (args == 1 && (what == "soft" || what == "hard" || what == "all")) {
    if (what == "soft") panel.AddSoft();
    if (what == "hard") panel.AddHard();
    if (what == "all") panel.AddAll();
    return Ok();
  }
  // The panel's button is out of reach during a battle, whose end would then pay for a wave
  // it did not fight.
  const bool battle = session.GetGame().GameContext.ActiveMode() == GameActiveMode::Battle;
  if (what == "wave" && args == 2) {
    int64_t target = 0;
    if (!ParseInt(words[2], &target) || target < 1 || target > INT32_MAX) {
      return Error("cheat wave needs a wave number from 1 to " + std::to_string(INT32_MAX));
    }
    if (battle) return Error("the wave cannot be changed during a battle");
    panel.UpgradeOnWave = false;
    if (!panel.GoToWave(static_cast<int32_t>(target)))
      return Error("there is no wave to jump from");
    return Ok();
  }
  if (what == "upgrade" && args == 1) {
    if (battle) return Error("the town cannot be upgraded during a battle");
    panel.AutoUpgrade();
    // It buys one upgrade a frame: step or wait to let it run.
    Json answer = Ok();
    answer["running"] = cheats->Upgrader().IsRunning();
    return answer;
  }
  return Error(Usage);
}

}  // namespace

Json Console::Execute(const std::string& line, bool* quit) {
  std::vector<std::string> words = Split(line);
  if (words.empty()) return Error("empty command");
  const std::string& command = words[0];
  Game& game = _session.GetGame();
  auto stepAnswer = [&] {
    Json answer = Ok();
    answer["step"] = _session.Clock().FixedStepCount;
    return answer;
  };
  auto expectArgs = [&](size_t min, size_t max) {
    return words.size() - 1 >= min && words.size() - 1 <= max;
  };

  if (command == "step") {
    if (!expectArgs(0, 1)) return Error("usage: step [N]");
    int64_t count = 1;
    if (words.size() == 2 &&
        (!ParseInt(words[1], &count) || count < 1 || count > MaxStepsPerCommand)) {
      return Error("step needs a whole number of steps from 1 to " +
                   std::to_string(MaxStepsPerCommand));
    }
    _session.Step(count);
    return stepAnswer();
  }
  if (command == "wait") {
    double seconds = 0;
    if (!expectArgs(1, 1) || !ParseFinite(words[1], &seconds) || seconds < 0 ||
        seconds > MaxWaitSeconds) {
      return Error("usage: wait SECONDS (0 to 86400)");
    }
    _session.Wait(seconds);
    return stepAnswer();
  }
  if (command == "state") {
    if (!expectArgs(0, 0)) return Error("usage: state");
    Json answer = Ok();
    Json state = _session.State();
    for (auto& [key, value] : state.items())
      answer[key] = value;
    answer["tutorial"] = TutorialState(game);
    return answer;
  }
  if (command == "tutorial") {
    if (!expectArgs(1, 1) || words[1] != "skip") return Error("usage: tutorial skip");
    if (game.TutorialSystem == nullptr) return Error("this game has no tutorial");
    game.TutorialSystem->ForceSkipAll();
    return Ok();
  }
  if (command == "mode") {
    if (!expectArgs(1, 1)) return Error("usage: mode Battle|PrepareBattle|Town");
    auto mode = ParseGameActiveMode(words[1]);
    if (!mode) return Error("unknown mode: " + words[1]);
    GameActiveMode current = game.GameContext.ActiveMode();
    if (*mode == GameActiveMode::Battle) {
      // The play button.
      if (current == GameActiveMode::Battle) return Error("a battle is already being fought");
      game.GameContext.IsReplay = false;
      game.ChangeGameMode(GameActiveMode::Battle);
      return Ok();
    }
    // The town button: PrepareBattle <-> Town, nothing during a battle.
    if (current == GameActiveMode::Battle)
      return Error("the town button does nothing during a battle");
    if (current == *mode) return Ok();
    game.ChangeGameMode(*mode);
    return Ok();
  }
  if (command == "replay") {
    if (!expectArgs(0, 0)) return Error("usage: replay");
    if (game.GameContext.ActiveMode() == GameActiveMode::Battle)
      return Error("a battle is already being fought");
    game.GameContext.IsReplay = true;
    game.ChangeGameMode(GameActiveMode::Battle);
    return Ok();
  }
  if (command == "end-battle") {
    if (!expectArgs(0, 0)) return Error("usage: end-battle");
    if (game.GameContext.ActiveMode() != GameActiveMode::Battle)
      return Error("there is no battle to end");
    _session.Assembly().EndBattle(game);
    return Ok();
  }
  if (command == "pause") {
    if (!expectArgs(0, 0)) return Error("usage: pause");
    if (!_session.PauseBattle()) return Error("there is no battle to pause");
    return Ok();
  }
  if (command == "resume") {
    if (!expectArgs(0, 0)) return Error("usage: resume");
    _session.ResumeBattle();
    return Ok();
  }
  if (command == "speed") {
    int64_t speed = 0;
    if (!expectArgs(1, 1) || !ParseInt(words[1], &speed) || speed < BattlePace::MinSpeed ||
        speed > BattlePace::MaxSpeed || !_session.SetBattleSpeed(static_cast<int>(speed))) {
      return Error("usage: speed 1|2|3");
    }
    Json answer = Ok();
    answer["speed"] = _session.Pace().Speed();
    return answer;
  }
  if (command == "tap" || command == "click") {
    TapResult result;
    if (command == "tap") {
      if (!expectArgs(1, 1)) return Error("usage: tap NAME");
      result = _session.Tap(words[1]);
    } else {
      double x = 0, y = 0;
      if (!expectArgs(2, 2) || !ParseFinite(words[1], &x) || !ParseFinite(words[2], &y)) {
        return Error("usage: click X Y (window pixels, y down from the top)");
      }
      result = _session.Click(static_cast<float>(x), static_cast<float>(y));
    }
    if (!result.Taken) return Error(result.Error);
    Json answer = Ok();
    answer["hit"] = result.Hit;
    return answer;
  }
  if (command == "buy" || command == "equip" || command == "restore" ||
      command == "upgrade-building") {
    return Town(game, _session.Assembly(), words);
  }
  if (command == "cheat") return Cheat(_session, words);
  if (command == "save") {
    if (!expectArgs(0, 0)) return Error("usage: save");
    return SaveNow(_session);
  }
  if (command == "quit") {
    if (quit != nullptr) *quit = true;
    return Ok();
  }
  if (command == "help") {
    Json answer = Ok();
    answer["commands"] = Json::array({
        "step [N]", "wait SECONDS", "state", "tutorial skip", "mode Battle|PrepareBattle|Town",
        "replay", "end-battle", "pause", "resume", "speed 1|2|3", "tap NAME", "click X Y",
        "buy castle|turrets|pub | buy talent NAME | buy hero BLUEPRINT_ID SLOT_ID",
        "equip SLOT_ID BLUEPRINT_ID|none", "restore BUILDING_ID", "upgrade-building BUILDING_ID",
        "cheat soft|hard|all|wave N|upgrade (debug builds, or started with --cheats)", "save",
        "quit", "help"});
    return answer;
  }
  return Error("unknown command: " + command);
}

int Console::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and comments are not commands, so scripts can breathe.
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    bool quit = false;
    Json answer;
    try {
      answer = Execute(line, &quit);
    } catch (const std::exception& e) {
      // Nothing the game does should throw; if it does, the session survives.
      answer = Error(std::string("internal error: ") + e.what());
    }
    out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    if (quit) break;
  }
  return 0;
}

}  // namespace bulwark
