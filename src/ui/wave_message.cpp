// The wave banner's text.
#include "ui/wave_message.h"

#include <string>

#include "ui/strings.h"

namespace bulwark {

void WaveMessage::Show(int32_t waveNumber) {
  TextMessage::Show(Strings::GetDefault("wave") + " " + std::to_string(waveNumber), ShowTime);
}

}  // namespace bulwark
