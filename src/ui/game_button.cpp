// The tutorial's gate and the click sound around the plain button.
#include "ui/game_button.h"
#include "ui/strings.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "frame/tap_gate.h"

namespace bulwark {

namespace {
std::string NameOf(const SceneBehaviour& behaviour) {
  SceneObject* object = behaviour.Object();
  return object != nullptr ? object->Name() : std::string();
}
}  // namespace

void GameButton::OnPointerDown(GuiPointerEventData& data) {
  // A press the gate refuses is marked as not eligible, so OnPointerClick leaves at its first
  // check. OnPressed is not raised and the base button does not see the press.
  if (TapGate != nullptr && !TapGate->AllowTapForObject(NameOf(*this))) {
    data.EligibleForClick = false;
    return;
  }
  OnPressed.Invoke();
  Button::OnPointerDown(data);
}

void GameButton::OnPointerClick(GuiPointerEventData& data) {
  if (!data.EligibleForClick) return;
  // The gate hears of the click before Click() runs, and also when Click() then returns false and
  // ends the method without a sound.
  if (TapGate != nullptr) TapGate->OnClick(NameOf(*this));
  if (!Click()) return;
  if (PlayClick && Sound != nullptr) Sound->Play(bulwark::Sound::Click);
}

void ButtonWithPrice::Initialize(int64_t price, std::function<void()> onClick) {
  if (Target != nullptr) {
    // Clearing first means a second Initialize replaces the callback instead of running both on
    // one click.
    Target->OnClick.RemoveAllListeners();
    Target->OnClick.AddListener(std::move(onClick));
  }
  UpdatePrice(price);
}

void ButtonWithPrice::UpdatePrice(int64_t price) {
  if (PriceText != nullptr) PriceText->Value = Strings::Amount(price);
}

}  // namespace bulwark
