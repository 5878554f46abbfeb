// Small helpers shared by the tween tests: tweens over plain variables and
// time advanced in explicit steps.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/tween/tween_manager.h"

namespace bulwark {

inline Tween TweenTo(TweenManager& tweens, float& value, float end, float duration) {
  return tweens.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
}

inline Tween TweenTo(TweenManager& tweens, glm::vec3& value, glm::vec3 end, float duration) {
  return tweens.To([&value] { return value; }, [&value](glm::vec3 v) { value = v; }, end, duration);
}

// `steps` scaled updates of `step` seconds each.
inline void Steps(TweenManager& tweens, int steps, float step = 1.0f / 60.0f) {
  for (int i = 0; i < steps; ++i)
    tweens.Update(TimeBase::Scaled, step);
}

// Records callback names in the order they fire.
struct EventLog {
  std::vector<std::string> Events;
  TweenCallback Note(std::string name) {
    return [this, name] { Events.push_back(name); };
  }
};

}  // namespace bulwark

// Readable failure messages for vectors.
namespace glm {
inline void PrintTo(const vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm
