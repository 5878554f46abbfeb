// The damage number's rise and fade.
#include "ui/damage_number.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/canvas_target.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

constexpr glm::vec4 kHitColor{1.0f, 0.97f, 0.90f, 1.0f};
constexpr glm::vec4 kCriticalColor{1.0f, 0.78f, 0.18f, 1.0f};
constexpr glm::vec4 kHurtColor{1.0f, 0.45f, 0.40f, 1.0f};

// Hit leaves the switch for the final return, which also serves as the colour for a value outside
// the enum.
glm::vec4 ColorOf(DamageLook look) {
  switch (look) {
    case DamageLook::Critical:
      return kCriticalColor;
    case DamageLook::PlayerHurt:
      return kHurtColor;
    case DamageLook::Hit:
      break;
  }
  return kHitColor;
}

}  // namespace

// A clone starts with the template's pointers. Each is exchanged for the clone's own part, or
// every number would write to the template. Tweens and Pool are shared services and stay as they
// are.
void DamageNumber::OnCloned(const CloneMap& map) {
  CanvasGroup = map.Map(CanvasGroup);
  Plate = map.MapObject(Plate);
  Value = map.Map(Value);
  Mark = map.MapObject(Mark);
  Target = map.Map(Target);
}

bool DamageNumber::IsShown() const {
  const SceneObject* object = Object();
  return object != nullptr && !object->IsDestroyed() && object->ActiveSelf();
}

// A critical blow always gets its own number. With the default rise of 34, a plain one is taken in
// until the plate is 13.6 units above its starting spread.
bool DamageNumber::Takes(const SceneObject& unit, DamageLook look) const {
  if (look == DamageLook::Critical || look != _look || !IsShown()) return false;
  // A unit that is gone locks to null and so matches nobody.
  if (_unit.lock().get() != &unit) return false;
  // Early in the rise: with no tweens to rise it never is.
  return Plate != nullptr && Plate->Layout && Tweens != nullptr &&
         Plate->Layout->AnchoredPosition.y - _spread.y < RiseHeight * 0.4f;
}

// The running tweens are left alone: 12 and then 5 reads 17 at the same point of the rise.
void DamageNumber::Add(int64_t amount) {
  _amount += amount;
  ShowAmount();
}

void DamageNumber::ShowAmount() {
  const bool critical = _look == DamageLook::Critical;
  if (Value != nullptr) Value->Value = Strings::Amount(_amount);
  if (Plate != nullptr && Value != nullptr) {
    // The pill hugs the text; a critical one leaves room for the burst on its left.
    const float markRoom = critical && Mark != nullptr && Mark->Layout ? Mark->Layout->Size.x : 0.0f;
    // A plain number's pill is 32 high and a critical one's 42. The font size must be set before
    // this runs, as Initialize does.
    const float height = Value->FontSize + 10.0f;
    if (Plate->Layout) Plate->Layout->Size.y = height;
    FitWidthToText(*Plate, *Value, height, 14.0f + markRoom);
    if (SceneObject* text = Value->Object(); text != nullptr && text->Layout) {
      // For a mark 20 wide the text shifts right by 10 and narrows by 20, which keeps the room
      // free on one side only.
      text->Layout->AnchoredPosition.x = markRoom * 0.5f;
      text->Layout->Size = glm::vec2(-markRoom, 0.0f);
    }
  }
}

void DamageNumber::Initialize(const SceneObject& unit, glm::vec3 at, glm::vec3 offset,
                              glm::vec2 spread, int64_t amount, DamageLook look) {
  _look = look;
  _amount = amount;
  // The unit must be owned by a shared pointer for this to work. The reference is weak, so a
  // number does not keep a fallen unit alive.
  _unit = std::const_pointer_cast<SceneObject>(unit.shared_from_this());
  _spread = spread;
  const bool critical = look == DamageLook::Critical;
  if (Value != nullptr) {
    Value->Color = ColorOf(look);
    Value->FontSize = critical ? CriticalFontSize : HitFontSize;
    // With the minimum equal to the size, the text is not left any room to shrink.
    Value->MinFontSize = Value->FontSize;
  }
  if (Mark != nullptr) Mark->SetActive(critical);
  ShowAmount();
  if (Target != nullptr) Target->SetTarget(at, offset);
  SceneObject* plate = Plate;
  if (Tweens == nullptr || CanvasGroup == nullptr || plate == nullptr || !plate->Layout) {
    if (CanvasGroup != nullptr) CanvasGroup->Alpha = 1.0f;
    if (plate != nullptr && plate->Layout) plate->Layout->AnchoredPosition = spread + glm::vec2(0.0f, RiseHeight);
    return;
  }
  // Tweens of an earlier showing must end before the values are reset; an old fade could otherwise
  // finish and release the number early.
  Tweens->KillAll(CanvasGroup);
  Tweens->KillAll(plate);
  CanvasGroup->Alpha = 0.0f;
  plate->Layout->AnchoredPosition = spread;
  TweenAlpha(*Tweens, *CanvasGroup, 1.0f, FadeInDuration).SetEase(Ease::OutSine);
  // A critical number climbs higher, so it clears the plain ones around it.
  const float rise = critical ? RiseHeight * 1.4f : RiseHeight;
  std::weak_ptr<SceneBehaviour> weak = weak_from_this();
  TweenAnchoredPosition(*Tweens, *plate, spread + glm::vec2(0.0f, rise), RiseDuration)
      .SetEase(Ease::OutCubic);
  // By default the fade starts at 0.44 seconds and ends at 0.66, shortly after the rise ends at
  // 0.55. The delay is held at 0 for a fade more than twice as long as the rise.
  TweenAlpha(*Tweens, *CanvasGroup, 0.0f, FadeOutDuration)
      .SetDelay(std::max(0.0f, RiseDuration - FadeOutDuration * 0.5f))
      .SetEase(Ease::InSine)
      .OnComplete([weak] {
        if (auto self = std::static_pointer_cast<DamageNumber>(weak.lock())) self->Release();
      });
}

void DamageNumber::Release() {
  if (SceneObject* object = Object()) ReleaseToPoolOrHide(Pool, *object, *this);
}

// A number given back in mid-flight must not go on moving or release itself again. Forgetting the
// unit keeps Takes from matching a number that waits in the pool.
void DamageNumber::OnPoolRecycled() {
  if (Tweens != nullptr) {
    Tweens->KillAll(CanvasGroup);
    Tweens->KillAll(Plate);
  }
  if (Target != nullptr) Target->ClearTarget();
  _unit.reset();
}

}  // namespace bulwark
