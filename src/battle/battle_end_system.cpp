// Winning, losing and leaving a battle.
#include "battle/battle_end_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "battle/battle_components.h"
#include "battle/battle_math.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/game.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

namespace {

// Watches for the battle's end and closes it once. Run reads the outcome from entity filters: a
// loss or cancel goes straight to EndBattle, while a win first sets _readyToEnd and closes through
// a delayed call, so the victory can be seen. EndBattle records the result, switches the game
// mode, marks battle entities for removal and reports. Delays that belong to the battle sit in
// _battleDelays and are dropped at the close; offers and hints sit in the static
// AfterBattleDisposable, which lasts until the next Init.
bool IsPlayerSource(const std::string& source) {
  return source != DamageSources::Life && source != DamageSources::Zombie;
}

// The first `count` characters of a UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, size_t count) {
  // Bytes of the form 10xxxxxx continue a character, so each pass takes a lead byte and all that
  // follow it. Two Cyrillic letters take four bytes. A count beyond the text's length returns the
  // whole text.
  size_t end = 0;
  size_t characters = 0;
  while (end < text.size() && characters < count) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      ++end;
    ++characters;
  }
  return text.substr(0, end);
}

// One decimal, a tie rounded away from zero (75.25 gives 75.3).
std::string Fixed1(float value) {
  // Rounded by hand because formatting alone would take an exact tie to the even digit: 75.25
  // becomes 752.5, then 753, then 75.3, where plain formatting gives 75.2.
  return fmt::format("{:.1f}", std::round(static_cast<double>(value) * 10.0) / 10.0);
}

}  // namespace

BattleEndSystem::BattleEndSystem(Game& game, World& world, ResourceSystem& resources)
    : _game(game),
      _world(world),
      _resources(resources),
      _aliveEnemies(world.GetFilter(Include<EnemyTag, HealthCurrentComponent>{})),
      _notCompletedWaves(world.GetFilter(Include<WaveComponent>{}, Exclude<IsCompleted>{})),
      _spawnRequest(world.GetFilter(Include<UnitSpawnEvent>{})),
      _battleOnly(world.GetFilter(Include<BattleOnly>{}, Exclude<IsDestroyEntityRequest>{})),
      _deadWall(world.GetFilter(Include<BattleWall>{}, Exclude<HealthCurrentComponent>{})),
      _endRequest(world.GetFilter(Include<EndBattleEvent>{})),
      _singletons(world.GetFilter(Include<IsSingleton, Wave>{})) {}

BattleEndSystem::~BattleEndSystem() {
  // The delayed close calls back into this system.
  _battleDelays.Dispose();
}

void BattleEndSystem::Init() {
  AfterBattleDisposable.Clear();
  _readyToEnd = false;
  _ended = false;
}

void BattleEndSystem::Destroy() {
  _battleDelays.Dispose();
}

void BattleEndSystem::Run() {
  if (!_ended) {
    const bool wallFell = !_deadWall.Empty();
    // A spawn still waiting to be carried out counts as an enemy to come; without that check the
    // battle could be won in the gap before it appears. _readyToEnd keeps the win from being paid
    // again on each step until the close.
    if (!wallFell && !_readyToEnd && _aliveEnemies.Empty() && _notCompletedWaves.Empty() &&
        _spawnRequest.Empty()) {
      Win();
    }
    if (wallFell && !_readyToEnd) Lose();
  }
  if (!_endRequest.Empty()) {
    // A loss in this same step has already set _ended, so a request arriving with it does not
    // cancel as well. Requests are removed either way, so none waits for a later step.
    if (!_ended && !_readyToEnd) Cancel();
    for (Entity e : _endRequest)
      _world.Del<EndBattleEvent>(e);
  }
}

