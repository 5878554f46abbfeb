// The floating "+N" over a killed unit: a coin of the resource's colour and the amount, rising
// and fading, then given back to the pool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/object_pool.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class CanvasTarget;
class Image;
class Label;
class OpacityGroup;
class SceneObject;
class TweenManager;

class IncomeGui : public ClonableBehaviour<IncomeGui>, public IPoolRecycleHandler {
 public:
  OpacityGroup* CanvasGroup = nullptr;
  Image* ResourceImage = nullptr;
  // The amount; it rises, the coin with it (the coin sits inside the value's element).
  Label* Value = nullptr;
  CanvasTarget* Target = nullptr;
  float TargetFlyPosition = 30.0f;
  float FlyDuration = 0.6f;
  float TargetAlpha = 0.8f;
  float FadeDuration = 0.2f;
  // Null: the label shows at full height and waits for a caller to give it back.
  TweenManager* Tweens = nullptr;
  ObjectPool* Pool = nullptr;

  void OnCloned(const CloneMap& map) override;

  // Shows "+value" over `target`, raised by `offset`, and starts the flight.
  void Initialize(std::weak_ptr<SceneObject> target, glm::vec3 offset,
                  const std::string& resourceId, int64_t value);
  // Gives the label back to the pool (or deactivates it without one).
  void Release();
  void OnPoolRecycled() override;

  const std::string& ResourceId() const { return _resourceId; }

 private:
  std::string _resourceId;
};

// The colour a resource is shown in: its counter's colour on the HUD.
glm::vec4 ResourceColor(const std::string& resourceId);

}  // namespace bulwark
