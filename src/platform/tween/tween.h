// Handles to running tweens and sequences. They are weak: once the animation
// has ended (completed or killed) every operation on a handle does nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/reactive/reactive.h"  // TimeBase
#include "platform/tween/ease.h"

namespace bulwark {

// What a looping animation does when a loop ends: start over, play back, or
// carry on from where it stopped (each loop adds the whole change again).
enum class LoopType { Restart, Yoyo, Incremental };

using TweenCallback = std::function<void()>;

class TweenManager;
class Sequence;
namespace tween_detail {
class Node;
class SequenceNode;
}

// What tweens and sequences share. A default handle stands for nothing.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Neither killed nor completed (a tween inside a sequence lives as long as
  // the sequence does, unless it is killed on its own).
  bool IsActive() const;
  // Active, not paused and not yet at its end; true while a delay runs out.
  bool IsPlaying() const;
  int CompletedLoops() const;
  // Seconds of one loop, without the delay.
  float Duration() const;

  // Ends the animation where it stands, or first jumps to its end (firing the
  // callbacks on the way) when `complete`. Either way OnKill fires. A tween
  // inside a sequence just stops moving; the sequence plays on.
  void Kill(bool complete = false);
  // Jumps to the end: the end value, OnStepComplete, OnUpdate, OnComplete,
  // then the animation ends. An endless loop ends after its current loop.
  // Inside a sequence the sequence owns the time: nothing happens.
  void Complete();
  // Pause and resume; a tween inside a sequence follows the sequence.
  void Pause();
  void Play();

 protected:
  explicit TweenHandle(std::weak_ptr<tween_detail::Node> node) : _node(std::move(node)) {}

  enum class Hook { Start, Update, StepComplete, Complete, Kill };
  void SetDelayImpl(float seconds);
  void SetLoopsImpl(int loops, LoopType type);
  void SetUpdateImpl(TimeBase base);
  void SetTargetImpl(const void* target);
  void SetCallbackImpl(Hook hook, TweenCallback callback);
  std::shared_ptr<tween_detail::Node> Lock() const { return _node.lock(); }

 private:
  friend class Sequence;
  std::weak_ptr<tween_detail::Node> _node;
};

// The settings both kinds take, chainable. Delay and loops are fixed once the
// animation has been updated or placed in a sequence; later calls are ignored.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  // Seconds to wait before starting; the start value is read when it ends.
  Self& SetDelay(float seconds) {
    SetDelayImpl(seconds);
    return Me();
  }
  // Total number of loops; -1 (any negative) loops until killed. Inside a
  // sequence an endless loop plays once.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    SetLoopsImpl(loops, type);
    return Me();
  }
  // Which of the manager's updates drives it; ignored inside a sequence.
  Self& SetUpdate(TimeBase base) {
    SetUpdateImpl(base);
    return Me();
  }
  // The key TweenManager::KillAll(target) finds it by.
  Self& SetTarget(const void* target) {
    SetTargetImpl(target);
    return Me();
  }
  // Once, when the delay is over and the start value has been read.
  Self& OnStart(TweenCallback callback) { return Set(Hook::Start, std::move(callback)); }
  // After every advance, once the new value is set.
  Self& OnUpdate(TweenCallback callback) { return Set(Hook::Update, std::move(callback)); }
  // At the end of each loop (also the last one).
  Self& OnStepComplete(TweenCallback callback) {
    return Set(Hook::StepComplete, std::move(callback));
  }
  // When the last loop has ended. A tween inside a looping sequence completes
  // again in every loop of the sequence.
  Self& OnComplete(TweenCallback callback) { return Set(Hook::Complete, std::move(callback)); }
  // When it ends for good: after OnComplete, or when killed.
  Self& OnKill(TweenCallback callback) { return Set(Hook::Kill, std::move(callback)); }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(std::weak_ptr<tween_detail::Node> node) : TweenHandle(std::move(node)) {}

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  Self& Set(Hook hook, TweenCallback callback) {
    SetCallbackImpl(hook, std::move(callback));
    return Me();
  }
};

// One value animated from a start to an end.
class Tween final : public TweenSettings<Tween> {
 public:
  Tween() = default;

  // Elastic eases also take an amplitude (in units of the change, at least 1)
  // and a period in seconds (0 picks 0.3 of the duration, 0.45 for InOut).
  Tween& SetEase(Ease ease, float amplitude = 0.0f, float period = 0.0f);
  // The end value becomes an offset: end = start + by (for rotations the
  // offset is applied after the start rotation). Relative tweens add their
  // change to whatever the value is, so several of them on one value add up.
  // Fixed once the tween has started.
  Tween& SetRelative(bool relative = true);

 private:
  friend class TweenManager;
  explicit Tween(std::weak_ptr<tween_detail::Node> node) : TweenSettings(std::move(node)) {}
};

// A timeline of tweens, nested sequences, intervals and callbacks. Its
// contents are fixed once it has been updated or placed in another sequence;
// only tweens and sequences that have not yet been updated, from the same
// manager and not already in a sequence, can be added. Invalid additions are
// ignored.
class Sequence final : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  // At the current end of the timeline.
  Sequence& Append(const TweenHandle& item);
  // At the same time as the item, interval or callback added last.
  Sequence& Join(const TweenHandle& item);
  // At `seconds` from the start of the timeline (which grows if needed).
  Sequence& Insert(float seconds, const TweenHandle& item);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float seconds, TweenCallback callback);

 private:
  friend class TweenManager;
  explicit Sequence(std::weak_ptr<tween_detail::Node> node) : TweenSettings(std::move(node)) {}
  static void Take(tween_detail::SequenceNode& seq, double at,
                   const std::shared_ptr<tween_detail::Node>& child);
};

}  // namespace bulwark
