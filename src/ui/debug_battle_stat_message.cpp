// The battle statistics message and its close button.
#include "ui/debug_battle_stat_message.h"

#include <memory>

#include "ui/game_button.h"

namespace bulwark {

void DebugBattleStatMessage::Show(const std::string& text) {
  if (CloseButton != nullptr) {
    std::weak_ptr<SceneBehaviour> self = weak_from_this();
    CloseButton->OnClick.RemoveAllListeners();
    CloseButton->OnClick.AddListener([this, self] {
      if (self.lock()) Hide();
    });
  }
  TextMessage::Show(text, ShowTime);
}

}  // namespace bulwark
