// The console's commands. Every command answers exactly one JSON object, and
// a command that cannot be carried out says why without ending the session.
#include "app/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "debug/cheat_tools.h"
#include "economy/purchase_result.h"
#include "frame/components.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/prefab_view.h"
#include "frame/talents.h"
#include "persistence/save_system.h"
#include "services/shop_ad_offers.h"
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
#include "ui/shop_panel.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// Bounds a single command's work so that a typo cannot hang the session for hours.
constexpr int64_t MaxStepsPerCommand = 10'000'000;
constexpr double MaxWaitSeconds = 24.0 * 3600.0;

// Splits on any run of whitespace, so no word is ever empty and a blank line gives an empty
// vector. There is no quoting: a name with a space in it arrives as two arguments.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  std::string word;
  while (stream >> word)
    words.push_back(word);
  return words;
}

// An answer quotes at most this much of a word the line gave, and says no more than this much in
// all, so that a runaway line (megabytes without a newline) is answered in one short line.
constexpr size_t MaxQuotedLength = 40;
constexpr size_t MaxErrorLength = 400;

// A word of the line as an answer quotes it: whole when short, else its start and "...".
std::string Quote(std::string_view word) {
  if (word.size() <= MaxQuotedLength) return std::string(word);
  return std::string(word.substr(0, MaxQuotedLength)) + "...";
}

Json Ok() {
  return Json{{"ok", true}};
}
Json Error(const std::string& message) {
  if (message.size() <= MaxErrorLength) return Json{{"ok", false}, {"error", message}};
  return Json{{"ok", false}, {"error", message.substr(0, MaxErrorLength) + "..."}};
}

// The whole text must be a number: "12x" fails because parsing stops before the end, and an empty,
// overflowing or "+5" text fails in from_chars. For "12x" *value has already become 12, so use it
// only after a true return.
bool ParseInt(const std::string& text, int64_t* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, *value);
  return ec == std::errc() && ptr == end;
}

// stod throws for text that is no number or out of range, and that becomes false. "1.5s" is
// refused because only 3 of its 4 characters are used, while "inf" and "nan" parse but fail
// isfinite. *value is written only on success.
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
  session.GetGame().Save();
  session.Step(1);
  const SaveSystem* saves = session.Assembly().Saves();
  Json answer = saves != nullptr && saves->Pending()
                    ? Error("the save could not be written: " + saves->LastError())
                    : Ok();
  answer["step"] = session.Clock().FixedStepCount;
  return answer;
}

// A purchase's answer: whether it was made, and if not why, with the price where one was asked.
Json Result(const PurchaseResult& result) {
  Json answer{{"ok", true}, {"result", result.Done()}};
  if (!result.Done()) answer["reason"] = std::string(ToString(result.Reason()));
  if (result.Price()) answer["price"] = *result.Price();
  return answer;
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
  if (slot.IsNull()) return "unknown slot: " + Quote(slotId);
  if (world.Has<BackgroundTurretTag>(slot)) {
    return "slot " + Quote(slotId) + " holds background turrets, which come with buy turrets";
  }
  const TowerSlot* view = world.Get<TowerSlotComponent>(slot).SlotView;
  if (view == nullptr) return "slot " + Quote(slotId) + " has no place in the scene";
  if (GameService::GetCastleLevel(game.GetWorld(), game.SingletonEntity) < view->SlotComponent.UnlockLevel) {
    return "slot " + Quote(slotId) + " opens at castle level " +
           std::to_string(view->SlotComponent.UnlockLevel);
  }
  return "";
}

