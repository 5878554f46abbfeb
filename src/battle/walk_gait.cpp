// Strides and poses of walking units.
#include "battle/walk_gait.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_components.h"
#include "frame/prefab_view.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace bulwark {

namespace {

constexpr float kTurn = 6.28318530718f;

// The top of the highest shape over the view's origin, in its own units.
float HeightOf(const SceneObject& object) {
  float top = 0.0f;
  for (const Shape& shape : object.Shapes)
    top = std::max(top, shape.Offset.y + 0.5f * std::fabs(shape.Size.y));
  return top;
}

}  // namespace

void WalkGait::Show(int pose) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  pose = ((pose % Poses) + Poses) % Poses;
  if (_base.size() != object->Shapes.size()) {
    // First pose (or the view was rebuilt): what the shapes hold now is the upright stance.
    _base.clear();
    for (const Shape& shape : object->Shapes)
      _base.push_back(shape.Offset);
    _height = HeightOf(*object);
    _pose = 0;
  }
  if (pose == _pose) return;
  _pose = pose;
  const float angle = kTurn * static_cast<float>(pose) / static_cast<float>(Poses);
  // Up with each of the stride's two steps, aside once each way.
  const float lift = Bob * _height * std::fabs(std::sin(angle));
  const float lean = Lean * std::sin(angle);
  for (size_t i = 0; i < object->Shapes.size(); ++i) {
    const glm::vec3 base = _base[i];
    // The higher a part, the farther it leans: the feet stay under the body.
    const float share = _height > 0.0f ? std::clamp(base.y / _height, 0.0f, 1.0f) : 0.0f;
    object->Shapes[i].Offset = base + glm::vec3(lean * _height * share, lift, 0.0f);
  }
}

WalkGaitSystem::WalkGaitSystem(World& world, const Time& time, const Scene* shown)
    : _world(world),
      _time(time),
      _shown(shown),
      _units(world.GetFilter(Include<IsMobComponent, PrefabViewComponent, NavMeshAgentComponent>{},
                             Exclude<IsDeadAnimation>{})),
      _fallen(world.GetFilter(Include<IsMobComponent, PrefabViewComponent, IsDeadAnimation>{})) {}

float WalkGaitSystem::FirstPhase(Entity e) {
  // Golden-ratio steps spread neighbouring indices evenly over the stride.
  const float spread = static_cast<float>(e.Index) * 0.6180339887f;
  return spread - std::floor(spread);
}

float WalkGaitSystem::PhaseOf(Entity e) const {
  if (e.Index >= _walkers.size()) return 0.0f;
  const Walker& walker = _walkers[e.Index];
  return walker.Generation == e.Generation && walker.View != nullptr ? walker.Phase : 0.0f;
}

void WalkGaitSystem::Run() {
  if (_shown != nullptr && !_shown->IsDrawn()) return;
  for (Entity e : _units) {
    PrefabView* view = _world.Get<PrefabViewComponent>(e).ViewObject;
    SceneObject* object = view != nullptr ? view->Object() : nullptr;
    if (object == nullptr || object->Shapes.empty()) continue;
    if (e.Index >= _walkers.size()) _walkers.resize(static_cast<size_t>(e.Index) + 1);
    Walker& walker = _walkers[e.Index];
    if (walker.View != view || walker.Generation != e.Generation) {
      WalkGait* gait = object->GetBehaviour<WalkGait>();
      if (gait == nullptr) gait = &object->AddBehaviour<WalkGait>();
      const float height = HeightOf(*object) * std::fabs(object->LossyScale().y);
      walker = Walker{view, e.Generation, gait, std::max(0.2f, StrideHeights * height),
                      FirstPhase(e)};
    }
    const NavMeshAgent* agent = _world.Get<NavMeshAgentComponent>(e).Agent;
    const glm::vec3 velocity = agent != nullptr ? agent->Velocity() : glm::vec3(0.0f);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    if (!(speed > StandingSpeed) || !std::isfinite(speed)) {
      walker.Gait->Show(0);
      continue;
    }
    walker.Phase += speed * _time.DeltaTime / walker.Stride;
    walker.Phase -= std::floor(walker.Phase);
    // Pose 0 is the upright stance; a walker passes through it at the start of each stride.
    walker.Gait->Show(static_cast<int>(walker.Phase * WalkGait::Poses));
  }
  // A body falls upright.
  for (Entity e : _fallen) {
    if (e.Index >= _walkers.size()) continue;
    Walker& walker = _walkers[e.Index];
    const PrefabView* view = _world.Get<PrefabViewComponent>(e).ViewObject;
    if (walker.Gait != nullptr && walker.Generation == e.Generation && walker.View == view &&
        view->Object() != nullptr) {
      walker.Gait->Show(0);
    }
  }
}

}  // namespace bulwark
