// Timers, next-step callbacks and routines counted in the frame loop's deltas.
#include "platform/reactive/reactive.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bulwark {

Disposable::Disposable(std::function<void()> onDispose) : _state(std::make_shared<State>()) {
  _state->OnDispose = std::move(onDispose);
}

Disposable::Disposable(std::function<void()> onDispose, std::weak_ptr<const void> watched)
    : Disposable(std::move(onDispose)) {
  _state->Watched = std::move(watched);
  _state->Watches = true;
}

void Disposable::Dispose() {
  if (!_state || _state->Disposed) return;
  _state->Disposed = true;
  // Moved out first: the callback may drop the last copy of this handle.
  auto fn = std::move(_state->OnDispose);
  _state->OnDispose = nullptr;
  if (fn) fn();
}

bool Disposable::IsDisposed() const {
  return !_state || _state->Disposed;
}

bool Disposable::IsOver() const {
  return IsDisposed() || (_state->Watches && _state->Watched.expired());
}

void DisposableGroup::Add(Disposable d) {
  if (_disposed) {
    d.Dispose();
    return;
  }
  if (_items.size() >= _dropAt) DropOver();
  _items.push_back(std::move(d));
}

void DisposableGroup::DropOver() {
  // Disposing a member that is over does nothing, so letting it go early changes nothing but
  // the memory held; the others keep their order.
  std::erase_if(_items, [](const Disposable& d) { return d.IsOver(); });
  _dropAt = std::max(kFirstDrop, 2 * _items.size());
}

void DisposableGroup::Dispose() {
  _disposed = true;
  Clear();
  _disposed = true;
}

void DisposableGroup::Clear() {
  // A member's dispose callback may add to the group; it lands in the fresh
  // list (or is disposed at once when the group is disposed).
  std::vector<Disposable> items;
  items.swap(_items);
  _dropAt = kFirstDrop;
  for (auto& d : items)
    d.Dispose();
  _disposed = false;
}

namespace {

// Frame deltas are floats and 1/60 has no exact float, so a sum of steps may
// land a hair below the duration it should reach; without this slack a 4 s
// timer would need 241 steps instead of 240.
constexpr double kElapsedSlack = 1e-6;

double SanitizeSeconds(float seconds) {
  // NaN and negative waits mean "as soon as possible".
  return seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
}

}  // namespace

struct Scheduler::Item {
  enum class Kind { Timer, NextStep, Routine };
  Kind What = Kind::Timer;
  TimeBase Base = TimeBase::Scaled;
  std::function<void()> Fn;
  std::function<Wait()> Step;
  bool WaitsForFrame = false;
  double Elapsed = 0.0;
  double Duration = 0.0;
  // Counting starts with the first frame work after the one that was current
  // when the item started waiting, so nothing fires synchronously.
  uint64_t StartFrame = 0;
  bool Finished = false;
};

Scheduler::Scheduler(FrameLoop& loop) : _loop(loop) {
  _scaledHook = _loop.Add(FramePhase::ReactiveScaled,
                          [this] { Tick(TimeBase::Scaled, _loop.GetTime().DeltaTime); });
  _unscaledHook = _loop.Add(FramePhase::ReactiveUnscaled, [this] {
    Tick(TimeBase::Unscaled, _loop.GetTime().UnscaledDeltaTime);
  });
  _stepHook = _loop.AddBeforeFixedStep([this] { RunNextStep(); });
}

Scheduler::~Scheduler() {
  _loop.Remove(_scaledHook);
  _loop.Remove(_unscaledHook);
  _loop.Remove(_stepHook);
}

namespace {

// The handle only observes the item: once the scheduler is gone (or the item
// has been dropped, having fired or finished) disposing does nothing, and the
// handle is over.
template <typename ItemT>
Disposable Observe(const std::shared_ptr<ItemT>& item) {
  return Disposable(
      [weak = std::weak_ptr<ItemT>(item)] {
        if (auto it = weak.lock()) it->Finished = true;
      },
      std::weak_ptr<const void>(item));
}

}  // namespace

Disposable Scheduler::After(float seconds, std::function<void()> fn, TimeBase base) {
  auto item = std::make_shared<Item>();
  item->What = Item::Kind::Timer;
  item->Base = base;
  item->Fn = std::move(fn);
  item->Duration = SanitizeSeconds(seconds);
  item->StartFrame = _loop.GetTime().FrameCount;
  _items.push_back(item);
  return Observe(item);
}

Disposable Scheduler::NextFixedStep(std::function<void()> fn) {
  auto item = std::make_shared<Item>();
  item->What = Item::Kind::NextStep;
  item->Fn = std::move(fn);
  _nextStep.push_back(item);
  return Observe(item);
}

Disposable Scheduler::StartRoutine(std::function<Wait()> step, TimeBase base) {
  auto item = std::make_shared<Item>();
  item->What = Item::Kind::Routine;
  item->Base = base;
  item->Step = std::move(step);
  Disposable handle = Observe(item);
  Wait first = item->Step();
  if (first.What == Wait::Kind::Done) return handle;
  item->WaitsForFrame = first.What == Wait::Kind::NextFrame;
  item->Duration = SanitizeSeconds(first.Duration);
  item->StartFrame = _loop.GetTime().FrameCount;
  _items.push_back(item);
  return handle;
}

size_t Scheduler::PendingCount() const {
  auto live = [](const std::shared_ptr<Item>& item) { return !item->Finished; };
  return static_cast<size_t>(std::count_if(_items.begin(), _items.end(), live) +
                             std::count_if(_nextStep.begin(), _nextStep.end(), live));
}

void Scheduler::Tick(TimeBase base, float delta) {
  const uint64_t frame = _loop.GetTime().FrameCount;
  const double dt = std::max(0.0, static_cast<double>(delta));
  ++_ticking;
  // Items added by callbacks wait for the next frame; the count is fixed
  // first, and each item is held by a local copy because the list may grow
  // (and reallocate) while a callback runs.
  const size_t count = _items.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<Item> item = _items[i];
    if (item->Finished || item->Base != base || item->StartFrame >= frame) continue;
    if (!item->WaitsForFrame) {
      item->Elapsed += dt;
      if (item->Elapsed + kElapsedSlack < item->Duration) continue;
    }
    if (item->What == Item::Kind::Timer) {
      item->Finished = true;
      auto fn = std::move(item->Fn);
      item->Fn = nullptr;
      if (fn) fn();
      continue;
    }
    Wait next = item->Step();
    if (item->Finished) continue;  // disposed from inside its own step
    if (next.What == Wait::Kind::Done) {
      item->Finished = true;
      continue;
    }
    item->WaitsForFrame = next.What == Wait::Kind::NextFrame;
    item->Elapsed = 0.0;
    item->Duration = SanitizeSeconds(next.Duration);
    item->StartFrame = frame;
  }
  --_ticking;
  if (_ticking == 0) {
    _items.erase(std::remove_if(_items.begin(), _items.end(),
                                [](const std::shared_ptr<Item>& item) { return item->Finished; }),
                 _items.end());
  }
}

void Scheduler::RunNextStep() {
  // Callbacks scheduled from here belong to the step after this one.
  std::vector<std::shared_ptr<Item>> batch;
  batch.swap(_nextStep);
  for (auto& item : batch) {
    if (item->Finished) continue;
    item->Finished = true;
    auto fn = std::move(item->Fn);
    item->Fn = nullptr;
    if (fn) fn();
  }
}

}  // namespace bulwark
