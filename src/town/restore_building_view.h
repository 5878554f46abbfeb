// The scene behaviour of a restorable building: its designer data, its looks, and the tap that
// shows the price bubble of a ruin or opens the window of a restored building.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "frame/prefab_view.h"
#include "platform/scene/scene_object.h"
#include "town/restore_building_services.h"
#include "town/town_components.h"

namespace bulwark {

class RestoreBubbleGui;

class RestoreBuildingView : public ClonableBehaviour<RestoreBuildingView, PrefabView> {
 public:
  // Id, starting Level, MaxLevel and buff balance of the building.
  RestoreBuildingComponent RestoreComponent;
  // Shown while the building is a ruin.
  std::weak_ptr<SceneObject> BuildStageTransform;
  // One look per level, in order; position 0 is the look of level 0, which no building has.
  std::vector<std::weak_ptr<SceneObject>> Levels;
  // Until the player reaches this wave a tap only says which wave is needed.
  int32_t RequiredWave = 11;

  const std::string& GetId() const { return RestoreComponent.Id; }
  void Connect(const RestoreBuildingServices& services);

  // The first activation captures the object's scale, the rest of the bounce.
  void OnEnable() override;
  using IPointerHandler::OnClick;
  void OnClick() override;
  void OnCloned(const CloneMap& map) override;

  glm::vec2 InitialScale() const { return _initialScale; }
  // A tap's bounce: up by BounceGrowth over BounceUpSeconds, back over BounceDownSeconds.
  static constexpr float BounceGrowth = 0.2f;
  static constexpr float BounceUpSeconds = 0.175f;
  static constexpr float BounceDownSeconds = 0.35f;
  void Bounce();
  // The bubble this building shows now, or null.
  RestoreBubbleGui* OpenBubble() const;
  // Whether the player is below the wave from which the building is offered.
  bool WaitsForWave() const;

 private:
  // The bubble of this building: the one still open, else a fresh one from the pool.
  RestoreBubbleGui* TakeBubble();

  glm::vec2 _initialScale{1.0f, 1.0f};
  bool _awake = false;
  ITapGate* _tutorialManager = nullptr;
  RestoreBuildingServices _services;
  std::weak_ptr<RestoreBubbleGui> _bubble;
};

}  // namespace bulwark
