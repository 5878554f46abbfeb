// The scene's references that the game reaches: the camera, the GUI root and
// (with the scene) the slot containers, spawn volumes and town objects.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ui/ports/gui_port.h"

namespace bulwark {
class Scene;
class SceneObject;
class ObjectPool;
class Camera;
class ViewLibrary;
class ICharacterAnimationAttacher;
}  // namespace bulwark

namespace bulwark {

// Where the camera stands for one of its two views of the scene.
struct CameraFraming {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float FieldOfView = 30.0f;  // vertical, degrees

  bool operator==(const CameraFraming&) const = default;
};

// The objects are owned by the scene and outlive the game; null until a
// scene has been loaded (tests often run without one).
struct SceneData {
  ICameraController* CameraController = nullptr;
  IGui* Gui = nullptr;
  ISoundController* Sound = nullptr;
  // The scene's objects and the pool their views come from.
  class Scene* Scene = nullptr;
  class ObjectPool* Pool = nullptr;
  // View templates by id.
  const class ViewLibrary* Views = nullptr;
  // The camera the player looks through; screen projections use it.
  class Camera* MainCamera = nullptr;
  // What tower and hero views ask before a tap acts; null lets every tap through.
  class ITapGate* TapGate = nullptr;
  // Makes the animated views of new units and towers play; null leaves them still.
  ICharacterAnimationAttacher* Animations = nullptr;

  // The wall the mobs walk on.
  SceneObject* PlayerBaseWall = nullptr;
  // The slot containers; tower and bullet views are also placed under the first.
  SceneObject* PlayerTowersContainer = nullptr;
  SceneObject* TurretsContainer = nullptr;
  SceneObject* BackgroundTurretsContainer = nullptr;
  // Box volumes in which mobs and summoned units appear.
  SceneObject* SpawnCollider = nullptr;
  SceneObject* PlayerUnitSpawnCollider = nullptr;
  // The castle's stages, one shown at a time.
  SceneObject* StageLevelsContainer = nullptr;
  SceneObject* PubBuilding = nullptr;
  // The restorable buildings and the other objects the tutorial may point at.
  SceneObject* TownContainer = nullptr;
  // Hit effects.
  SceneObject* BattleEffectsContainer = nullptr;
  // Markers and bubbles that hang over world objects.
  SceneObject* MarkersContainer = nullptr;

  CameraFraming BattleCamera;
  CameraFraming TownCamera;
};

}  // namespace bulwark
