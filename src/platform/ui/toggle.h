// An on/off switch: a click flips it and tells the listeners.
#pragma once

#include <memory>

#include "platform/scene/scene_object.h"
#include "platform/ui/gui_event.h"
#include "platform/ui/selectable.h"

namespace bulwark {

class Toggle : public ClonableBehaviour<Toggle, Selectable> {
 public:
  GuiEvent<bool> OnValueChanged;

  // An object shown while on and hidden while off (a tick mark); it follows
  // the state from the moment it is set.
  void SetCheckmark(const std::shared_ptr<SceneObject>& mark);
  SceneObject* Checkmark() const { return _checkmark.lock().get(); }

  bool IsOn() const { return _isOn; }
  // Listeners hear only real changes.
  void SetIsOn(bool isOn);
  // For settings restored from preferences, which must not echo back.
  void SetIsOnWithoutNotify(bool isOn);

  void OnPointerClick(GuiPointerEventData& data) override;
  void OnEnable() override;
  void OnCloned(const CloneMap& map) override;

 private:
  void ShowCheckmark();

  std::weak_ptr<SceneObject> _checkmark;
  bool _isOn = false;
};

}  // namespace bulwark
