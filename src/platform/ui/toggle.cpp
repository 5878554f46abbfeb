// Toggle state and its tick mark.
#include "platform/ui/toggle.h"

namespace bulwark {

void Toggle::SetIsOn(bool isOn) {
  if (isOn == _isOn) return;
  SetIsOnWithoutNotify(isOn);
  OnValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool isOn) {
  _isOn = isOn;
  ShowCheckmark();
}

void Toggle::SetCheckmark(const std::shared_ptr<SceneObject>& mark) {
  _checkmark = mark;
  ShowCheckmark();
}

void Toggle::OnPointerClick(GuiPointerEventData&) {
  if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
  ShowCheckmark();
}

void Toggle::OnCloned(const CloneMap& map) {
  std::shared_ptr<SceneObject> mark = _checkmark.lock();
  if (mark == nullptr) return;
  SceneObject* copy = map.MapObject(mark.get());
  // A tick mark outside the copied tree would be shared with the template.
  _checkmark = copy != nullptr ? copy->weak_from_this() : std::weak_ptr<SceneObject>();
}

void Toggle::ShowCheckmark() {
  std::shared_ptr<SceneObject> mark = _checkmark.lock();
  if (mark != nullptr && !mark->IsDestroyed() && mark->ActiveSelf() != _isOn) {
    mark->SetActive(_isOn);
  }
}

}  // namespace bulwark
