// The not-enough message's buttons.
#include "ui/not_enough_soft_message.h"

#include <memory>

#include "ui/game_button.h"

namespace bulwark {

void NotEnoughSoftMessage::Show() {
  // Listeners are replaced on every show, so a button never runs a stale handler twice.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  if (CloseButton != nullptr) {
    CloseButton->OnClick.RemoveAllListeners();
    CloseButton->OnClick.AddListener([this, self] {
      if (self.lock()) Hide();
    });
  }
  if (GoToShopButton != nullptr) {
    GoToShopButton->OnClick.RemoveAllListeners();
    GoToShopButton->OnClick.AddListener([this, self] {
      if (self.lock()) GoToShop();
    });
  }
  MessageBase::Show(ShowTime);
}

void NotEnoughSoftMessage::GoToShop() {
  Hide();
  if (OpenShop) OpenShop();
}

}  // namespace bulwark
