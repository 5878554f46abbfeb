// Placeholders for what the game does not have yet: a button or a town object that, when tapped,
// says it is coming soon, or which player level unlocks it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/scene/picking.h"
#include "platform/scene/scene_behaviour.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class TweenManager;

// What both placeholders need: where to say it and the player's level.
struct ComingSoonServices {
  IGui* Gui = nullptr;
  // Empty: the player counts as level 1.
  std::function<int32_t()> PlayerLevel;
};

// The notice a placeholder shows for a player of `level`.
Text ComingSoonText(int32_t level, int32_t requiredLevel);

class ComingSoonButton : public SceneBehaviour {
 public:
  static constexpr int32_t DefaultRequiredLevel = 100;
  static constexpr float MessageSeconds = 1.0f;

  int32_t RequiredLevel = DefaultRequiredLevel;
  ComingSoonServices Services;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Takes over the game button on its object: its click listeners are replaced by the notice.
  // Without a game button nothing happens. Only the first call counts.
  void Initialize();
  void OnPress();

 private:
  bool _initialized = false;
};

class ComingSoonCollider : public SceneBehaviour, public IPointerHandler {
 public:
  static constexpr int32_t DefaultRequiredLevel = 100;
  // The bounce: up by BounceGrowth over BounceUpSeconds, back over BounceDownSeconds.
  static constexpr float BounceGrowth = 0.2f;
  static constexpr float BounceUpSeconds = 0.175f;
  static constexpr float BounceDownSeconds = 0.35f;

  int32_t RequiredLevel = DefaultRequiredLevel;
  ComingSoonServices Services;
  TweenManager* Tweens = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Remembers the object's scale, which every bounce returns to.
  void Initialize();
  // A release that ends no drag is a tap.
  void OnPointerUp(const PointerEventData& data) override;
  void OnPress();

 private:
  bool _initialized = false;
  glm::vec2 _initialScale{1.0f};
};

}  // namespace bulwark
