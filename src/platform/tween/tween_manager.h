// Owns the running tweens and sequences and advances them in scaled or
// unscaled time; the frame loop drives it once per frame for each time base.
#pragma once

#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/time/frame_loop.h"
#include "platform/tween/tween.h"

namespace bulwark {

// A tween reads its value through the getter when it starts (after its
// delay) and writes it through the setter on every advance. A new tween
// starts with the next update of its time base, so it can be set up first;
// callbacks may create and kill tweens (themselves included) at any time.
// Destroying the manager (never from inside one of its callbacks) drops its
// tweens without firing their callbacks.
class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // From the value at the start to `end` over `duration` seconds.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
           float duration);
  Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
           float duration);
  Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
           float duration);
  Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end,
           float duration);
  Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat end,
           float duration);

  // From an explicit `start` (written when the tween starts) to `end`.
  Tween FromTo(std::function<float()> getter, std::function<void(float)> setter, float start,
               float end, float duration);
  Tween FromTo(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
               glm::vec2 start, glm::vec2 end, float duration);
  Tween FromTo(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
               glm::vec3 start, glm::vec3 end, float duration);
  Tween FromTo(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
               glm::vec4 start, glm::vec4 end, float duration);
  Tween FromTo(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
               glm::quat start, glm::quat end, float duration);

  Sequence NewSequence();

  // Advances every top-level tween and sequence of that time base by `delta`
  // seconds (negative or not finite counts as 0). Tweens created meanwhile
  // wait for the next update; a call from inside a callback does nothing.
  void Update(TimeBase base, float delta);

  // Runs the scaled update in the loop's TweensScaled phase with the frame's
  // scaled delta and the unscaled one in TweensUnscaled. The loop must
  // outlive the manager or be unhooked first.
  void HookInto(FrameLoop& loop);
  void Unhook();

  // Kills every tween and sequence with this target, also those inside
  // sequences (those stop moving; their sequence plays on). With `complete`,
  // top-level ones jump to their end first. Returns how many were found.
  // Costs as much as the tweens that have (or had) the target, not all of
  // them; the killed ones are let go at the next update.
  int KillAll(const void* target, bool complete = false);
  // Kills everything (OnKill fires).
  void Clear();

  bool IsTweening(const void* target) const;
  // Top-level tweens and sequences still running.
  size_t ActiveCount() const;

 private:
  friend class TweenHandle;  // SetTarget
  friend class Sequence;     // Append, Join, Insert

  template <class T>
  Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, const T* start,
             float duration);
  void Add(std::shared_ptr<tween_detail::Node> node);
  // Every target of `node` and of the nodes below it can now be reached
  // from the top-level `root`.
  void NoteTargets(const tween_detail::Node& root, const tween_detail::Node& node);
  void NoteTarget(const tween_detail::Node& root, const void* target);
  // Slots in [from, to) of top-level nodes that may hold `target`, in list order.
  std::vector<size_t> Holders(const void* target, size_t from, size_t to) const;
  void Compact();
  void Unlist(tween_detail::Node& node);

  std::vector<std::shared_ptr<tween_detail::Node>> _roots;
  // For each target, the top-level nodes that had it on themselves or below
  // them when it was set; a node leaves the lists when it is swept. Entries
  // may be stale (killed, another target set since): each user checks every
  // one, so a list only has to hold at least the nodes that have the target.
  std::unordered_map<const void*, std::vector<const tween_detail::Node*>> _holders;
  uint64_t _holderEdits = 0;  // grows with every entry added
  // While a bulk kill walks the list by slot, sweeping waits.
  int _walking = 0;
  FrameLoop* _loop = nullptr;
  LoopHookId _scaledHook = 0;
  LoopHookId _unscaledHook = 0;
  bool _updating = false;
};

}  // namespace bulwark
