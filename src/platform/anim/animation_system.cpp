// The animator registry and its per-frame pass.
#include "platform/anim/animation_system.h"

#include <algorithm>
#include <memory>

#include "platform/anim/animator.h"

namespace bulwark {

// Walks a list of raw animator pointers by index once per update, so animators can come and go
// inside the callbacks it sets off. One that leaves during a pass only nulls its slot, and the
// slots are squeezed out when the pass ends. The destructor unhooks first, so the loop can no
// longer call in, then clears each remaining animator's link back so none unregisters from a dead
// system.
AnimationSystem::~AnimationSystem() {
  Unhook();
  for (Animator* animator : _animators) {
    if (animator == nullptr) continue;
    animator->_registered = false;
    animator->_system = nullptr;
  }
}

void AnimationSystem::Register(Animator& animator) {
  _animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  auto it = std::find(_animators.begin(), _animators.end(), &animator);
  if (it == _animators.end()) return;
  if (_updating) {
    // The pass in progress walks this list by index.
    *it = nullptr;
    _holes = true;
  } else {
    _animators.erase(it);
  }
}

void AnimationSystem::Update(float delta) {
  if (_updating) return;
  _updating = true;
  // Fixed before the walk: with 3 animators at the start, one registered during the pass lands at
  // index 3 and is first advanced by the next update.
  const size_t count = _animators.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = _animators[i];
    if (animator == nullptr) continue;
    // Most frames of most animators tell nobody anything: no reference to take.
    if (animator->AdvanceQuietly(delta)) continue;
    // Keeps the animator alive should a listener destroy its object.
    const std::shared_ptr<SceneBehaviour> keep = animator->weak_from_this().lock();
    animator->Advance(delta);
  }
  _updating = false;
  if (_holes) {
    _animators.erase(std::remove(_animators.begin(), _animators.end(), nullptr), _animators.end());
    _holes = false;
  }
}

void AnimationSystem::HookInto(FrameLoop& loop) {
  // Hooking again replaces the old hook, so Update is not run twice a frame.
  Unhook();
  _loop = &loop;
  _hook = loop.Add(FramePhase::Animation, [this] { Update(_loop->GetTime().DeltaTime); });
}

void AnimationSystem::Unhook() {
  if (_loop == nullptr) return;
  _loop->Remove(_hook);
  _loop = nullptr;
  _hook = 0;
}

std::vector<Animator*> AnimationSystem::Animators() const {
  std::vector<Animator*> result;
  for (Animator* a : _animators) {
    if (a != nullptr) result.push_back(a);
  }
  return result;
}

size_t AnimationSystem::AnimatorCount() const {
  return static_cast<size_t>(std::count_if(_animators.begin(), _animators.end(),
                                           [](const Animator* a) { return a != nullptr; }));
}

}  // namespace bulwark