void BattleEndSystem::Win() {
  _readyToEnd = true;
  IGui* gui = _game.SceneData.Gui;
  Scheduler& reactive = _game.Platform().Reactive;
  Wave* wave = CurrentWave();
  if (!_game.GameContext.IsReplay) {
    // The wave moves on at once, not at the close, so from here the value is the next wave. Result
    // allows for this. A replay neither moves it nor pays.
    if (wave != nullptr) ++wave->Value;
    _battleDelays.Add(reactive.After(VictoryPanelDelay, [gui] {
      if (gui != nullptr) gui->ShowVictoryPanel();
    }));
    _resources.AddResource(ResourceIds::Hard, 1, "Battle", "Win");
  }
  ++_game.BattlesWonDuringSession;
  const int32_t waveNumber = wave != nullptr ? wave->Value : 0;
  // Offers come on the first, third, fifth win of the session and so on, replays included. The
  // number is read after the step up, so winning wave 2 for the first time gives 3 and qualifies.
  if (_game.BattlesWonDuringSession % 2 == 1 && waveNumber > 2) {
    const int32_t reward = AdvertisingReward();
    // This fires at 5 seconds, after the close at 4, so it captures the panel port and the amount
    // rather than this system.
    ScheduleAfterBattle(AdvertisingDelay, [gui, reward] {
      if (gui != nullptr) gui->ShowAdvertisingOffer(reward);
    });
  }
  PlaySound(true);
  _battleDelays.Add(reactive.After(EndBattleDelay, [this] { EndBattle(BattleEndType::Win); }));
}

void BattleEndSystem::Lose() {
  IGui* gui = _game.SceneData.Gui;
  if (gui != nullptr) {
    Scheduler* reactive = &_game.Platform().Reactive;
    // Stands for this battle's aftermath: a panel hidden once a later battle has begun shows no
    // hint there.
    Disposable aftermath([] {});
    AfterBattleDisposable.Add(aftermath);
    gui->ShowDefeatPanel([gui, reactive, aftermath] {
      // The panel may be hidden after the next Init has cleared the group. Without this check the
      // hint's timer would then join the new battle's group and show there.
      if (aftermath.IsDisposed()) return;
      AfterBattleDisposable.Add(reactive->After(DefeatHintDelay, [gui, aftermath] {
        if (!aftermath.IsDisposed()) gui->ShowDefeatHintPanel(DefeatHintSeconds);
      }));
    });
  }
  PlaySound(false);
  const int32_t reward = AdvertisingReward();
  // Kept outside _battleDelays, which EndBattle clears just below. Unlike after a win, the offer
  // does not depend on the wave or the number of wins.
  ScheduleAfterBattle(AdvertisingDelayLose, [gui, reward] {
    if (gui != nullptr) gui->ShowAdvertisingOffer(reward);
  });
  EndBattle(BattleEndType::Lose);
}

void BattleEndSystem::Cancel() {
  PlaySound(false);
  EndBattle(BattleEndType::Cancel);
}

void BattleEndSystem::EndBattle(BattleEndType endType) {
  // Set before anything else happens, so a call that leads back here during the close returns at
  // once.
  if (_ended) return;
  _ended = true;
  _readyToEnd = false;
  // If the close comes from outside while a win is waiting, this drops its victory panel and its
  // own later close.
  _battleDelays.Clear();

  // Read before the switch, which keeps this battle's earnings as the best when they are.
  _game.LastBattle = Result(endType);

  _game.ChangeGameMode(GameActiveMode::PrepareBattle);
  _world.Get<NeedSave>(_world.NewEntity());
  // Entities are only marked here, not deleted; the filter passes over those already marked.
  for (Entity e : _battleOnly)
    _world.Get<IsDestroyEntityRequest>(e);
  if (SceneObject* effects = _game.SceneData.BattleEffectsContainer) {
    // A copy of the list, so destroying children cannot disturb the loop, and each child stays
    // alive until its turn is over.
    const std::vector<std::shared_ptr<SceneObject>> children = effects->Children();
    for (const auto& child : children)
      child->Destroy();
  }

  const float duration = _game.BattleDuration;
  const float total = PlayerDamage(_game.DamageBySource);
  const Wave* wave = CurrentWave();
  const Entity singleton = _singletons.First();
  const auto* profile = _world.IsAlive(singleton) ? _world.TryGet<Profile>(singleton) : nullptr;
  IAnalytics& analytics = _game.Platform().Analytics;
  analytics.OnProgress(wave != nullptr ? wave->Value : 0, endType,
                       profile != nullptr ? profile->PlayTimeMinutes() : 0, duration,
                       duration > 0.0f ? total / duration : 0.0f);
  analytics.FlushResources();
  Log::Debug().info("{}", FormatStatistics(_game.DamageBySource, duration));
  if (IGui* gui = _game.SceneData.Gui) gui->ShowBattleResult(*_game.LastBattle);
}

