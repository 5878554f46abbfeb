// The income label's flight.
#include "ui/income_gui.h"
#include "ui/strings.h"

#include <string>
#include <utility>

#include "economy/resource.h"
#include "frame/text_format.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/canvas_target.h"
#include "ui/gui_kit.h"

namespace bulwark {

// An id not listed here gets the plain text colour.
glm::vec4 ResourceColor(const std::string& resourceId) {
  if (resourceId == ResourceIds::Soft) return GuiPalette::Soft;
  if (resourceId == ResourceIds::Hard) return GuiPalette::Hard;
  if (resourceId == ResourceIds::Bolts) return GuiPalette::Bolts;
  if (resourceId == ResourceIds::Experience) return glm::vec4(0.72f, 0.55f, 1.0f, 1.0f);
  if (resourceId == ResourceIds::Mana) return glm::vec4(0.40f, 0.62f, 1.0f, 1.0f);
  return GuiPalette::Text;
}

// A copied label would still point at the parts of the label it was copied from. Mapping these
// four members turns them to the clone's own parts, without which a flight would move and fade the
// wrong label.
void IncomeGui::OnCloned(const CloneMap& map) {
  CanvasGroup = map.Map(CanvasGroup);
  ResourceImage = map.Map(ResourceImage);
  Value = map.Map(Value);
  Target = map.Map(Target);
}

// The fade-in and the rise start together, and the end of the rise starts the fade-out, whose end
// releases the label. With the default times that is 0.6 seconds of rise and 0.2 of fade-out, so
// the label is given back after about 0.8 seconds.
void IncomeGui::Initialize(std::weak_ptr<SceneObject> target, glm::vec3 offset,
                           const std::string& resourceId, int64_t value) {
  _resourceId = resourceId;
  const glm::vec4 color = ResourceColor(resourceId);
  if (ResourceImage != nullptr) {
    ResourceImage->SpriteId = "icon_" + resourceId;
    ResourceImage->Color = color;
  }
  SceneObject* text = Value != nullptr ? Value->Object() : nullptr;
  if (Value != nullptr) {
    Value->Value = WithPlusSign(Strings::Amount(value));
    Value->Color = color;
  }
  if (Target != nullptr) Target->SetTarget(std::move(target), offset);
  // Without a tween manager the label jumps to its full opacity and height. No callback is set up
  // on this path, so nothing here releases it.
  if (Tweens == nullptr) {
    if (CanvasGroup != nullptr) CanvasGroup->Alpha = TargetAlpha;
    if (text != nullptr && text->Layout) text->Layout->AnchoredPosition.y = TargetFlyPosition;
    return;
  }
  if (CanvasGroup != nullptr) {
    // The label may be reused, so tweens left on it are ended before the start values are set;
    // otherwise an old one could go on writing the same alpha.
    Tweens->KillAll(CanvasGroup);
    CanvasGroup->Alpha = 0.0f;
    TweenAlpha(*Tweens, *CanvasGroup, TargetAlpha, FadeDuration).SetEase(Ease::OutSine);
  }
  if (text == nullptr) return;
  Tweens->KillAll(text);
  if (text->Layout) text->Layout->AnchoredPosition = glm::vec2(0.0f);
  // The callbacks hold a weak reference, as the label may be destroyed before its tweens finish.
  // They then find nothing and do nothing, and the tweens do not keep the label alive.
  std::weak_ptr<SceneBehaviour> weak = weak_from_this();
  TweenAnchoredPosition(*Tweens, *text, glm::vec2(0.0f, TargetFlyPosition), FlyDuration)
      .SetEase(Ease::OutSine)
      .OnComplete([weak] {
        auto self = std::static_pointer_cast<IncomeGui>(weak.lock());
        if (self == nullptr) return;
        // With nothing to fade, the label is released at once instead of waiting for a fade that
        // cannot run.
        if (self->Tweens == nullptr || self->CanvasGroup == nullptr) {
          self->Release();
          return;
        }
        self->Tweens->KillAll(self->CanvasGroup);
        TweenAlpha(*self->Tweens, *self->CanvasGroup, 0.0f, self->FadeDuration)
            .SetEase(Ease::OutSine)
            .OnComplete([weak] {
              if (auto me = std::static_pointer_cast<IncomeGui>(weak.lock())) me->Release();
            });
      });
}

void IncomeGui::Release() {
  if (SceneObject* object = Object()) ReleaseToPoolOrHide(Pool, *object, *this);
}

// Ends the tweens on the same two objects the flight animates, so a label resting in the pool is
// not moved or released by an earlier flight, and drops the target it was following.
void IncomeGui::OnPoolRecycled() {
  if (Tweens != nullptr) {
    Tweens->KillAll(CanvasGroup);
    if (Value != nullptr) Tweens->KillAll(Value->Object());
  }
  if (Target != nullptr) Target->ClearTarget();
}

}  // namespace bulwark