// The kind of tower a hero or turret slot takes.
TowerType SlotKind(World& world, Entity slot) {
  // Whatever lacks TurretTag counts as a hero slot, so call this only after CheckOpenableSlot has
  // turned away null slots and background turrets.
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
  // The filter's order is not relied on. Pairs compare by StepIndex first, so (2, "b"), (0, "a")
  // comes out as a, b; the id only decides between equal indices.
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
    const BalanceContainer& balances = game.gameConfiguration.BalanceContainer;
    const PurchaseResult unavailable = PurchaseResult::Refused(PurchaseRefusal::Unavailable);
    if (what == "castle" && args == 1) {
      return Result(GameService::UpgradeCastle(GameService::PurchaseOf(game), game.SingletonEntity,
                                               balances.CastleUpgradeBalance));
    }
    if (what == "turrets" && args == 1) {
      if (game.BackgroundTurretUpgradeSystem == nullptr || game.TowerSettingsSystem == nullptr)
        return Result(unavailable);
      return Result(GameService::UpgradeBackgroundTurrets(
          GameService::PurchaseOf(game), *game.BackgroundTurretUpgradeSystem,
          *game.TowerSettingsSystem, balances.BackgroundTurretBalance));
    }
    if (what == "pub" && args == 1) {
      if (game.PubMetaSystem == nullptr) return Result(unavailable);
      return Result(GameService::UpgradePub(GameService::PurchaseOf(game), *game.PubMetaSystem));
    }
    if (what == "talent" && args == 2) {
      std::optional<TalentType> talent = ParseTalentType(words[2]);
      if (!talent) return Error("unknown talent: " + Quote(words[2]) + " (one of " + TalentNames() + ")");
      return Result(GameService::UpgradeTalent(GameService::PurchaseOf(game), game.SingletonEntity, *talent));
    }
    if (what == "hero" && args == 3) {
      const TowerBlueprint* tower = game.Blueprints.FindAs<TowerBlueprint>(words[2]);
      if (tower == nullptr) return Error("unknown tower: " + Quote(words[2]));
      if (game.TowerSlotSystem == nullptr || game.TowerSettingsSystem == nullptr) {
        return Error("the town has no tower slots");
      }
      Entity slot = game.TowerSlotSystem->GetEntity(words[3]);
      if (std::string why = CheckOpenableSlot(game, slot, words[3]); !why.empty())
        return Error(why);
      if (tower->GetTowerType() != SlotKind(world, slot)) {
        return Error("slot " + Quote(words[3]) + " does not take " + Quote(words[2]));
      }
      Entity settings = game.TowerSettingsSystem->GetTowerSettingsEntity(tower);
      if (settings.IsNull()) return Error("tower " + Quote(words[2]) + " has no settings");
      return Result(BuyOrLevelUpTower(world, *game.ResourceSystem, game.SceneData.Gui, settings, slot));
    }
    return Error(
        "usage: buy castle|turrets|pub | buy talent NAME | buy hero BLUEPRINT_ID SLOT_ID | "
        "buy offer cups|bolts|talents");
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
      if (tower == nullptr) return Error("unknown tower: " + Quote(words[2]));
      if (tower->GetTowerType() != SlotKind(world, slot)) {
        return Error("slot " + Quote(words[1]) + " does not take " + Quote(words[2]));
      }
      // The hero window offers equip only for a tower the player owns.
      std::shared_ptr<CharacterProgress> progress =
          game.TowerSettingsSystem->GetCharacterProgress(tower->GetId());
      if (progress == nullptr || !progress->IsOpen) {
        return Error(Quote(words[2]) + " is not owned yet (buy hero " + Quote(words[2]) + " " +
                     Quote(words[1]) + ")");
      }
    }
    world.Get<TowerChangedEvent>(slot).TowerBlueprint = tower;
    game.Save();
    return Json{{"ok", true}, {"result", true}};
  }

  // The buildings.
  if (args != 1) return Error("usage: " + command + " BUILDING_ID");
  RestorableBuildingsSystem* buildings = assembly.Buildings();
  Entity building = buildings != nullptr ? buildings->GetEntity(words[1]) : NullEntity;
  if (building.IsNull()) return Error("unknown building: " + Quote(words[1]));
  const bool ruin = world.Has<BuildStage>(building);
  if (command == "upgrade-building") {
    if (ruin) return Error(Quote(words[1]) + " is a ruin; restore it first");
    return Result(
        PurchaseBuildingUpgrade(world, building, *game.ResourceSystem, game.SceneData.Gui));
  }
  // restore: the tap on the ruin (which may only say which wave it needs), then the button of
  // the price bubble it shows.
  if (!ruin)
    return Error(Quote(words[1]) + " is restored already; upgrade-building raises its level");
  const PrefabViewComponent* link = world.TryGet<PrefabViewComponent>(building);
  auto* view = link != nullptr ? dynamic_cast<RestoreBuildingView*>(link->ViewObject) : nullptr;
  if (view == nullptr) return Error(Quote(words[1]) + " has no building in the scene");
  // The tutorial has its say over the ruin's tap as over a finger's.
  const SceneObject* object = view->Object();
  const bool tutorialRefuses = object != nullptr && game.TutorialSystem != nullptr &&
                               !game.TutorialSystem->AllowTapForObject(object->Name());
  view->OnClick();
  RestoreBubbleGui* bubble = view->OpenBubble();
  if (bubble == nullptr) {
    if (tutorialRefuses) return Result(PurchaseResult::Refused(PurchaseRefusal::Tutorial));
    if (view->WaitsForWave()) return Result(PurchaseResult::Refused(PurchaseRefusal::Locked));
    return Result(PurchaseResult::Refused(PurchaseRefusal::Unavailable));
  }
  return Result(bubble->Buy());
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
    // Parsing into 64 bits and then checking the range makes the later cast to int32_t lossless:
    // 2147483648 parses but is refused here instead of wrapping.
    if (!ParseInt(words[2], &target) || target < 1 || target > INT32_MAX) {
      return Error("cheat wave needs a wave number from 1 to " + std::to_string(INT32_MAX));
    }
    if (battle) return Error("the wave cannot be changed during a battle");
    // Set on every jump, so the outcome does not depend on a value left in the panel earlier.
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

