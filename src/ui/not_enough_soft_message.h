// The message that a purchase is short of coins or gems, with a way straight to the shop.
#pragma once

#include <functional>

#include "ui/message_base.h"

namespace bulwark {

class GameButton;

class NotEnoughSoftMessage : public TextMessage {
 public:
  static constexpr float ShowTime = 15.0f;

  GameButton* CloseButton = nullptr;
  GameButton* GoToShopButton = nullptr;
  // Opens the shop (on top of whatever window is open); empty: the button only hides.
  std::function<void()> OpenShop;

  // Shows the message (its text is fixed when it is built) for ShowTime seconds and takes over
  // both buttons: close hides, go-to-shop hides and then opens the shop.
  void Show();
  void GoToShop();
};

}  // namespace bulwark
