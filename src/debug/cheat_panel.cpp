// Cheat grants, the wave jump and the hand-off to the automatic upgrader.
#include "debug/cheat_panel.h"

#include <charconv>

#include "battle/wave_description.h"
#include "debug/auto_upgrader.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// Turns panel input into resource grants and wave jumps. The typed text is parsed to a number,
// with 0 standing for unreadable input, and GoToWave refuses anything below 1, so bad text ends
// there. A valid jump adds up the rewards of the waves passed over, grants them, moves the
// singleton's Wave, hides the panel and may then start the upgrader, either at once or through
// NextFixedStep.
int32_t ParseWaveNumber(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12a" gives 0, and so does a number too large for int32.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

CheatPanel::CheatPanel(ResourceSystem& resources, World& world, Entity singleton,
                       const GameConfiguration& configuration)
    : _resources(resources), _world(world), _singleton(singleton), _configuration(configuration) {}

void CheatPanel::Show() {
  // Calling an empty std::function throws, so a panel with no view attached does nothing here.
  if (ShowView) ShowView(ShowTime);
}

void CheatPanel::Hide() {
  if (HideView) HideView();
}

void CheatPanel::AddSoft() {
  _resources.AddResource(ResourceIds::Soft, SoftGrant, Category, ItemId);
}

void CheatPanel::AddHard() {
  _resources.AddResource(ResourceIds::Hard, HardGrant, Category, ItemId);
}

void CheatPanel::AddAll() {
  AddSoft();
  AddHard();
  _resources.AddResource(ResourceIds::Bolts, BoltsGrant, Category, ItemId);
  _resources.AddResource(ResourceIds::TalentPoint, TalentPointGrant, Category, ItemId);
}

bool CheatPanel::GoToWave() {
  return GoToWave(ParseWaveNumber(WaveNumber));
}

bool CheatPanel::GoToWave(int32_t target) {
  // Waves count from 1; a jump to 0 or below would leave the campaign on a wave that does not
  // exist.
  if (target < 1) {
    Log::Engine().error("Cheat: no wave {} to go to", target);
    return false;
  }
  Wave* wave = _world.IsAlive(_singleton) ? _world.TryGet<Wave>(_singleton) : nullptr;
  if (wave == nullptr) {
    Log::Engine().error("Cheat: no current wave to jump from");
    return false;
  }
  int64_t experience = 0;
  int64_t reward = 0;
  const auto& waves = _configuration.Waves;
  // Going from wave 3 to 5 pays for waves 3 and 4, at indexes 2 and 3; the target itself is not
  // paid. A jump backwards or to the same wave skips the loop and grants nothing.
  for (int32_t w = wave->Value; w < target; ++w) {
    const int64_t index = static_cast<int64_t>(w) - 1;
    if (index < 0) continue;
    // Waves past the end of the configuration pay nothing, but the jump still lands on the target.
    if (index >= static_cast<int64_t>(waves.size())) break;
    const WaveDescription* description = waves[static_cast<size_t>(index)].get();
    if (description == nullptr) continue;
    experience += description->ExperienceTotal;
    reward += description->RewardTotal;
    // Each boss wave passed gives one bolt straight away, while the other rewards are summed and
    // granted once below.
    if (description->HasBoss()) _resources.AddResource(ResourceIds::Bolts, 1, Category, ItemId);
  }
  // The summed reward is paid out twice over; the saturating sum keeps the doubling from
  // overflowing.
  _resources.AddResource(ResourceIds::Soft, SaturatingAdd(reward, reward), Category, ItemId);
  _resources.AddResource(ResourceIds::Experience, experience, Category, ItemId);
  // Re-read: the additions may have moved the component storage.
  _world.Get<Wave>(_singleton).Value = target;
  Hide();
  if (UpgradeOnWave) {
    if (NextFixedStep) {
      // The callback keeps a pointer to the panel, which must therefore still exist when the next
      // fixed step runs it.
      NextFixedStep([this] { AutoUpgrade(); });
    } else {
      AutoUpgrade();
    }
  }
  return true;
}

void CheatPanel::AutoUpgrade() {
  if (Upgrader == nullptr) {
    Log::Engine().warn("Cheat: the automatic upgrader is not available");
    return;
  }
  Upgrader->AutoUpgrade();
}

void RegisterDebugBehaviours(BehaviourRegistry& registry) {
  registry.Register<DebugObject>("DebugObject");
}

void DebugObject::Update() {
  // Skips the call when there is no object or it is already inactive, so repeated frames do no
  // work.
  if (SceneObject* object = Object(); object != nullptr && object->ActiveSelf()) {
    object->SetActive(false);
  }
}

}  // namespace bulwark
