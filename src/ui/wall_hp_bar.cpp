// The wall's bar: its numbers, its fill and the flash of a hit.
#include "ui/wall_hp_bar.h"

#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/strings.h"

namespace bulwark {

void WallHpBar::OnResourceChanged(Resource resource) {
  if (Amount != nullptr) {
    Amount->Value = Strings::GetDefault("hp") + " " + Strings::Amount(resource.Amount) + "/" +
                    Strings::Amount(resource.Capacity >= 0 ? resource.Capacity : resource.Amount);
  }
  TweenProgress(Tweens, ProgressBar, CapacityFill(resource));
  // Only a fall is a hit: the battle's start fills the wall up, which is no reason to flash.
  if (_shown >= 0 && resource.Amount < _shown) PlayFlash();
  _shown = resource.Amount;
}

void WallHpBar::PlayFlash() {
  ++_flashes;
  if (Flash == nullptr) return;
  glm::vec4 lit = Flash->Color;
  lit.a = FlashAlpha;
  Flash->Color = lit;
  if (Tweens == nullptr) {
    Flash->Color.a = 0.0f;
    return;
  }
  Tweens->KillAll(Flash);
  glm::vec4 clear = lit;
  clear.a = 0.0f;
  TweenColor(*Tweens, *Flash, clear, FlashSeconds).SetEase(Ease::OutSine);
}

}  // namespace bulwark
