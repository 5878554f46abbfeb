// The restore bubble's looks and fades.
#include "ui/restore_bubble_look.h"

#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "economy/resource.h"
#include "town/restore_bubble_gui.h"
#include "ui/drop_profit.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

// A copied look starts out with pointers into the template. Each is swapped here for its
// counterpart in the copy, since otherwise fading one bubble would change the template's parts. A
// pointer to a further part has to be mapped here too.
void RestoreBubbleLook::OnCloned(const CloneMap& map) {
  Canvas = map.Map(Canvas);
  ResourceImage = map.Map(ResourceImage);
  AmountText = map.Map(AmountText);
}

std::shared_ptr<SceneObject> RestoreBubbleLook::BuildTemplate() {
  std::shared_ptr<SceneObject> bubble = SceneObject::Create(RestoreBubbleGui::kObjectName);
  bubble->Layout = Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(Width, Height));
  bubble->SetTransient(true);
  // The bubble's own press handling takes the taps: its parts let the pointer through.
  Fill(*bubble, GuiPalette::Panel, false, 18.0f);
  RestoreBubbleLook& look = bubble->AddBehaviour<RestoreBubbleLook>();
  look.Canvas = &bubble->AddBehaviour<OpacityGroup>();
  // Starts fully transparent so that a bubble taken into use shows nothing until FadeIn raises it.
  look.Canvas->Alpha = 0.0f;

  std::shared_ptr<SceneObject> icon = Element(
      *bubble, "RestoreBubbleIcon", Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(26, 0), glm::vec2(34, 34)));
  // A coin of the resource's colour and symbol, as on the counters; its sprite is the
  // resource's icon.
  look.ResourceImage = &Fill(*icon, GuiPalette::Hard, false, 0.0f);
  look.ResourceImage->Shape = ImageShape::Circle;
  MakeLabel(*icon, "RestoreBubbleIconGlyph", ResourceGlyph(ResourceIds::Hard), 20.0f, Stretched(),
            true)
      .Color = glm::vec4(0.10f, 0.10f, 0.16f, 0.85f);
  // The price is left empty because FadeIn writes it, along with the icon's sprite, each time a
  // bubble is shown.
  look.AmountText = &MakeLabel(*bubble, "RestoreBubblePrice", "",
                               30.0f, Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(74, 0), glm::vec2(64, 40)), true);
  look.AmountText->Color = GuiPalette::Hard;

  std::shared_ptr<SceneObject> button = Element(
      *bubble, "RestoreBubbleButton", Anchored(glm::vec2(1.0f, 0.5f), glm::vec2(-30, 0), glm::vec2(48, 48)));
  Fill(*button, GuiPalette::Positive, false, 24.0f);
  MakeLabel(*button, "RestoreBubbleButtonText", "+", 34.0f, Stretched(), true);

  // The logic sits on the same object as the look: both fades reach the look through the logic's
  // Object().
  bubble->AddBehaviour<RestoreBubbleGui>();
  bubble->SetActive(false);
  return bubble;
}

void RestoreBubbleLook::FadeIn(TweenManager* tweens, RestoreBubbleGui& bubble) {
  SceneObject* object = bubble.Object();
  RestoreBubbleLook* look = object != nullptr ? object->GetBehaviour<RestoreBubbleLook>() : nullptr;
  if (look == nullptr) return;
  // The content is set before the checks on canvas and tweens, so a bubble that cannot fade still
  // gets its icon and price.
  if (look->ResourceImage != nullptr) look->ResourceImage->SpriteId = bubble.ResourceImage;
  if (look->AmountText != nullptr) look->AmountText->Value = bubble.AmountText;
  if (look->Canvas == nullptr) return;
  if (tweens == nullptr) {
    look->Canvas->Alpha = 1.0f;
    return;
  }
  // A fade still running on this canvas is stopped first, or two tweens would write the same
  // opacity. Opacity then restarts from zero, even if the bubble was caught halfway through fading
  // out.
  tweens->KillAll(look->Canvas);
  look->Canvas->Alpha = 0.0f;
  TweenAlpha(*tweens, *look->Canvas, 1.0f, FadeInSeconds)
      .SetEase(Ease::OutExpo)
      .SetUpdate(TimeBase::Unscaled);
}

void RestoreBubbleLook::FadeOut(TweenManager* tweens, RestoreBubbleGui& bubble,
                                std::function<void()> done) {
  SceneObject* object = bubble.Object();
  RestoreBubbleLook* look = object != nullptr ? object->GetBehaviour<RestoreBubbleLook>() : nullptr;
  // With no look, canvas or tweens there is nothing to wait for, so `done` runs before the
  // function returns. The caller must be ready for that.
  if (look == nullptr || look->Canvas == nullptr || tweens == nullptr) {
    if (look != nullptr && look->Canvas != nullptr) look->Canvas->Alpha = 0.0f;
    if (done) done();
    return;
  }
  tweens->KillAll(look->Canvas);
  // Unlike FadeIn, no starting opacity is set: a bubble hidden halfway through its fade-in goes
  // out from the opacity it has reached.
  TweenAlpha(*tweens, *look->Canvas, 0.0f, FadeOutSeconds)
      .SetEase(Ease::OutExpo)
      .SetUpdate(TimeBase::Unscaled)
      .OnComplete(std::move(done));
}

}  // namespace bulwark
