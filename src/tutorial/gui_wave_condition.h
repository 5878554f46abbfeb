// A GUI element that stays hidden until the player has passed a given wave.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/scene/scene_behaviour.h"
#include "ui/ports/gui_condition.h"

namespace bulwark {

class GuiWaveCondition final : public SceneBehaviour, public IGuiCondition {
 public:
  using ListenerHook = std::function<void(IGuiCondition*)>;

  int32_t WaveRequired = 1;

  // The wave source and the GUI's listener list (Gui::AddConditionListener and
  // RemoveConditionListener); given before the element is first enabled.
  void Bind(std::function<int32_t()> currentWave, ListenerHook addListener,
            ListenerHook removeListener);

  // The first enabling decides: shown when the wave has been passed, else hidden and listening.
  void OnEnable() override;
  void OnDestroy() override;
  // Called by the GUI each frame while listening.
  void CheckState() override;

  std::shared_ptr<SceneBehaviour> Clone() const override;

 private:
  bool IsPassed() const;
  void StopListening();

  std::function<int32_t()> _currentWave;
  ListenerHook _addListener;
  ListenerHook _removeListener;
  bool _started = false;
  bool _listening = false;
};

}  // namespace bulwark
