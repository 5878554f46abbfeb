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
  // The frame loop's hooks capture `this`, so they have to be gone before the members are.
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
  Add(node);
  return Tween(node);
}

void TweenManager::Add(std::shared_ptr<Node> node) {
  node->Slot = _roots.size();
  _roots.push_back(std::move(node));
}

void TweenManager::NoteTarget(const Node& root, const void* target) {
  if (target == nullptr) return;
  auto& listed = const_cast<Node&>(root).ListedUnder;
  if (std::find(listed.begin(), listed.end(), target) != listed.end()) return;
  listed.push_back(target);
  _holders[target].push_back(&root);
  ++_holderEdits;
}

void TweenManager::NoteTargets(const Node& root, const Node& node) {
  std::vector<const void*> targets;
  node.CollectTargets(targets);
  for (const void* target : targets)
    NoteTarget(root, target);
}

std::vector<size_t> TweenManager::Holders(const void* target, size_t from, size_t to) const {
  std::vector<size_t> out;
  auto it = _holders.find(target);
  if (it == _holders.end()) return out;
  for (const Node* node : it->second) {
    if (node->Slot >= from && node->Slot < to) out.push_back(node->Slot);
  }
  std::sort(out.begin(), out.end());
  return out;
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
  Add(node);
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
  // Without this, hooking in twice would leave the first pair of hooks running and advance
  // everything twice per frame.
  Unhook();
  _loop = &loop;
  _scaledHook = loop.Add(FramePhase::TweensScaled,
                         [this] { Update(TimeBase::Scaled, _loop->GetTime().DeltaTime); });
  _unscaledHook = loop.Add(FramePhase::TweensUnscaled, [this] {
    Update(TimeBase::Unscaled, _loop->GetTime().UnscaledDeltaTime);
  });
}

void TweenManager::Unhook() {
  // A null `_loop` means not hooked, which makes repeated calls and the destructor's call
  // harmless.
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
  auto held = _holders.find(target);
  if (held == _holders.end() || held->second.empty()) return 0;
  int found = 0;
  const size_t count = _roots.size();
  // Only the top-level nodes that may hold the target are looked at, in list
  // order; every other one would be passed over anyway.
  ++_walking;
  uint64_t edits = _holderEdits;
  std::vector<size_t> slots = Holders(target, 0, count);
  for (size_t k = 0; k < slots.size(); ++k) {
    const size_t i = slots[k];
    // Looked at in place: only a node that is killed or searched is held, as kill callbacks
    // may change the list.
    const Node& peek = *_roots[i];
    if (!peek.Killed && peek.Parent == nullptr && (peek.Target == target || peek.Nests())) {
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
    if (_holderEdits != edits) {
      // A callback set targets: look again at what is still ahead.
      edits = _holderEdits;
      slots = Holders(target, i + 1, count);
      slots.insert(slots.begin(), i);  // keeps k pointing at this slot
      k = 0;
    }
  }
  --_walking;
  // What was killed is swept at the next update: sweeping here would walk the whole list.
  return found;
}

void TweenManager::Clear() {
  ++_walking;
  const size_t count = _roots.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<Node> node = _roots[i];
    if (node->Parent == nullptr) node->Kill();
  }
  --_walking;
  if (!_updating) Compact();
}

bool TweenManager::IsTweening(const void* target) const {
  if (target == nullptr) return false;
  for (size_t i : Holders(target, 0, _roots.size())) {
    const Node& node = *_roots[i];
    if (node.Killed || node.Parent != nullptr) continue;
    if (node.Target == target || node.HasNested(target)) return true;
  }
  return false;
}

// Filters instead of using the size of `_roots`, since killed and nested nodes stay listed until
// the next Compact.
size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(std::count_if(_roots.begin(), _roots.end(), [](const auto& node) {
    return !node->Killed && node->Parent == nullptr;
  }));
}

void TweenManager::Compact() {
  // A bulk kill under way walks the list by slot: the sweep waits for the next update.
  if (_walking > 0) return;
  // One pass: those swept leave the targets' lists, the others move up and
  // learn their new slot (as remove_if would move them).
  size_t next = 0;
  for (size_t i = 0; i < _roots.size(); ++i) {
    Node& node = *_roots[i];
    if (node.Killed || node.Parent != nullptr) {
      Unlist(node);
      continue;
    }
    if (next != i) {
      node.Slot = next;
      _roots[next] = std::move(_roots[i]);
    }
    ++next;
  }
  if (next == _roots.size()) return;
  _roots.resize(next);
  // Targets with nobody left keep their (empty) lists, as a new tween of
  // the same target usually follows; only when they pile up are they dropped.
  if (_holders.size() > 64 && _holders.size() > 4 * _roots.size()) {
    std::erase_if(_holders, [](const auto& entry) { return entry.second.empty(); });
  }
}

void TweenManager::Unlist(Node& node) {
  for (const void* target : node.ListedUnder) {
    auto it = _holders.find(target);
    if (it == _holders.end()) continue;
    std::vector<const Node*>& listed = it->second;
    auto at = std::find(listed.begin(), listed.end(), &node);
    if (at == listed.end()) continue;
    *at = listed.back();
    listed.pop_back();
  }
  node.ListedUnder.clear();
}

}  // namespace bulwark
