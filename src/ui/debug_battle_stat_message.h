// A developer's view of a battle's statistics that stays up until it is closed.
#pragma once

#include <string>

#include "ui/message_base.h"

namespace bulwark {

class GameButton;

class DebugBattleStatMessage : public TextMessage {
 public:
  static constexpr float ShowTime = 600.0f;

  GameButton* CloseButton = nullptr;

  void Show(const std::string& text);
};

}  // namespace bulwark
