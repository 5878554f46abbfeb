// The advert offer's view: its text and the buttons handed to the offer on every show.
#include "ui/advertising_offer_message.h"

#include <memory>

#include "frame/text_format.h"
#include "platform/ui/label.h"
#include "services/advertising_message.h"
#include "ui/game_button.h"
#include "ui/strings.h"

namespace bulwark {

// The offer drives this view through the two callbacks set here, and taps travel back to it
// through the listeners ShowOffer adds. Detaching first cuts any earlier offer loose.
void AdvertisingOfferMessage::Attach(AdvertisingMessage& offer) {
  Detach();
  _offer = &offer;
  // The callbacks are stored in the offer and may outlast this message; once it is gone the lock
  // fails and they do nothing.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  offer.ShowView = [this, self](float seconds) {
    if (self.lock()) ShowOffer(seconds);
  };
  offer.HideView = [this, self] {
    if (self.lock()) Hide();
  };
  // Read once, so WatchButton has to be set before Attach.
  offer.WatchButton = WatchButton != nullptr ? WatchButton->Object() : nullptr;
}

void AdvertisingOfferMessage::Detach() {
  // Writes into the offer, which must therefore still exist.
  if (_offer != nullptr) {
    _offer->ShowView = nullptr;
    _offer->HideView = nullptr;
    _offer->WatchButton = nullptr;
  }
  _offer = nullptr;
  if (CloseButton != nullptr) CloseButton->OnClick.RemoveAllListeners();
  if (WatchButton != nullptr) WatchButton->OnClick.RemoveAllListeners();
}

void AdvertisingOfferMessage::ShowOffer(float seconds) {
  if (_offer == nullptr) return;
  if (RewardText != nullptr) RewardText->Value = WithPlusSign(Strings::Amount(_offer->Reward()));
  AdvertisingMessage* offer = _offer;
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  if (CloseButton != nullptr) {
    // Each show wires the buttons afresh; without clearing, a third show would make one tap call
    // Hide three times.
    CloseButton->OnClick.RemoveAllListeners();
    CloseButton->OnClick.AddListener([this, self, offer] {
      if (self.lock() && _offer == offer) offer->Hide();
    });
  }
  if (WatchButton != nullptr) {
    WatchButton->OnClick.RemoveAllListeners();
    WatchButton->OnClick.AddListener([this, self, offer] {
      // A listener left from a previous offer fails this comparison.
      if (self.lock() && _offer == offer) offer->Watch();
    });
  }
  MessageBase::Show(seconds);
}

}  // namespace bulwark