BattleResult BattleEndSystem::Result(BattleEndType endType) {
  BattleResult result;
  const Wave* wave = CurrentWave();
  const bool advanced = endType == BattleEndType::Win && !_game.GameContext.IsReplay;
  // A first win on wave 5 has already raised the value to 6, so one is taken off to report 5.
  // Losses, cancels and replays report the value as it stands.
  result.Wave = wave != nullptr ? wave->Value - (advanced ? 1 : 0) : 0;
  result.Result = endType;
  result.IsReplay = _game.GameContext.IsReplay;
  result.Duration = _game.BattleDuration;
  // Each listed resource gets an entry, with 0 when none was gained, so readers need not test for
  // a missing one.
  for (const char* id : BattlePaidResources) {
    const auto gained = _resources.GainedDuringBattle.find(id);
    result.Paid[id] = gained != _resources.GainedDuringBattle.end() ? gained->second : 0;
  }
  const Entity singleton = _singletons.First();
  const auto* best =
      _world.IsAlive(singleton) ? _world.TryGet<MaxWaveSoftEarned>(singleton) : nullptr;
  // No best is kept before the first battle that earned something: any earnings beat it.
  result.BestEarnings = _resources.EarnedSoftDuringBattle > (best != nullptr ? best->Value : 0);
  const float total = PlayerDamage(_game.DamageBySource);
  // Shares are fractions of the player's total, not percentages: damage of 30 and 10 gives 0.75
  // and 0.25. The enemies' damage and the life drain are in neither the list nor the total.
  for (const auto& [source, damage] : _game.DamageBySource) {
    if (!IsPlayerSource(source)) continue;
    result.Damage[source] = FighterDamage{damage, total > 0.0f ? damage / total : 0.0f};
  }
  result.Kills = _game.KillsDuringBattle;
  return result;
}

Wave* BattleEndSystem::CurrentWave() {
  // With no such entity the alive check fails and the result is null, which callers treat as wave
  // 0.
  const Entity singleton = _singletons.First();
  return _world.IsAlive(singleton) ? &_world.Get<Wave>(singleton) : nullptr;
}

int32_t BattleEndSystem::AdvertisingReward() const {
  const int64_t earned = std::max<int64_t>(_resources.EarnedSoftDuringBattle, 0);
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Four times the soft currency earned, compared before multiplying so the result fits 32 bits.
  // Up to 536870911 is multiplied; anything above gives the 32-bit maximum. Negative earnings
  // count as 0.
  return static_cast<int32_t>(earned > kMax / 4 ? kMax : earned * 4);
}

void BattleEndSystem::ScheduleAfterBattle(float seconds, std::function<void()> action) {
  AfterBattleDisposable.Add(_game.Platform().Reactive.After(seconds, std::move(action)));
}

void BattleEndSystem::PlaySound(bool won) {
  if (ISoundController* sound = _game.SceneData.Sound) {
    sound->Play(won ? Sound::BattleWon : Sound::BattleLost);
  }
}

float BattleEndSystem::PlayerDamage(const std::map<std::string, float>& damageBySource) {
  float total = 0.0f;
  for (const auto& [source, damage] : damageBySource) {
    if (IsPlayerSource(source)) total += damage;
  }
  return total;
}

std::string BattleEndSystem::FormatStatistics(const std::map<std::string, float>& damageBySource,
                                              float duration) {
  const float total = PlayerDamage(damageBySource);
  const auto rate = [duration](float damage) { return duration > 0.0f ? damage / duration : 0.0f; };
  std::string text =
      fmt::format("Battle duration: {}\t DPS: {}\tTotal Damage: {}", duration, rate(total), total);

  // The map is ordered by name, so the entries are copied out to be sorted by damage. The stable
  // sort leaves sources with equal damage in name order.
  std::vector<std::pair<std::string, float>> sources;
  for (const auto& [source, damage] : damageBySource) {
    if (IsPlayerSource(source)) sources.emplace_back(source, damage);
  }
  std::stable_sort(sources.begin(), sources.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [source, damage] : sources) {
    // Here the share is a percentage: 30 of 40 gives 75.0.
    const float share = total != 0.0f ? damage * 100.0f / total : 0.0f;
    // Names are cut to ten characters to match the column's width; a longer one would push the
    // figures out of line.
    text += fmt::format("\n{:<10}:\t{:<5}\t{:<5}\t{:<5}%", FirstCharacters(source, 10),
                        TruncateToInt32(damage), Fixed1(rate(damage)), Fixed1(share));
  }
  return text;
}

}  // namespace bulwark
