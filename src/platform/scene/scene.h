// The scene: an ordered list of root objects, lookup by name and the one
// place that destroys everything at the end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_object.h"

namespace bulwark {

class Scene {
 public:
  Scene() = default;
  // Destroys every root (hooks run); objects still held elsewhere remain as
  // destroyed shells.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new active object appended under `parent`, or as the last root (also
  // when `parent` is destroyed).
  std::shared_ptr<SceneObject> CreateObject(std::string name, SceneObject* parent = nullptr);
  // Adopts an object as the last root, taking it from wherever it was and
  // keeping its world placement. False for a null or destroyed object.
  bool Add(const std::shared_ptr<SceneObject>& object);
  // A copy of `original` under `parent`, or as the last root.
  std::shared_ptr<SceneObject> Instantiate(const SceneObject& original,
                                           SceneObject* parent = nullptr);

  const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return _roots; }

  // Depth first over the roots in order, each object before its children in
  // order. Without `includeInactive` only objects active in the hierarchy are
  // seen (an inactive object hides its whole subtree).
  SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
  // Same order; stops early when fn returns false. The tree may change
  // inside fn: each level is walked over a snapshot, destroyed objects are
  // skipped.
  void ForEach(const std::function<bool(SceneObject&)>& fn, bool includeInactive = false) const;
  std::vector<std::shared_ptr<SceneObject>> Objects(bool includeInactive = false) const;

  // Destroys every root.
  void Clear();

  // Whether anything has drawn the scene yet: a renderer says so each time it draws it. What
  // only changes how things look (walking poses, tints, a walk clip's speed) waits until then,
  // so a game that nothing shows (the console, the simulator) does none of it.
  bool IsDrawn() const { return _drawn; }
  // Being drawn is not a change of the scene's contents, so a renderer holding it read-only
  // may say it.
  void MarkDrawn() const { _drawn = true; }

 private:
  friend class SceneObject;
  std::vector<std::shared_ptr<SceneObject>> _roots;
  mutable bool _drawn = false;
};

}  // namespace bulwark
