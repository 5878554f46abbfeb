// The boss bar's fades and fills.
#include "ui/boss_hp_view.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"

namespace bulwark {

// Shows, fills and hides the boss bar, with tweens when a manager is set and at once when there is
// none. UpdateValues is the usual way in: it shows a hidden bar, moves the fill when the fraction
// has changed and rewrites the number. Destroy leaves through a fade and Hide cuts it off; both
// clear _isShown, so the next update brings the bar back.
std::string FormatBossHealth(float health) {
  // Infinity and NaN would otherwise be printed as words.
  if (!std::isfinite(health)) return "0.0";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(health));
  return text;
}

void BossHpView::Initialize() {
  Hide();
}

void BossHpView::Show() {
  SceneObject* object = Object();
  if (object == nullptr) return;
  object->SetActive(true);
  _isShown = true;
  // No health fraction has this value, so the next update sets the fill even if the health is the
  // same as before.
  _fillTarget = -1.0f;
  if (CanvasGroup == nullptr) return;
  if (Tweens == nullptr) {
    CanvasGroup->Alpha = 1.0f;
    return;
  }
  // Also stops a fade-out begun by Destroy, which would otherwise end by deactivating the bar just
  // shown.
  Tweens->KillAll(CanvasGroup);
  TweenAlpha(*Tweens, *CanvasGroup, 1.0f, FadeSeconds).SetEase(Ease::OutSine);
}

void BossHpView::UpdateValues(float maxHealth, float currentHealth) {
  if (!_isShown) Show();
  const float fraction = HealthFraction(maxHealth, currentHealth);
  if (Progressbar != nullptr && fraction != _fillTarget) {
    _fillTarget = fraction;
    if (Tweens != nullptr) {
      Tweens->KillAll(Progressbar);
      TweenFill(*Tweens, *Progressbar, fraction, FillSeconds).SetEase(Ease::Linear);
    } else {
      Progressbar->SetFillAmount(fraction);
    }
    Progressbar->Color = Gradient.Evaluate(fraction);
  }
  if (HpValue != nullptr) HpValue->Value = FormatBossHealth(currentHealth);
}

void BossHpView::Destroy() {
  SceneObject* object = Object();
  if (object == nullptr) return;
  _isShown = false;
  if (Progressbar != nullptr) {
    if (Tweens != nullptr) Tweens->KillAll(Progressbar);
    Progressbar->SetFillAmount(0.0f);
  }
  if (Tweens == nullptr || CanvasGroup == nullptr) {
    object->SetActive(false);
    return;
  }
  Tweens->KillAll(CanvasGroup);
  // Held weakly, as the object may be gone before the 0.2 second fade ends.
  std::weak_ptr<SceneObject> weak = ObjectRef();
  TweenAlpha(*Tweens, *CanvasGroup, 0.0f, FadeSeconds).SetEase(Ease::OutSine).OnComplete([weak] {
    if (auto bar = weak.lock()) bar->SetActive(false);
  });
}

void BossHpView::Hide() {
  SceneObject* object = Object();
  if (Tweens != nullptr) {
    Tweens->KillAll(CanvasGroup);
    Tweens->KillAll(Progressbar);
  }
  _isShown = false;
  if (object != nullptr) object->SetActive(false);
}

}  // namespace bulwark
