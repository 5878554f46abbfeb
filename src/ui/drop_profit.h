// The reward flight: a burst of resource icons springs from where a reward was collected and
// flies to that resource's counter. Only a picture: the caller has already paid the amount.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class Canvas;
class Random;
class TweenManager;

struct ItemCollectedEvent {
  std::string ResourceId;
  // The amount shown.
  int32_t Number = 0;
  // Where the icons start, in canvas units (usually the pressed button's centre).
  glm::vec3 SpawnPosition{0.0f};
};

// The colour a resource's icons and counters are drawn in.
glm::vec4 ResourceColor(std::string_view resourceId);
// The symbol drawn on a resource's coin.
std::string ResourceGlyph(std::string_view resourceId);
// The centre of a GUI element in canvas units (z = 0); the zero vector for null.
glm::vec3 GuiPosition(const Canvas& canvas, const SceneObject* element);

class DropProfit : public SceneBehaviour {
 public:
  static constexpr int32_t MaxIcons = 10;
  static constexpr float IconSize = 40.0f;

  // Any may be null: without tweens the icons land at once, without a scheduler they all start
  // together, without a looks stream every random value is its range's middle. The random values
  // come from the looks stream only, so a flight never shifts the game.
  TweenManager* Tweens = nullptr;
  bulwark::Scheduler* Scheduler = nullptr;
  Random* Looks = nullptr;
  // The counter of a resource, in canvas units; asked anew for every icon, so a shop that opens
  // or closes during a flight is followed. Empty: the zero vector.
  std::function<glm::vec3(const std::string& resourceId)> Destination;
  // The reference size the burst is measured against, and the area icons stay in.
  glm::vec2 ScreenSize{540.0f, 960.0f};

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Ten icons for Soft whatever the amount, else the amount limited to 0 ... MaxIcons.
  static int32_t IconCount(std::string_view resourceId, int32_t number);

  // Starts the flight and returns at once; flights may overlap and are never cancelled.
  void FlyResource(const ItemCollectedEvent& event);
  glm::vec3 GetDestination(const std::string& resourceId) const;

  // Icons in the air now.
  size_t FlyingIcons() const;

 private:
  void SpawnIcon(const std::string& resourceId, glm::vec2 start);
  float Range(float min, float max);
};

}  // namespace bulwark
