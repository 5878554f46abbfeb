// Showing one look of a building at a time.
#include "town/building_looks.h"

#include <algorithm>

namespace bulwark {

namespace {

// Switches scene objects on and off so that a building shows either its site or one level look,
// and moves such references over to a cloned tree. The references are weak, so SetShown locks each
// one and passes over objects that are gone or destroyed.
void SetShown(const std::weak_ptr<SceneObject>& look, bool shown) {
  std::shared_ptr<SceneObject> object = look.lock();
  if (object != nullptr && !object->IsDestroyed()) object->SetActive(shown);
}

}  // namespace

int32_t LookIndexForLevel(int32_t level, size_t count) {
  if (count == 0) return -1;
  // The cap at INT32_MAX keeps the narrowing cast from turning negative. With 3 looks, level 5
  // gives 2 and level -2 gives 0.
  const int32_t last = static_cast<int32_t>(std::min<size_t>(count - 1, INT32_MAX));
  return std::clamp(level, 0, last);
}

void ShowBuildingLook(const std::weak_ptr<SceneObject>& buildStage,
                      const std::vector<std::weak_ptr<SceneObject>>& levels, bool isBuildStage,
                      int32_t level) {
  SetShown(buildStage, isBuildStage);
  // No position equals -1, so in the build stage the loop hides every level look.
  const int32_t shown = isBuildStage ? -1 : LookIndexForLevel(level, levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    SetShown(levels[i], static_cast<int32_t>(i) == shown);
  }
}

void RemapLook(const CloneMap& map, std::weak_ptr<SceneObject>& look) {
  std::shared_ptr<SceneObject> original = look.lock();
  if (original == nullptr) return;
  if (SceneObject* copy = map.MapObject(original.get())) look = copy->weak_from_this();
}

void RemapLooks(const CloneMap& map, std::weak_ptr<SceneObject>& buildStage,
                std::vector<std::weak_ptr<SceneObject>>& levels) {
  RemapLook(map, buildStage);
  for (auto& level : levels)
    RemapLook(map, level);
}

}  // namespace bulwark
