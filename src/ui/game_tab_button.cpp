// Tab selection: the callback, the selection image and the icons' dimming.
#include "ui/game_tab_button.h"

#include "platform/ui/image.h"

namespace bulwark {

// Runs a tab's callback and sets its look, leaving the other tabs of the row to the caller. An
// empty callback becomes one that does nothing, because SetSelected calls it unchecked.
void GameTabButton::Initialize(std::function<void()> onSelect, const std::string& sprite) {
  _onSelect = onSelect ? std::move(onSelect) : std::function<void()>([] {});
  if (!Icons.empty() && Icons.front() != nullptr) Icons.front()->SpriteId = sprite;
}

void GameTabButton::SetSelected(bool selected) {
  _isSelected = selected;
  // The callback already sees the new IsSelected, but still the old image and icon colours.
  if (selected) _onSelect();
  if (SelectedImage != nullptr) {
    const TabLook& look = selected ? Selected : Unselected;
    SelectedImage->SpriteId = look.Sprite;
    SelectedImage->Color = look.Color;
  }
  const glm::vec4 iconColor(1.0f, 1.0f, 1.0f, selected ? 1.0f : UnselectedIconAlpha);
  for (Image* icon : Icons) {
    if (icon != nullptr) icon->Color = iconColor;
  }
}

}  // namespace bulwark
