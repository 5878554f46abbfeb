// The floating health bar over a unit: invisible until the unit's first hit, then a fill that
// follows its health, coloured by how much is left, and a fade when the unit dies.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/ecs/world.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class CanvasTarget;
class Image;
class OpacityGroup;
class SceneObject;
class TweenManager;

// Colour by health fraction: Low at 0, Middle at one half, High at 1, blended in between.
struct HealthGradient {
  glm::vec4 Low{1.0f};
  glm::vec4 Middle{1.0f};
  glm::vec4 High{1.0f};
  glm::vec4 Evaluate(float fraction) const;
};

// The fraction of health left, kept in 0..1 (a broken maximum counts as empty).
float HealthFraction(float maxHealth, float currentHealth);

class HealthView : public ClonableBehaviour<HealthView>, public IPoolRecycleHandler {
 public:
  static constexpr float ShownAlpha = 0.75f;
  static constexpr float FadeSeconds = 0.2f;
  static constexpr float FillSeconds = 0.05f;

  OpacityGroup* CanvasGroup = nullptr;
  Image* Progressbar = nullptr;
  CanvasTarget* Target = nullptr;
  HealthGradient Gradient;
  // Null: changes happen at once.
  TweenManager* Tweens = nullptr;
  // Where the bar goes back once faded; null: it is only deactivated.
  ObjectPool* Pool = nullptr;

  void OnCloned(const CloneMap& map) override;

  // Hidden, over `target` raised by `offset`, on behalf of `owner`.
  void Initialize(Entity owner, std::weak_ptr<SceneObject> target, glm::vec3 offset);
  void Show();
  void UpdateValues(float maxHealth, float currentHealth);
  // Empties and fades the bar, then gives it back.
  void Destroy();
  // Gives the bar back at once.
  void OnHide();
  void OnPoolRecycled() override;

  bool IsShown() const { return _isShown; }
  // The unit the bar was last handed to; null once it went back.
  Entity Owner() const { return _owner; }

 private:
  Entity _owner;
  bool _isShown = false;
};

}  // namespace bulwark
