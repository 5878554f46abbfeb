// The console's commands. Every command answers exactly one JSON object, and
// a command that cannot be carried out says why without ending the session.
#include "app/console.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/game_session.h"
#include "frame/game.h"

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
  while (stream >> word) words.push_back(word);
  return words;
}

Json Ok() { return Json{{"ok", true}}; }
Json Error(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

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
  auto expectArgs = [&](size_t min, size_t max) { return words.size() - 1 >= min && words.size() - 1 <= max; };

  if (command == "step") {
    if (!expectArgs(0, 1)) return Error("usage: step [N]");
    int64_t count = 1;
    if (words.size() == 2 && (!ParseInt(words[1], &count) || count < 1 || count > MaxStepsPerCommand)) {
      return Error("step needs a whole number of steps from 1 to " + std::to_string(MaxStepsPerCommand));
    }
    _session.Step(count);
    return stepAnswer();
  }
  if (command == "wait") {
    double seconds = 0;
    if (!expectArgs(1, 1) || !ParseFinite(words[1], &seconds) || seconds < 0 || seconds > MaxWaitSeconds) {
      return Error("usage: wait SECONDS (0 to 86400)");
    }
    _session.Wait(seconds);
    return stepAnswer();
  }
  if (command == "state") {
    if (!expectArgs(0, 0)) return Error("usage: state");
    Json answer = Ok();
    Json state = _session.State();
    for (auto& [key, value] : state.items()) answer[key] = value;
    return answer;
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
    if (current == GameActiveMode::Battle) return Error("the town button does nothing during a battle");
    if (current == *mode) return Ok();
    game.ChangeGameMode(*mode);
    return Ok();
  }
  if (command == "replay") {
    if (!expectArgs(0, 0)) return Error("usage: replay");
    if (game.GameContext.ActiveMode() == GameActiveMode::Battle) return Error("a battle is already being fought");
    game.GameContext.IsReplay = true;
    game.ChangeGameMode(GameActiveMode::Battle);
    return Ok();
  }
  if (command == "end-battle") {
    if (!expectArgs(0, 0)) return Error("usage: end-battle");
    if (game.GameContext.ActiveMode() != GameActiveMode::Battle) return Error("there is no battle to end");
    _session.Assembly().EndBattle(game);
    return Ok();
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
  if (command == "save") {
    if (!expectArgs(0, 0)) return Error("usage: save");
    Game::Save();
    return Ok();
  }
  if (command == "quit") {
    if (quit != nullptr) *quit = true;
    return Ok();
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
