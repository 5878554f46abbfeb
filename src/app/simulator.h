// The balance simulator: plays battle after battle without a window, as fast as the machine
// allows, with a scripted player, and reports each battle in one row.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/game_session.h"

namespace bulwark {

class AutoUpgrader;

struct SimulatorOptions {
  // The data folder (none: a temporary one, removed at the end), the content and the seed. A
  // data folder that holds a save goes on from it.
  SessionOptions Session;
  int32_t Battles = 30;
  // Between battles the player buys what the automatic upgrader chooses; without, nothing.
  bool Upgrades = true;
  // In battle the player casts every spell as soon as it is ready; without, none.
  bool CastSpells = true;
  // The name of the scripted player, as the CSV rows carry it.
  std::string Policy = "upgrader";
  // Where the rows are also written as CSV; none = nowhere.
  std::optional<std::filesystem::path> Csv;
  // A battle still going after this much game time is ended and reported as a timeout.
  float MaxBattleSeconds = 600.0f;
};

// What one battle came to.
struct BattleRow {
  int32_t Battle = 0;
  // The wave fought.
  int32_t Wave = 0;
  // "Win", "Lose" or "Timeout".
  std::string Result;
  // Seconds of game time in battle, the closing after a win included.
  float Duration = 0.0f;
  // The player's damage per second of it.
  float Dps = 0.0f;
  int64_t SoftEarned = 0;
  // After the battle (and before the upgrades that follow it).
  int32_t PlayerLevel = 0;
  int32_t CastleLevel = 0;
  // The wall's health at its start less the lowest it came down to.
  int64_t WallHpLost = 0;
  // What the player did after the battle: the "Soft" spent, the price of the cheapest upgrade
  // still on offer (none: nothing left to buy) and the levels of the castle, the background
  // turrets and the owned towers together.
  int64_t SoftSpent = 0;
  std::optional<int64_t> NextUpgradePrice;
  int32_t UpgradeLevels = 0;
  // The campaign's seed (0 when the game drew its own) and its scripted player.
  uint64_t Seed = 0;
  std::string Policy;
};

// The scripted players by name: "upgrader" casts and buys, "idle" buys but never casts, "none"
// does neither. False for an unknown name, leaving `options` as it was.
bool ApplyPolicy(const std::string& name, SimulatorOptions& options);

// The scripted player on one running game.
class Simulator {
 public:
  Simulator(GameSession& session, const SimulatorOptions& options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Presses play and fights until the battle is over: every spell is cast (by tapping its hero)
  // as soon as it is ready and paid for. A battle past the time limit is ended with the
  // end-battle button.
  BattleRow PlayBattle(int32_t battle);
  // What the player buys between battles: the upgrader's choices, one per frame, until nothing
  // is affordable. Returns the upgrades bought.
  int32_t Upgrade();
  // Fills in what the row tells of the town after the battle: the coins spent since `softBefore`,
  // the next upgrade's price and the levels owned.
  void DescribeTown(BattleRow& row, int64_t softBefore);
  int64_t Soft();
  // One step in which the save is written if anything asked for it since the last write; every
  // other step of the simulator only takes the requests in.
  void StepWritingSave();

  // The table's header and one row, and the same as CSV.
  static std::string Header();
  static std::string FormatRow(const BattleRow& row);
  static std::string CsvHeader();
  static std::string CsvRow(const BattleRow& row);

 private:
  // Taps every hero whose spell is ready and affordable.
  void CastReadySpells();
  // The wall's health now, and its full health; none outside a battle.
  std::optional<int64_t> WallHp();
  bool InBattle();
  void HoldSaves(bool hold);

  GameSession& _session;
  SimulatorOptions _options;
  std::unique_ptr<AutoUpgrader> _upgrader;
  // The game's filters asked every step, found once: a game keeps its world, and a world its
  // filters, for as long as it lives.
  Filter* _walls = nullptr;
  Filter* _casters = nullptr;
};

// `bulwark simulate`: plays the battles, rows on `out`, progress on `progress`. The exit status.
int RunSimulator(const SimulatorOptions& options, std::ostream& out, std::ostream& progress);

}  // namespace bulwark
