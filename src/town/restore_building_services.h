// What the restorable buildings' views and price bubbles reach between fixed steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "economy/resource_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_object.h"
#include "ui/ports/gui_port.h"
#include "frame/tap_gate.h"

namespace bulwark {

// Every member may be missing: a view then skips what needs it (a null gate lets every tap
// through).
struct RestoreBuildingServices {
  ITapGate* TapGate = nullptr;
  IGui* Gui = nullptr;
  ResourceSystem* Resources = nullptr;
  // The bubbles come from the pool, made from this template, under the GUI's marker container.
  ObjectPool* Pool = nullptr;
  std::weak_ptr<SceneObject> BubbleTemplate;
  std::weak_ptr<SceneObject> MarkerContainer;
  // The camera that shows the town, for placing a bubble over its building.
  const Camera* MainCamera = nullptr;
  // Width and height of the GUI root, in GUI units.
  std::function<glm::vec2()> GuiSize;
  // The wave the player fights next; the buildings system fills it in.
  std::function<int32_t()> CurrentWave;
  // The bubble's looks: shown, it fades in; hidden, it fades out and then calls `done`, which
  // gives it back to the pool. Empty: at once.
  std::function<void(class RestoreBubbleGui& bubble)> FadeIn;
  std::function<void(class RestoreBubbleGui& bubble, std::function<void()> done)> FadeOut;
  // The tapped building's bounce; null: no bounce.
  class TweenManager* Tweens = nullptr;
};

}  // namespace bulwark
