// The pub's scene behaviour: its site and level looks, and the tap that opens the pub window.
#pragma once

#include <memory>
#include <vector>

#include "frame/prefab_view.h"
#include "platform/scene/scene_object.h"
#include "ui/ports/gui_port.h"
#include "frame/tap_gate.h"

namespace bulwark {

class PubBuilding : public ClonableBehaviour<PubBuilding, PrefabView> {
 public:
  // The scene object the pub's view is found by.
  static constexpr const char* kObjectName = "PubBuilding";

  // Shown while the pub is a building site.
  std::weak_ptr<SceneObject> BuildStageTransform;
  // One look per level, in order; position 0 is the look of level 0, which a built pub never has.
  std::vector<std::weak_ptr<SceneObject>> Levels;

  // What a tap reaches; a null gate lets every tap through, a null sound plays nothing.
  void Connect(ITapGate* tapGate, ISoundController* sound);

  using IPointerHandler::OnClick;
  // Asks the tutorial, tells it, then marks the pub entity tapped.
  void OnClick() override;
  void OnCloned(const CloneMap& map) override;

 private:
  ITapGate* _tutorialManager = nullptr;
  ISoundController* _sound = nullptr;
};

}  // namespace bulwark