// One call of a command: the session it works on, the words of its line (the command first)
// and where `quit` says the session ends.
struct Call {
  GameSession& Session;
  Game& CurrentGame;
  const std::vector<std::string>& Words;
  bool* Quit;
};

Json StepAnswer(GameSession& session) {
  Json answer = Ok();
  answer["step"] = session.Clock().FixedStepCount;
  return answer;
}

Json RunStep(Call& call) {
  int64_t count = 1;
  if (call.Words.size() == 2 &&
      (!ParseInt(call.Words[1], &count) || count < 1 || count > MaxStepsPerCommand)) {
    return Error("step needs a whole number of steps from 1 to " +
                 std::to_string(MaxStepsPerCommand));
  }
  call.Session.Step(count);
  return StepAnswer(call.Session);
}

Json RunWait(Call& call) {
  double seconds = 0;
  if (!ParseFinite(call.Words[1], &seconds) || seconds < 0 || seconds > MaxWaitSeconds) {
    return Error("usage: wait SECONDS (0 to 86400)");
  }
  call.Session.Wait(seconds);
  return StepAnswer(call.Session);
}

Json RunState(Call& call) {
  Json answer = Ok();
  Json state = call.Session.State();
  for (auto& [key, value] : state.items())
    answer[key] = value;
  answer["tutorial"] = TutorialState(call.CurrentGame);
  return answer;
}

Json RunTutorial(Call& call) {
  if (call.Words[1] != "skip") return Error("usage: tutorial skip");
  if (call.CurrentGame.TutorialSystem == nullptr) return Error("this game has no tutorial");
  call.CurrentGame.TutorialSystem->ForceSkipAll();
  return Ok();
}

