// Hides a GUI element until its wave has been passed, then shows it for good.
#include "tutorial/gui_wave_condition.h"

#include <utility>

#include "platform/scene/scene_object.h"

namespace bulwark {

void GuiWaveCondition::Bind(std::function<int32_t()> currentWave, ListenerHook addListener,
                            ListenerHook removeListener) {
  _currentWave = std::move(currentWave);
  _addListener = std::move(addListener);
  _removeListener = std::move(removeListener);
}

void GuiWaveCondition::OnEnable() {
  // Showing the element enables it again; only the first enabling is the start.
  if (_started) return;
  _started = true;
  if (IsPassed()) return;
  if (SceneObject* object = Object()) object->SetActive(false);
  if (_addListener) {
    _addListener(this);
    _listening = true;
  }
}

void GuiWaveCondition::CheckState() {
  if (!IsPassed()) return;
  StopListening();
  if (SceneObject* object = Object()) object->SetActive(true);
}

void GuiWaveCondition::OnDestroy() {
  // The GUI must not call a destroyed element.
  StopListening();
}

void GuiWaveCondition::StopListening() {
  if (!_listening) return;
  _listening = false;
  if (_removeListener) _removeListener(this);
}

bool GuiWaveCondition::IsPassed() const {
  return _currentWave && WaveRequired < _currentWave();
}

std::shared_ptr<SceneBehaviour> GuiWaveCondition::Clone() const {
  // A copy starts unbound and unstarted: the hooks belong to the original's GUI.
  auto copy = std::make_shared<GuiWaveCondition>();
  copy->WaveRequired = WaveRequired;
  return copy;
}

}  // namespace bulwark
