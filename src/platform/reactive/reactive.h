// One-shot timers, next-fixed-step callbacks and stepped routines, all
// cancellable through disposables. Driven by the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/time/frame_loop.h"

namespace bulwark {

// A handle that cancels what it stands for. Disposing twice is harmless; a
// default handle stands for nothing (and counts as disposed). Copies share
// one state: disposing one disposes all.
class Disposable {
 public:
  Disposable() = default;
  explicit Disposable(std::function<void()> onDispose);
  // A handle on something that may also end by itself (a timer that fired):
  // it lives as long as `watched` does, and once that is gone the handle is
  // over and disposing it must do nothing.
  Disposable(std::function<void()> onDispose, std::weak_ptr<const void> watched);
  void Dispose();
  bool IsDisposed() const;
  // Disposed, or what it stands for has ended by itself: nothing is left to
  // cancel.
  bool IsOver() const;

 private:
  struct State {
    std::function<void()> OnDispose;
    std::weak_ptr<const void> Watched;
    bool Watches = false;
    bool Disposed = false;
  };
  std::shared_ptr<State> _state;
};

// Disposes everything added to it at once; adding to a disposed group
// disposes the newcomer immediately. A group that lives long (a hero's, which
// gathers a timer per spell) lets go of members that are over as it grows, so
// it holds no more than what may still be cancelled.
class DisposableGroup {
 public:
  ~DisposableGroup() = default;
  void Add(Disposable d);
  void Dispose();
  bool IsDisposed() const { return _disposed; }
  // Disposes the members and opens the group again.
  void Clear();
  // The members held, over or not.
  size_t Size() const { return _items.size(); }

 private:
  // Below this many members a group never looks for what is over.
  static constexpr size_t kFirstDrop = 16;

  void DropOver();

  std::vector<Disposable> _items;
  // The size at which Add next drops the members that are over: twice what was kept the last
  // time, so each Add costs a constant share of the dropping.
  size_t _dropAt = kFirstDrop;
  bool _disposed = false;
};

enum class TimeBase { Scaled, Unscaled };

// What a stepped routine waits for before its next step.
struct Wait {
  enum class Kind { Seconds, NextFrame, Done };
  Kind What = Kind::Done;
  float Duration = 0.0f;

  static Wait Seconds(float s) { return {Kind::Seconds, s}; }
  static Wait NextFrame() { return {Kind::NextFrame, 0.0f}; }
  static Wait Finish() { return {Kind::Done, 0.0f}; }
};

class Scheduler {
 public:
  // Hooks itself into the loop: timers and routines in their per-frame
  // phases (scaled, then unscaled), next-step callbacks before each fixed step.
  explicit Scheduler(FrameLoop& loop);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls fn once, after `seconds` of the given time base have passed.
  Disposable After(float seconds, std::function<void()> fn, TimeBase base = TimeBase::Scaled);
  // Calls fn at the start of the next fixed step.
  Disposable NextFixedStep(std::function<void()> fn);
  // Runs step() now and again whenever the wait it returned is over, until
  // it returns Wait::Finish(). Timers and waits start counting with the next
  // frame work, so nothing fires synchronously. Callbacks may schedule and
  // dispose freely, but must not destroy the scheduler itself.
  Disposable StartRoutine(std::function<Wait()> step, TimeBase base = TimeBase::Scaled);

  size_t PendingCount() const;

 private:
  struct Item;
  void Tick(TimeBase base, float delta);
  void RunNextStep();

  FrameLoop& _loop;
  LoopHookId _scaledHook = 0;
  LoopHookId _unscaledHook = 0;
  LoopHookId _stepHook = 0;
  std::vector<std::shared_ptr<Item>> _items;
  std::vector<std::shared_ptr<Item>> _nextStep;
  int _ticking = 0;  // finished items are dropped only outside the iteration
};

}  // namespace bulwark
