// The boss's health bar on the HUD: a wide bar with the health left as a number, shown while a
// boss is on the field in place of the wave panel.
#pragma once

#include <string>

#include "platform/scene/scene_behaviour.h"
#include "ui/health_view.h"

namespace bulwark {

class Image;
class Label;
class OpacityGroup;
class TweenManager;

class BossHpView : public SceneBehaviour {
 public:
  static constexpr float FadeSeconds = 0.2f;
  static constexpr float FillSeconds = 0.05f;

  OpacityGroup* CanvasGroup = nullptr;
  Image* Progressbar = nullptr;
  Label* HpValue = nullptr;
  HealthGradient Gradient;
  // Null: changes happen at once.
  TweenManager* Tweens = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Only hides the bar; the boss is found anew by the battle's view system.
  void Initialize();
  // Activates the bar and fades it in.
  void Show();
  // The fill and the colour follow the fraction left; the number shows the health with one
  // decimal.
  void UpdateValues(float maxHealth, float currentHealth);
  // Empties the bar, fades it out, then deactivates it.
  void Destroy();
  // Deactivates the bar at once.
  void Hide();
  void OnDisable() override { _isShown = false; }

  bool IsShown() const { return _isShown; }

 private:
  bool _isShown = false;
  // The fill's last target: the bar is updated every step, and restarting an unchanged fill
  // would keep it from ever arriving.
  float _fillTarget = -1.0f;
};

// Health as the boss bar writes it: one decimal.
std::string FormatBossHealth(float health);

}  // namespace bulwark
