// A one-line text field: a click focuses it, typed text goes in up to the
// character limit, and leaving it reports the text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"
#include "platform/ui/gui_event.h"
#include "platform/ui/selectable.h"

namespace bulwark {

class InputField : public ClonableBehaviour<InputField, Selectable> {
 public:
  // At most this many characters (code points); 0 or less means no limit.
  int CharacterLimit = 0;
  GuiEvent<const std::string&> OnValueChanged;
  // When editing ends: submitted, focus taken away by a press elsewhere, or
  // the field hidden (not when it is destroyed).
  GuiEvent<const std::string&> OnEndEdit;
  // The object whose label shows the text (its rich text is switched off so
  // typed tags show as typed); when unset, the first label below the field
  // that is not inside the placeholder.
  void SetTextObject(const std::shared_ptr<SceneObject>& object);
  // Shown while the text is empty, when set.
  void SetPlaceholder(const std::shared_ptr<SceneObject>& object);
  SceneObject* Placeholder() const { return _placeholder.lock().get(); }

  const std::string& Text() const { return _text; }
  // Drops control characters and broken UTF-8, cuts to the limit.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  bool IsFocused() const { return _focused; }
  // Refused (false) when not interactable.
  bool Focus();
  // Reports OnEndEdit; nothing when not focused.
  void EndEdit();

  // Typing while focused; false when ignored (not focused, or full).
  bool AppendText(std::string_view utf8);
  bool Backspace();
  void Submit() { EndEdit(); }

  void OnPointerClick(GuiPointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCloned(const CloneMap& map) override;

 private:
  std::string Limited(std::string_view text) const;
  void Show();

  std::weak_ptr<SceneObject> _textObject;
  std::weak_ptr<SceneObject> _placeholder;
  std::string _text;
  bool _focused = false;
};

}  // namespace bulwark
