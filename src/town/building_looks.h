// The looks of a town building: a site object shown while it is built (or a ruin), and one look
// object per level, of which one is shown at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/scene_behaviour.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// While `isBuildStage` the site is shown and every level look hidden. Otherwise the site is hidden
// and the look at clamp(level, 0, count − 1) shown: position 0 serves level 0 only, so level 1
// shows the second look. Looks that no longer exist are skipped.
void ShowBuildingLook(const std::weak_ptr<SceneObject>& buildStage,
                      const std::vector<std::weak_ptr<SceneObject>>& levels, bool isBuildStage,
                      int32_t level);

// The position among `count` looks that a level shows; -1 when there are no looks.
int32_t LookIndexForLevel(int32_t level, size_t count);

// Points references into a template at the matching objects of its copy; references that lie
// outside the copied tree keep pointing where they did.
void RemapLook(const CloneMap& map, std::weak_ptr<SceneObject>& look);
void RemapLooks(const CloneMap& map, std::weak_ptr<SceneObject>& buildStage,
                std::vector<std::weak_ptr<SceneObject>>& levels);

}  // namespace bulwark
