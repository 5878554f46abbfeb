// The debug panel: resource grants, a jump to any wave with the skipped waves' rewards, and the
// automatic upgrader. Its gains carry the "Cheat" item, which analytics leaves out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "frame/behaviour_registry.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class AutoUpgrader;
struct GameConfiguration;
class ResourceSystem;

#ifdef NDEBUG
inline constexpr bool IsDebugBuild = false;
#else
inline constexpr bool IsDebugBuild = true;
#endif

// Whether the cheat button and panel exist: always in debug builds, else only when asked for on
// the command line.
constexpr bool CheatsEnabled(bool cheatsFlag) {
  return IsDebugBuild || cheatsFlag;
}

// The wave number typed into the panel; text that is not a whole number reads as 0.
int32_t ParseWaveNumber(std::string_view text);

class CheatPanel {
 public:
  static constexpr float ShowTime = 600.0f;
  static constexpr const char* Category = "Cheat";
  static constexpr const char* ItemId = "Cheat";
  static constexpr int64_t SoftGrant = 999999;
  static constexpr int64_t HardGrant = 9999;
  static constexpr int64_t BoltsGrant = 9999;
  static constexpr int64_t TalentPointGrant = 99;

  // The screen's side: show the panel for `seconds`, hide it.
  std::function<void(float seconds)> ShowView;
  std::function<void()> HideView;
  // The automatic upgrader the upgrade button starts; null: the button only logs.
  AutoUpgrader* Upgrader = nullptr;
  // Runs a callback at the start of the next fixed step; empty: at once.
  std::function<void(std::function<void()>)> NextFixedStep;
  // The toggle "upgrade after the jump".
  bool UpgradeOnWave = false;
  // The wave field's text.
  std::string WaveNumber;

  // Everything outlives the panel; the current wave is the singleton's Wave.
  CheatPanel(ResourceSystem& resources, World& world, Entity singleton,
             const GameConfiguration& configuration);

  void Show();
  void Hide();
  void AddSoft();
  void AddHard();
  void AddAll();
  // Jumps to the wave in WaveNumber. Returns false, changing nothing, for a target below 1 (no
  // such wave) or without a singleton.
  bool GoToWave();
  bool GoToWave(int32_t target);
  void AutoUpgrade();

 private:
  ResourceSystem& _resources;
  World& _world;
  Entity _singleton;
  const GameConfiguration& _configuration;
};

// Keeps debug-only scene objects out of sight: deactivates its object whenever it is enabled
// and on every frame.
class DebugObject : public ClonableBehaviour<DebugObject> {
 public:
  void OnEnable() override { Update(); }
  void Update();
};

// "DebugObject" (no fields), for scene and view files.
void RegisterDebugBehaviours(BehaviourRegistry& registry);

}  // namespace bulwark
