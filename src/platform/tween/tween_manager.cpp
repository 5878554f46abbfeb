// Creation, per-frame advance and bulk killing of tweens.
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/tween/tween_node.h"
#include "platform/tween/value_node.h"

namespace bulwark {

using tween_detail::Node;

TweenManager::~TweenManager() {
  Unhook();
}

template <class T>
Tween TweenManager::Make(std::function<T()> getter, std::function<void(T)> setter, T end,
                         const T* start, float duration) {
  double seconds = duration > 0.0f && std::isfinite(duration) ? duration : 0.0;
  std::optional<T> from;
  if (start != nullptr) from = *start;
  auto node = std::make_shared<tween_detail::ValueNode<T>>(this, std::move(getter),
                                                           std::move(setter), end, from, seconds);
  _roots.push_back(node);
  return Tween(node);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
  return Make<float>(std::move(getter), std::move(setter), end, nullptr, duration);
}
Tween TweenManager::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                       glm::vec2 end, float duration) {
  return Make<glm::vec2>(std::move(getter), std::move(setter), end, nullptr, duration);
}
Tween TweenManager::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       glm::vec3 end, float duration) {
  return Make<glm::vec3>(std::move(getter), std::move(setter), end, nullptr, duration);
}
Tween TweenManager::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                       glm::vec4 end, float duration) {
  return Make<glm::vec4>(std::move(getter), std::move(setter), end, nullptr, duration);
}
Tween TweenManager::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                       glm::quat end, float duration) {
  return Make<glm::quat>(std::move(getter), std::move(setter), end, nullptr, duration);
}

Tween TweenManager::FromTo(std::function<float()> getter, std::function<void(float)> setter,
                           float start, float end, float duration) {
  return Make<float>(std::move(getter), std::move(setter), end, &start, duration);
}
Tween TweenManager::FromTo(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                           glm::vec2 start, glm::vec2 end, float duration) {
  return Make<glm::vec2>(std::move(getter), std::move(setter), end, &start, duration);
}
Tween TweenManager::FromTo(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                           glm::vec3 start, glm::vec3 end, float duration) {
  return Make<glm::vec3>(std::move(getter), std::move(setter), end, &start, duration);
}
Tween TweenManager::FromTo(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                           glm::vec4 start, glm::vec4 end, float duration) {
  return Make<glm::vec4>(std::move(getter), std::move(setter), end, &start, duration);
}
Tween TweenManager::FromTo(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                           glm::quat start, glm::quat end, float duration) {
  return Make<glm::quat>(std::move(getter), std::move(setter), end, &start, duration);
}

Sequence TweenManager::NewSequence() {
  auto node = std::make_shared<tween_detail::SequenceNode>(this);
  _roots.push_back(node);
  return Sequence(node);
}

void TweenManager::Update(TimeBase base, float delta) {
  if (_updating) return;
  const double seconds = delta > 0.0f && std::isfinite(delta) ? delta : 0.0;
  _updating = true;
  // Only those that existed when the update began; the list may grow meanwhile.
  const size_t count = _roots.size();
  for (size_t i = 0; i < count; ++i) {
    // Looked at in place: only a node that runs is held, as its callbacks may change the list.
    const Node& peek = *_roots[i];
    if (peek.Killed || peek.Parent != nullptr || peek.Paused || peek.Base != base) continue;
    std::shared_ptr<Node> node = _roots[i];
    node->UpdateRoot(seconds);
  }
  _updating = false;
  Compact();
}

void TweenManager::HookInto(FrameLoop& loop) {
  Unhook();
  _loop = &loop;
  _scaledHook = loop.Add(FramePhase::TweensScaled,
                         [this] { Update(TimeBase::Scaled, _loop->GetTime().DeltaTime); });
  _unscaledHook = loop.Add(FramePhase::TweensUnscaled, [this] {
    Update(TimeBase::Unscaled, _loop->GetTime().UnscaledDeltaTime);
  });
}

void TweenManager::Unhook() {
  if (_loop == nullptr) return;
  _loop->Remove(_scaledHook);
  _loop->Remove(_unscaledHook);
  _loop = nullptr;
  _scaledHook = 0;
  _unscaledHook = 0;
}

int TweenManager::KillAll(const void* target, bool complete) {
  // Tweens without a target all share the null key; killing them together
  // would be a surprise.
  if (target == nullptr) return 0;
  int found = 0;
  const size_t count = _roots.size();
  for (size_t i = 0; i < count; ++i) {
    // Looked at in place: only a node that is killed or searched is held, as kill callbacks
    // may change the list.
    const Node& peek = *_roots[i];
    if (peek.Killed || peek.Parent != nullptr) continue;
    if (peek.Target != target && !peek.Nests()) continue;
    std::shared_ptr<Node> node = _roots[i];
    if (node->Target == target) {
      ++found;
      if (complete) {
        node->CompleteRoot();
      } else {
        node->Kill();
      }
    } else {
      node->KillNested(target, found);
    }
  }
  // Nothing killed here leaves nothing to sweep (what others killed goes at the next update).
  if (found > 0 && !_updating) Compact();
  return found;
}

void TweenManager::Clear() {
  const size_t count = _roots.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<Node> node = _roots[i];
    if (node->Parent == nullptr) node->Kill();
  }
  if (!_updating) Compact();
}

bool TweenManager::IsTweening(const void* target) const {
  if (target == nullptr) return false;
  for (const auto& node : _roots) {
    if (node->Killed || node->Parent != nullptr) continue;
    if (node->Target == target || node->HasNested(target)) return true;
  }
  return false;
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(std::count_if(_roots.begin(), _roots.end(), [](const auto& node) {
    return !node->Killed && node->Parent == nullptr;
  }));
}

void TweenManager::Compact() {
  _roots.erase(
      std::remove_if(_roots.begin(), _roots.end(),
                     [](const auto& node) { return node->Killed || node->Parent != nullptr; }),
      _roots.end());
}

}  // namespace bulwark
