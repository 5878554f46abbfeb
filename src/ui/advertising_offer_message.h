// The post-battle advert offer on screen: the Soft it pays, a close and a watch button. What
// the buttons do is the offer's own (services/advertising_message.h); this shows it.
#pragma once

#include "ui/message_base.h"

namespace bulwark {

class AdvertisingMessage;
class GameButton;
class Label;

class AdvertisingOfferMessage : public MessageBase {
 public:
  Label* RewardText = nullptr;
  GameButton* CloseButton = nullptr;
  GameButton* WatchButton = nullptr;

  // Shows and hides for `offer`, which must stay until Detach (or this message's end).
  void Attach(AdvertisingMessage& offer);
  void Detach();
  AdvertisingMessage* Offer() const { return _offer; }

 private:
  void ShowOffer(float seconds);

  AdvertisingMessage* _offer = nullptr;
};

}  // namespace bulwark