Json RunMode(Call& call) {
  Game& game = call.CurrentGame;
  auto mode = ParseGameActiveMode(call.Words[1]);
  if (!mode) return Error("unknown mode: " + Quote(call.Words[1]));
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

Json RunReplay(Call& call) {
  Game& game = call.CurrentGame;
  if (game.GameContext.ActiveMode() == GameActiveMode::Battle)
    return Error("a battle is already being fought");
  game.GameContext.IsReplay = true;
  game.ChangeGameMode(GameActiveMode::Battle);
  return Ok();
}

Json RunEndBattle(Call& call) {
  if (call.CurrentGame.GameContext.ActiveMode() != GameActiveMode::Battle)
    return Error("there is no battle to end");
  call.Session.Assembly().EndBattle(call.CurrentGame);
  return Ok();
}

Json RunPause(Call& call) {
  if (!call.Session.PauseBattle()) return Error("there is no battle to pause");
  return Ok();
}

Json RunResume(Call& call) {
  call.Session.ResumeBattle();
  return Ok();
}

Json RunSpeed(Call& call) {
  int64_t speed = 0;
  if (!ParseInt(call.Words[1], &speed) || speed < BattlePace::MinSpeed ||
      speed > BattlePace::MaxSpeed || !call.Session.SetBattleSpeed(static_cast<int>(speed))) {
    return Error("usage: speed 1|2|3");
  }
  Json answer = Ok();
  answer["speed"] = call.Session.Pace().Speed();
  return answer;
}

Json TapAnswer(const TapResult& result) {
  if (!result.Taken) return Error(result.Error);
  Json answer = Ok();
  answer["hit"] = result.Hit;
  if (!result.Refused.empty()) answer["refused"] = result.Refused;
  return answer;
}

Json RunTap(Call& call) {
  return TapAnswer(call.Session.Tap(call.Words[1]));
}

Json RunClick(Call& call) {
  double x = 0, y = 0;
  if (!ParseFinite(call.Words[1], &x) || !ParseFinite(call.Words[2], &y)) {
    return Error("usage: click X Y (window pixels, y down from the top)");
  }
  return TapAnswer(call.Session.Click(static_cast<float>(x), static_cast<float>(y)));
}

// The shop's rewarded videos, as its offer buttons start them: done once the video is under way
// (it pays when it ends, on a later step), or refused: pending while another video plays,
// unavailable in a game without adverts.
Json BuyOffer(GameSession& session, const std::vector<std::string>& words) {
  if (session.GetGame().GameContext.ActiveMode() == GameActiveMode::Battle) {
    return Error("the town cannot be used during a battle");
  }
  constexpr const char* kUsage = "usage: buy offer cups|bolts|talents";
  if (words.size() != 3) return Error(kUsage);
  auto* shop = dynamic_cast<ShopPanel*>(session.GetGui().Window(WindowKind::ShopPanel));
  ShopAdOffers* offers = shop != nullptr ? shop->Offers() : nullptr;
  const std::string& which = words[2];
  if (which != "cups" && which != "bolts" && which != "talents") {
    return Error("unknown offer: " + Quote(which) + " (one of cups, bolts, talents)");
  }
  if (offers == nullptr) return Result(PurchaseResult::Refused(PurchaseRefusal::Unavailable));
  if (which == "cups") return Result(offers->OnCupsAdsClick());
  if (which == "bolts") return Result(offers->OnBoltsAdsClick());
  return Result(offers->OnTalentsAdsClick());
}

Json RunTown(Call& call) {
  if (call.Words.size() >= 2 && call.Words[0] == "buy" && call.Words[1] == "offer") {
    return BuyOffer(call.Session, call.Words);
  }
  return Town(call.CurrentGame, call.Session.Assembly(), call.Words);
}

Json RunCheat(Call& call) {
  return Cheat(call.Session, call.Words);
}

Json RunSave(Call& call) {
  return SaveNow(call.Session);
}

Json RunQuit(Call& call) {
  if (call.Quit != nullptr) *call.Quit = true;
  return Ok();
}

Json RunHelp(Call& call);

// Every command the console knows, in the order `help` lists them. A command checks the count of
// its words against the row before its handler runs (the handler checks what they say); a row
// whose handler sorts out its own words (the town's and the cheats', which first refuse what
// the mode or the build does not allow) takes any count.
struct Command {
  static constexpr size_t AnyCount = std::numeric_limits<size_t>::max();

  std::string_view Name;
  // As `help` and a usage error write them; empty for a command that takes none.
  std::string_view Arguments;
  std::string_view Help;
  size_t MinArguments = 0;
  size_t MaxArguments = 0;
  Json (*Run)(Call&) = nullptr;

  std::string Usage() const {
    std::string usage(Name);
    if (!Arguments.empty()) usage.append(" ").append(Arguments);
    return usage;
  }
};

constexpr size_t Any = Command::AnyCount;

constexpr std::array Commands = {
    Command{"step", "[N]", "run N fixed steps (default 1), each followed by the frame's work", 0,
            1, RunStep},
    Command{"wait", "SECONDS (0 to 86400)", "run frames of real time, as the window would", 1, 1,
            RunWait},
    Command{"state", "", "the game as the player would see it", 0, 0, RunState},
    Command{"tutorial", "skip", "finish every tutorial step at once", 1, 1, RunTutorial},
    Command{"mode", "Battle|PrepareBattle|Town",
            "the play button (Battle) or the town button (PrepareBattle, Town)", 1, 1, RunMode},
    Command{"replay", "", "fight the last wave again", 0, 0, RunReplay},
    Command{"end-battle", "", "the end-battle button", 0, 0, RunEndBattle},
    Command{"pause", "", "the battle's pause button", 0, 0, RunPause},
    Command{"resume", "", "go on with a paused battle", 0, 0, RunResume},
    Command{"speed", "1|2|3", "the battle's speed button", 1, 1, RunSpeed},
    Command{"tap", "NAME", "tap the active object of this name", 1, 1, RunTap},
    Command{"click", "X Y (window pixels, y down from the top)", "tap the window at a point", 2,
            2, RunClick},
    Command{"buy",
            "castle|turrets|pub | buy talent NAME | buy hero BLUEPRINT_ID SLOT_ID | "
            "buy offer cups|bolts|talents",
            "an upgrade or a hero, as its window's button buys it, or a shop offer's video", 0,
            Any, RunTown},
    Command{"equip", "SLOT_ID BLUEPRINT_ID|none", "put an owned tower into a slot, or empty it",
            0, Any, RunTown},
    Command{"restore", "BUILDING_ID", "tap a ruin and then its price bubble", 0, Any, RunTown},
    Command{"upgrade-building", "BUILDING_ID", "raise a restored building's level", 0, Any,
            RunTown},
    Command{"cheat", "soft|hard|all|wave N|upgrade",
            "the cheat panel (debug builds, or started with --cheats)", 0, Any, RunCheat},
    Command{"save", "", "write the save now", 0, 0, RunSave},
    Command{"quit", "", "end the session", 0, 0, RunQuit},
    Command{"help", "", "this list", 0, 0, RunHelp},
};

Json RunHelp(Call&) {
  Json commands = Json::array();
  Json help = Json::array();
  for (const Command& command : Commands) {
    commands.push_back(command.Usage());
    help.push_back(command.Usage() + ": " + std::string(command.Help));
  }
  Json answer = Ok();
  answer["commands"] = std::move(commands);
  answer["help"] = std::move(help);
  return answer;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Commands) {
    if (command.Name == name) return &command;
  }
  return nullptr;
}

}  // namespace

