// A game button that is one of a row of tabs: selecting it runs its callback and lights it up,
// the others stay dimmed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "ui/game_button.h"

namespace bulwark {

class Image;

// How a tab's selection image looks: a sprite where the renderer has one, else its colour.
struct TabLook {
  std::string Sprite;
  glm::vec4 Color{1.0f};
};

class GameTabButton : public ClonableBehaviour<GameTabButton, GameButton> {
 public:
  // An unselected tab's icons are white at this alpha.
  static constexpr float UnselectedIconAlpha = 0.6f;

  std::vector<Image*> Icons;
  Image* SelectedImage = nullptr;
  TabLook Selected{"", glm::vec4(1.0f)};
  TabLook Unselected{"", glm::vec4(1.0f, 1.0f, 1.0f, 0.6f)};

  // Stores the callback and puts `sprite` on the first icon (when there are icons).
  void Initialize(std::function<void()> onSelect, const std::string& sprite);
  // Selecting runs the callback (every time, also when already selected).
  void SetSelected(bool selected);
  bool IsSelected() const { return _isSelected; }

 private:
  bool _isSelected = false;
  std::function<void()> _onSelect = [] {};
};

}  // namespace bulwark
