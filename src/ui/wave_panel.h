// The HUD's wave panel: the level's name, a bar that fills over the wave's time and a boss mark
// at the bar's end when the level brings a boss.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class Image;
class Label;
class SceneObject;
class TweenManager;

class WavePanel : public SceneBehaviour {
 public:
  static constexpr float FadeInSeconds = 0.5f;
  static constexpr float FadeOutSeconds = 0.2f;

  // Null: changes happen at once.
  TweenManager* Tweens = nullptr;
  Image* ProgressBar = nullptr;
  Label* WaveText = nullptr;
  SceneObject* BossMarker = nullptr;

  // Builds the panel, inactive, at the top of `root` under the top bar.
  static WavePanel& Build(SceneObject& root, TweenManager* tweens);

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }
  void Show(float seconds, int32_t wave, bool hasBoss);
  // Fades out and deactivates. Asked again while it fades (the boss bar asks every step while
  // a boss lives), the running fade goes on rather than starting over, so it ends.
  void Hide();
  bool IsHiding() const { return _hiding; }

 private:
  bool _hiding = false;
};

}  // namespace bulwark