Json Console::Execute(const std::string& line, bool* quit) {
  std::vector<std::string> words = Split(line);
  if (words.empty()) return Error("empty command");
  const Command* command = FindCommand(words[0]);
  if (command == nullptr) return Error("unknown command: " + Quote(words[0]));
  const size_t arguments = words.size() - 1;
  if (arguments < command->MinArguments || arguments > command->MaxArguments) {
    return Error("usage: " + command->Usage());
  }
  Call call{_session, _session.GetGame(), words, quit};
  return command->Run(call);
}

// Returns 0 even when commands failed, so a script must look at "ok" in each answer. A last line
// without a newline is still run.
int Console::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    // Handles Windows line ends. Without it a blank line would hold a lone '\r', pass the check
    // below and be answered with "empty command".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and comments are not commands, so scripts can breathe.
    size_t first = line.find_first_not_of(" \t");
    // A '#' counts only as the first visible character; in "step 5 # go" it is just another
    // argument, and the command is refused.
    if (first == std::string::npos || line[first] == '#') continue;
    bool quit = false;
    Json answer;
    try {
      answer = Execute(line, &quit);
    } catch (const std::exception& e) {
      // Nothing the game does should throw; if it does, the session survives.
      answer = Error(std::string("internal error: ") + e.what());
    }
    // Indent -1 keeps the answer on one line. Error messages echo the input, which may hold
    // invalid UTF-8; replace substitutes such bytes, where the default handler would throw, and
    // this line is outside the try.
    out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Lets a program driving the console through a pipe read each answer before it sends the next
    // command.
    out.flush();
    if (quit) break;
  }
  return 0;
}

}  // namespace bulwark
