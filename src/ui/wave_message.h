// The banner that names the level when a battle's waves start.
#pragma once

#include <cstdint>

#include "ui/message_base.h"

namespace bulwark {

class WaveMessage : public TextMessage {
 public:
  static constexpr float ShowTime = 1.4f;

  // "Wave 12" for ShowTime seconds.
  void Show(int32_t waveNumber);
};

}  // namespace bulwark
