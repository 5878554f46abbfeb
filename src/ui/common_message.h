// The general notice and the short battle notice: one line of text for a caller's duration.
#pragma once

#include <string>

#include "ui/message_base.h"

namespace bulwark {

class CommonMessage : public TextMessage {
 public:
  static constexpr float ShowTime = 3.0f;

  // Shown again while visible, it restarts with the new text and duration.
  void Show(const std::string& message, float showTime = ShowTime) {
    TextMessage::Show(message, showTime);
  }
};

}  // namespace bulwark
