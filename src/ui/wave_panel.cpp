// The wave panel's look, fades and fill.
#include "ui/wave_panel.h"

#include <string>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

WavePanel& WavePanel::Build(SceneObject& root, TweenManager* tweens) {
  namespace Place = GuiLayout::WaveBar;
  std::shared_ptr<SceneObject> wave = Element(root, "WavePanel", Place::Panel.Layout());
  wave->Layout->FitSize = glm::vec2(Place::FitWidth, 0.0f);
  // The panel only shows things, so taps pass through to whatever lies behind.
  wave->AddBehaviour<OpacityGroup>().BlocksRaycasts = false;
  Fill(*wave, GuiPalette::Panel, false, Place::Corner);
  WavePanel& panel = wave->AddBehaviour<WavePanel>();
  panel.Tweens = tweens;
  panel.WaveText = &MakeLabel(*wave, "WaveText", "", Place::Font, Place::Text.Layout(), true);
  // The track, then the fill over it; the boss waits at the far end.
  std::shared_ptr<SceneObject> track = Element(*wave, "WaveTrack", Place::Track.Layout());
  Fill(*track, GuiPalette::Track, false, Place::TrackCorner);
  std::shared_ptr<SceneObject> bar = Element(*track, "WaveProgress", Stretched());
  panel.ProgressBar = &Fill(*bar, GuiPalette::Action, false, 0.0f);
  std::shared_ptr<SceneObject> boss = Element(*wave, "BossMarker", Place::Boss.Layout());
  Image& badge = Fill(*boss, GuiPalette::Danger, false, 0.0f);
  badge.Shape = ImageShape::Circle;
  MakeLabel(*boss, "BossMarkerIcon", "\u2620", Place::BossFont, Stretched(), true);
  panel.BossMarker = boss.get();
  wave->SetActive(false);
  return panel;
}

// Calling it again starts over: with tweens, alpha and fill return to 0 and run up anew. Given 20
// seconds, the bar is half full after 10.
void WavePanel::Show(float seconds, int32_t wave, bool hasBoss) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  // A fade-out still running is killed below and can no longer clear this flag itself; left set,
  // it would make the next Hide do nothing.
  _hiding = false;
  object->SetActive(true);
  OpacityGroup* group = object->GetBehaviour<OpacityGroup>();
  if (WaveText != nullptr)
    WaveText->Value = Strings::GetDefault("wave") + " " + std::to_string(wave);
  if (BossMarker != nullptr) BossMarker->SetActive(hasBoss);
  if (Tweens == nullptr) {
    if (group != nullptr) group->Alpha = 1.0f;
    if (ProgressBar != nullptr) ProgressBar->SetFillAmount(1.0f);
    return;
  }
  if (group != nullptr) {
    Tweens->KillAll(group);
    group->Alpha = 0.0f;
    TweenAlpha(*Tweens, *group, 1.0f, FadeInSeconds).SetEase(Ease::OutExpo);
  }
  if (ProgressBar != nullptr) {
    Tweens->KillAll(ProgressBar);
    ProgressBar->SetFillAmount(0.0f);
    // Zero, negative and NaN times all become 0, since only a value above 0 passes the test.
    TweenFill(*Tweens, *ProgressBar, 1.0f, seconds > 0.0f ? seconds : 0.0f).SetEase(Ease::Linear);
  }
}

void WavePanel::Hide() {
  SceneObject* object = Object();
  if (object == nullptr || _hiding || !object->ActiveSelf()) return;
  OpacityGroup* group = object->GetBehaviour<OpacityGroup>();
  // Without a tween manager or an opacity group there is nothing to fade with, so the panel goes
  // at once and _hiding stays false.
  if (Tweens == nullptr || group == nullptr) {
    object->SetActive(false);
    return;
  }
  _hiding = true;
  // The fill freezes where it stands while the panel fades; the next Show resets it.
  if (ProgressBar != nullptr) Tweens->KillAll(ProgressBar);
  Tweens->KillAll(group);
  std::weak_ptr<SceneObject> weak = ObjectRef();
  // The fade may outlive the panel. This behaviour sits on the object, so the object is locked
  // before anything is written through `this`.
  TweenAlpha(*Tweens, *group, 0.0f, FadeOutSeconds).SetEase(Ease::OutExpo).OnComplete([this, weak] {
    if (auto panel = weak.lock()) {
      _hiding = false;
      panel->SetActive(false);
    }
  });
}

}  // namespace bulwark
