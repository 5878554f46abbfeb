// The unit health bar's fades and fills.
#include "ui/health_view.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/opacity_group.h"
#include "ui/canvas_target.h"

namespace bulwark {

// Drives one pooled health bar through its life: Initialize hides and refills it, the first
// UpdateValues shows it, Destroy fades it out and OnHide gives it back. The panel's alpha and the
// bar's fill are tweened separately, and the tweens on a target are killed before new ones start,
// so two never pull at the same value. Without a tween manager the same end values are set at
// once.
glm::vec4 HealthGradient::Evaluate(float fraction) const {
  const float t = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
  // Each half of the range is stretched to 0..1 for its own blend: 0.25 lies halfway from Low to
  // Middle, 0.75 halfway from Middle to High.
  if (t < 0.5f) return glm::mix(Low, Middle, t * 2.0f);
  return glm::mix(Middle, High, (t - 0.5f) * 2.0f);
}

float HealthFraction(float maxHealth, float currentHealth) {
  // The negated comparison also catches a NaN maximum, which a plain test for zero or less would
  // let through.
  if (!(maxHealth > 0.0f) || !std::isfinite(currentHealth)) return 0.0f;
  return std::clamp(currentHealth / maxHealth, 0.0f, 1.0f);
}

void HealthView::OnCloned(const CloneMap& map) {
  CanvasGroup = map.Map(CanvasGroup);
  Progressbar = map.Map(Progressbar);
  Target = map.Map(Target);
}

void HealthView::Initialize(Entity owner, std::weak_ptr<SceneObject> target, glm::vec3 offset) {
  _owner = owner;
  _isShown = false;
  if (Tweens != nullptr) {
    // A tween left from the bar's last unit would go on changing the values set below.
    Tweens->KillAll(CanvasGroup);
    Tweens->KillAll(Progressbar);
  }
  if (CanvasGroup != nullptr) CanvasGroup->Alpha = 0.0f;
  if (Progressbar != nullptr) {
    Progressbar->SetFillAmount(1.0f);
    Progressbar->Color = Gradient.Evaluate(1.0f);
  }
  if (Target != nullptr) Target->SetTarget(std::move(target), offset);
}

void HealthView::Show() {
  _isShown = true;
  if (CanvasGroup == nullptr) return;
  if (Tweens == nullptr) {
    CanvasGroup->Alpha = ShownAlpha;
    return;
  }
  Tweens->KillAll(CanvasGroup);
  TweenAlpha(*Tweens, *CanvasGroup, ShownAlpha, FadeSeconds).SetEase(Ease::OutSine);
}

void HealthView::UpdateValues(float maxHealth, float currentHealth) {
  if (!_isShown) Show();
  if (Progressbar == nullptr) return;
  const float fraction = HealthFraction(maxHealth, currentHealth);
  // The colour jumps to the new fraction at once, while the fill glides there.
  Progressbar->Color = Gradient.Evaluate(fraction);
  if (Tweens == nullptr) {
    Progressbar->SetFillAmount(fraction);
    return;
  }
  Tweens->KillAll(Progressbar);
  TweenFill(*Tweens, *Progressbar, fraction, FillSeconds).SetEase(Ease::Linear);
}

void HealthView::Destroy() {
  _isShown = false;
  if (Progressbar != nullptr) {
    if (Tweens != nullptr) Tweens->KillAll(Progressbar);
    Progressbar->SetFillAmount(0.0f);
  }
  if (Tweens == nullptr || CanvasGroup == nullptr) {
    OnHide();
    return;
  }
  Tweens->KillAll(CanvasGroup);
  // The fade holds only a weak reference, so a bar destroyed before it ends is not touched.
  std::weak_ptr<SceneBehaviour> weak = weak_from_this();
  TweenAlpha(*Tweens, *CanvasGroup, 0.0f, FadeSeconds).SetEase(Ease::OutSine).OnComplete([weak] {
    if (auto self = std::static_pointer_cast<HealthView>(weak.lock())) self->OnHide();
  });
}

void HealthView::OnHide() {
  if (SceneObject* object = Object()) ReleaseToPoolOrHide(Pool, *object, *this);
}

void HealthView::OnPoolRecycled() {
  if (Tweens != nullptr) {
    Tweens->KillAll(CanvasGroup);
    Tweens->KillAll(Progressbar);
  }
  if (Target != nullptr) Target->ClearTarget();
  _owner = Entity{};
  _isShown = false;
}

}  // namespace bulwark
