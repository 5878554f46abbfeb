// Owns the animators of a game and advances every enabled one once per frame.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/time/frame_loop.h"

namespace bulwark {

class Animator;

// Animators are advanced in the order they were enabled. Listeners may
// enable, disable, create and destroy animators (their own included) while
// the system runs: one disabled meanwhile is skipped, one enabled meanwhile
// waits for the next update.
class AnimationSystem {
 public:
  AnimationSystem() = default;
  // Animators still registered are let go (they keep no pointer to this).
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Update(float delta);

  // Runs Update in the loop's Animation phase with the frame's scaled
  // delta. The loop must outlive the system or be unhooked first.
  void HookInto(FrameLoop& loop);
  void Unhook();

  // In registration order (without those that left during an update).
  std::vector<Animator*> Animators() const;
  size_t AnimatorCount() const;

 private:
  friend class Animator;
  void Register(Animator& animator);
  void Unregister(Animator& animator);

  std::vector<Animator*> _animators;  // null: left during an update
  bool _updating = false;
  bool _holes = false;
  FrameLoop* _loop = nullptr;
  LoopHookId _hook = 0;
};

}  // namespace bulwark
