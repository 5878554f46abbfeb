// The game's button: asks the tutorial whether a press counts and plays the click sound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/gui_event.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class ITapGate;
class Label;

class GameButton : public ClonableBehaviour<GameButton, Button> {
 public:
  bool PlayClick = true;
  // Raised on a press the tutorial allows.
  GuiEvent<> OnPressed;
  // Null gate: every press counts. Null sound: silent.
  ITapGate* TapGate = nullptr;
  ISoundController* Sound = nullptr;

  // A press the tutorial does not allow ends without a click, and so without a sound.
  void OnPointerDown(GuiPointerEventData& data) override;
  void OnPointerClick(GuiPointerEventData& data) override;
};

// A button with its price beside it.
class ButtonWithPrice : public ClonableBehaviour<ButtonWithPrice> {
 public:
  Label* PriceText = nullptr;
  GameButton* Target = nullptr;

  // Replaces the button's click listeners by `onClick` and shows the price.
  void Initialize(int64_t price, std::function<void()> onClick);
  void UpdatePrice(int64_t price);
};

}  // namespace bulwark
