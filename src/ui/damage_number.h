// The floating number of a hit: the damage over the unit that took it, rising a little and
// fading, then given back to the pool. A critical hit's number is larger, gold and marked with a
// burst; the player's own units' losses are shown in red.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/scene/object_pool.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class CanvasTarget;
class Label;
class OpacityGroup;
class SceneObject;
class TweenManager;

// Whose loss a number shows, and how hard the blow was.
enum class DamageLook { Hit, Critical, PlayerHurt };

class DamageNumber : public ClonableBehaviour<DamageNumber>, public IPoolRecycleHandler {
 public:
  // GUI pixels of the text: a critical number stands out at a glance.
  static constexpr float HitFontSize = 22.0f;
  static constexpr float CriticalFontSize = 32.0f;

  OpacityGroup* CanvasGroup = nullptr;
  // The value's element (a dark pill under the text, for contrast over any ground) and its text.
  SceneObject* Plate = nullptr;
  Label* Value = nullptr;
  // The burst beside a critical number; hidden for the others.
  SceneObject* Mark = nullptr;
  CanvasTarget* Target = nullptr;
  float RiseHeight = 34.0f;
  float RiseDuration = 0.55f;
  float FadeInDuration = 0.06f;
  float FadeOutDuration = 0.22f;
  // Null: the number shows at full height and waits for a caller to give it back.
  TweenManager* Tweens = nullptr;
  ObjectPool* Pool = nullptr;

  void OnCloned(const CloneMap& map) override;

  // Shows `amount` for a blow on `unit` over the world point `at` raised by `offset`, moved by
  // `spread` GUI units so that numbers in quick succession do not cover each other, and starts
  // the rise. It stays over the point where the blow landed: the unit walks on, or falls and goes.
  void Initialize(const SceneObject& unit, glm::vec3 at, glm::vec3 offset, glm::vec2 spread,
                  int64_t amount, DamageLook look);
  // Whether a blow of `look` on `unit` adds to this number instead of showing one of its own: a
  // plain number of the same unit early in its rise takes the blows that follow it closely.
  bool Takes(const SceneObject& unit, DamageLook look) const;
  void Add(int64_t amount);
  // Gives the number back to the pool (or hides it without one).
  void Release();
  void OnPoolRecycled() override;

  DamageLook Look() const { return _look; }
  int64_t Amount() const { return _amount; }
  // Shown and not yet given back.
  bool IsShown() const;

 private:
  void ShowAmount();

  DamageLook _look = DamageLook::Hit;
  int64_t _amount = 0;
  std::weak_ptr<SceneObject> _unit;
  glm::vec2 _spread{0.0f};
};

}  // namespace bulwark
