// The walk of the units: while a unit moves, its body bobs with each step and leans from side to
// side, the faster the more steps, each unit at its own point of the stride so a crowd does not
// march in lockstep. Only the shapes of the view move (their offsets); the view's place, its
// collider and everything the battle reads stay as they are.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class PrefabView;
class Scene;
struct Time;

// The poses of one view: its shapes' offsets as the template made them, and the pose shown.
class WalkGait : public ClonableBehaviour<WalkGait> {
 public:
  // Poses in one stride of two steps: upright, up and leaning one way, upright, up and leaning
  // the other. Few and fixed, so a crowd shows a handful of looks (the renderer keeps a picture
  // of each) rather than a new one every frame: eight poses cost the 500-mob marching draw
  // twice what four do, for a shamble that reads the same.
  static constexpr int Poses = 4;
  // Of the body's height: how high a step lifts it, how far its top leans aside.
  static constexpr float Bob = 0.07f;
  static constexpr float Lean = 0.09f;

  WalkGait() = default;
  // A copy starts from its own object's shapes.
  WalkGait(const WalkGait& other) : ClonableBehaviour<WalkGait>(other) {}

  // Shows pose `pose` (0 stands straight, 1 .. Poses - 1 the points of the stride after it).
  void Show(int pose);
  int Pose() const { return _pose; }

 private:
  // The offsets the shapes had before the first pose.
  std::vector<glm::vec3> _base;
  float _height = 0.0f;
  int _pose = 0;
};

class WalkGaitSystem : public ISystem {
 public:
  // Of the body's height: how far a unit walks in one stride.
  static constexpr float StrideHeights = 0.9f;
  // Slower than this (units a second) a unit stands.
  static constexpr float StandingSpeed = 0.05f;

  // Walks only while `shown` has been drawn (null: always); until then the shapes stay upright
  // and the strides do not move on.
  WalkGaitSystem(World& world, const Time& time, const Scene* shown = nullptr);

  void Run() override;

  // Where a unit is in its stride, 0 to 1; 0 before it is first seen.
  float PhaseOf(Entity e) const;
  // The point of the stride a unit starts at: its own, so two units side by side differ.
  static float FirstPhase(Entity e);

 private:
  struct Walker {
    PrefabView* View = nullptr;
    uint32_t Generation = 0;
    WalkGait* Gait = nullptr;
    float Stride = 1.0f;
    float Phase = 0.0f;
  };

  World& _world;
  const Time& _time;
  const Scene* _shown;
  Filter& _units;
  Filter& _fallen;
  std::vector<Walker> _walkers;
};

}  // namespace bulwark
