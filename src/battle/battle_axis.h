// The battlefield's own axis: the mobs appear far out along +z and walk down it to the wall,
// which stands across it at z 0. Facing and pushing "away from the wall" mean along +z.
#pragma once

#include <glm/vec3.hpp>

namespace bulwark {

inline constexpr glm::vec3 AwayFromWall{0.0f, 0.0f, 1.0f};

}  // namespace bulwark
