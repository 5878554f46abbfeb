// Text field editing and its display.
#include "platform/ui/input_field.h"

#include "platform/ui/label.h"
#include "platform/ui/utf8.h"

namespace bulwark {
namespace {

// Holds a text field's value and mirrors it into a label and a placeholder. Text set from code or
// typed passes through Limited before it is stored, then Show refreshes the display. Typing needs
// Focus first, which a click gives, and EndEdit or disabling takes it away. Clones remap their
// weak references so they drive their own label and placeholder.
std::weak_ptr<SceneObject> Remap(const std::weak_ptr<SceneObject>& ref, const CloneMap& map) {
  std::shared_ptr<SceneObject> original = ref.lock();
  if (original == nullptr) return {};
  SceneObject* copy = map.MapObject(original.get());
  return copy != nullptr ? copy->weak_from_this() : std::weak_ptr<SceneObject>();
}

}  // namespace

// Cleans before cutting, so the limit counts only characters that are kept. Zero or a negative
// limit means unlimited.
std::string InputField::Limited(std::string_view text) const {
  std::string clean = SanitizeUtf8Line(text);
  if (CharacterLimit > 0) clean = Utf8Prefix(clean, static_cast<size_t>(CharacterLimit));
  return clean;
}

void InputField::SetTextObject(const std::shared_ptr<SceneObject>& object) {
  _textObject = object;
  Show();
}

void InputField::SetPlaceholder(const std::shared_ptr<SceneObject>& object) {
  _placeholder = object;
  Show();
}

void InputField::SetText(std::string_view text) {
  std::string next = Limited(text);
  // Compared after limiting: with a limit of 5, adding "f" to "abcde" gives "abcde" again, so no
  // event fires and AppendText returns false.
  if (next == _text) return;
  _text = std::move(next);
  Show();
  OnValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  _text = Limited(text);
  Show();
}

bool InputField::Focus() {
  if (!IsInteractable()) return false;
  _focused = true;
  return true;
}

void InputField::EndEdit() {
  if (!_focused) return;
  // Cleared before the event, so a listener that calls EndEdit again returns at once.
  _focused = false;
  OnEndEdit.Invoke(_text);
}

bool InputField::AppendText(std::string_view utf8) {
  if (!_focused || !IsInteractable()) return false;
  const size_t before = _text.size();
  SetText(_text + std::string(utf8));
  return _text.size() != before;
}

bool InputField::Backspace() {
  if (!_focused || !IsInteractable() || _text.empty()) return false;
  // Shortened on a copy: changing _text itself would make SetText see no difference and skip the
  // display and the event.
  std::string shorter = _text;
  Utf8PopBack(shorter);
  SetText(shorter);
  return true;
}

void InputField::OnPointerClick(GuiPointerEventData&) {
  Focus();
}

void InputField::OnEnable() {
  Show();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // A field torn down with its screen drops the edit silently: whoever
  // listens may already be gone.
  const SceneObject* object = Object();
  if (object != nullptr && object->IsDestroyed()) {
    _focused = false;
  } else {
    EndEdit();
  }
}

void InputField::OnCloned(const CloneMap& map) {
  _textObject = Remap(_textObject, map);
  _placeholder = Remap(_placeholder, map);
}

// An explicit text object wins; otherwise the first child label outside the placeholder is used.
void InputField::Show() {
  Label* label = nullptr;
  std::shared_ptr<SceneObject> placeholder = _placeholder.lock();
  if (std::shared_ptr<SceneObject> target = _textObject.lock()) {
    label = target->GetBehaviour<Label>();
  } else if (SceneObject* object = Object()) {
    // The placeholder's own caption is not the field's text.
    for (Label* candidate : object->GetBehavioursInChildren<Label>(true)) {
      if (placeholder == nullptr || !candidate->Object()->IsChildOf(*placeholder)) {
        label = candidate;
        break;
      }
    }
  }
  if (label != nullptr) {
    // Typed markup must appear as plain characters.
    label->RichText = false;
    label->Value = _text;
  }
  if (placeholder != nullptr) {
    if (!placeholder->IsDestroyed() && placeholder->ActiveSelf() != _text.empty()) {
      placeholder->SetActive(_text.empty());
    }
  }
}

}  // namespace bulwark
