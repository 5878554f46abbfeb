// The handle operations: each looks the animation up and does nothing once it
// has ended.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_node.h"

namespace bulwark {

using tween_detail::LeafNode;
using tween_detail::Node;
using tween_detail::SequenceNode;

namespace {

// Callers pass a locked shared_ptr, so the node outlives the call even when a callback run by it
// ends the animation.
bool Settable(const std::shared_ptr<Node>& node) {
  return node && node->Alive();
}

bool TimingOpen(const std::shared_ptr<Node>& node) {
  return Settable(node) && !node->TimingLocked && !node->Started;
}

}  // namespace

bool TweenHandle::IsActive() const {
  auto node = Lock();
  return node && node->Alive();
}

// Pause and Play only ever set the flag on a top-level node, so a nested tween has to read it from
// its root.
bool TweenHandle::IsPlaying() const {
  auto node = Lock();
  return node && node->Alive() && !node->Completed && !node->Root().Paused;
}

int TweenHandle::CompletedLoops() const {
  auto node = Lock();
  if (!node || !node->Alive()) return 0;
  // Clamped before narrowing: a count past 2147483647 reads as 2147483647 instead of wrapping.
  return static_cast<int>(std::min<int64_t>(node->LoopsDone, std::numeric_limits<int>::max()));
}

float TweenHandle::Duration() const {
  auto node = Lock();
  return node && node->Alive() ? static_cast<float>(node->LoopDuration()) : 0.0f;
}

void TweenHandle::Kill(bool complete) {
  auto node = Lock();
  if (!Settable(node)) return;
  // For a nested tween `complete` is ignored and it falls through to the plain kill, because the
  // sequence owns its time.
  if (complete && node->Parent == nullptr) {
    // Completing ends the tween as well.
    node->CompleteRoot();
    return;
  }
  node->Kill();
}

void TweenHandle::Complete() {
  auto node = Lock();
  if (!Settable(node) || node->Parent != nullptr) return;
  node->CompleteRoot();
}

void TweenHandle::Pause() {
  auto node = Lock();
  if (Settable(node) && node->Parent == nullptr) node->Paused = true;
}

void TweenHandle::Play() {
  auto node = Lock();
  if (Settable(node) && node->Parent == nullptr) node->Paused = false;
}

void TweenHandle::SetDelayImpl(float seconds) {
  auto node = Lock();
  if (!TimingOpen(node)) return;
  // NaN fails the comparison and infinity the finite test, so both become no delay, as does -2.
  node->Delay = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0;
}

void TweenHandle::SetLoopsImpl(int loops, LoopType type) {
  auto node = Lock();
  if (!TimingOpen(node)) return;
  // Every negative count is stored as -1 and 0 is raised to 1: -5 gives -1, 0 gives 1, 3 stays 3.
  node->Loops = loops < 0 ? -1 : std::max(1, loops);
  node->Looping = type;
}

void TweenHandle::SetUpdateImpl(TimeBase base) {
  auto node = Lock();
  // Open even after the start: TweenManager::Update compares Base on each pass, so a running tween
  // can change clocks.
  if (Settable(node)) node->Base = base;
}

void TweenHandle::SetTargetImpl(const void* target) {
  auto node = Lock();
  if (!Settable(node)) return;
  node->Target = target;
  // The manager indexes top-level nodes only, so a nested node's target is listed under its root.
  // An earlier target stays listed there too, which is why KillAll compares Target again before it
  // kills.
  node->Manager->NoteTarget(node->Root(), target);
}

void TweenHandle::SetCallbackImpl(Hook hook, TweenCallback callback) {
  auto node = Lock();
  if (!Settable(node)) return;
  switch (hook) {
    case Hook::Start:
      node->OnStart = std::move(callback);
      break;
    case Hook::Update:
      node->OnUpdate = std::move(callback);
      break;
    case Hook::StepComplete:
      node->OnStepComplete = std::move(callback);
      break;
    case Hook::Complete:
      node->OnComplete = std::move(callback);
      break;
    case Hook::Kill:
      node->OnKill = std::move(callback);
      break;
  }
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  auto node = std::static_pointer_cast<LeafNode>(Lock());
  if (!node || !node->Alive()) return *this;
  node->EaseType = ease;
  // A non-finite amplitude becomes 0, which EaseValue treats as 1; a bad period becomes 0, which
  // picks the default.
  node->Amplitude = std::isfinite(amplitude) ? amplitude : 0.0f;
  node->Period = period > 0.0f && std::isfinite(period) ? period : 0.0f;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  auto node = std::static_pointer_cast<LeafNode>(Lock());
  // Tests Started but not TimingLocked, so a tween already placed in a sequence can still be made
  // relative until it starts.
  if (!node || !node->Alive() || node->Started) return *this;
  node->Relative = relative;
  return *this;
}

namespace {

// The unchecked cast holds because only NewSequence hands out non-empty Sequence handles, over a
// SequenceNode; an empty pointer stays empty.
std::shared_ptr<SequenceNode> AsSequence(const std::shared_ptr<Node>& node) {
  return std::static_pointer_cast<SequenceNode>(node);
}

}  // namespace

void Sequence::Take(SequenceNode& seq, double at, const std::shared_ptr<Node>& child) {
  // The manager finds the child's targets through the top of the sequence from now on.
  if (seq.Insert(at, child)) seq.Manager->NoteTargets(seq.Root(), *child);
}

Sequence& Sequence::Append(const TweenHandle& item) {
  if (auto seq = AsSequence(Lock())) Take(*seq, seq->End(), item.Lock());
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& item) {
  // After appending A (1 s) and B (2 s), a joined C starts at 1 s, alongside B.
  if (auto seq = AsSequence(Lock())) Take(*seq, seq->LastAt(), item.Lock());
  return *this;
}

Sequence& Sequence::Insert(float seconds, const TweenHandle& item) {
  if (auto seq = AsSequence(Lock())) Take(*seq, seconds, item.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto seq = AsSequence(Lock())) seq->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  // Callbacks carry no target, so they bypass Take and its indexing.
  if (auto seq = AsSequence(Lock())) seq->InsertCallback(seq->End(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenCallback callback) {
  if (auto seq = AsSequence(Lock())) seq->InsertCallback(seconds, std::move(callback));
  return *this;
}

}  // namespace bulwark
