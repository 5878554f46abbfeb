// The shared timeline of tweens and sequences: how time crosses delays and
// loop ends, in which order the callbacks fire, and how a sequence drives
// its children.
#include "platform/tween/tween_node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace bulwark {
namespace tween_detail {
namespace {

// An endless loop handed a huge delta would otherwise fire its step callback
// millions of times inside one update.
constexpr int64_t kMaxLoopsPerAdvance = 1000;

}  // namespace

void Node::Fire(const TweenCallback& callback) {
  if (!callback) return;
  // A copy: the callback may replace itself on the node while it runs.
  TweenCallback copy = callback;
  copy();
}

bool Node::Endless() const {
  // Nested endless loops play once: the sequence needs an end. A loop of no
  // length cannot repeat forever either.
  return Loops < 0 && Parent == nullptr && LoopDuration() > 0.0;
}

int64_t Node::LoopCount() const {
  return Loops < 1 ? 1 : Loops;
}

double Node::TotalDuration() const {
  if (Endless()) return std::numeric_limits<double>::infinity();
  return Delay + LoopDuration() * static_cast<double>(LoopCount());
}

double Node::PlayMultiplier() const {
  int64_t n = LoopCount();
  switch (Looping) {
    case LoopType::Restart:
      return 1.0;
    case LoopType::Yoyo:
      return static_cast<double>(n % 2);
    case LoopType::Incremental:
      return static_cast<double>(n);
  }
  return 1.0;
}

bool Node::Interrupted() const {
  for (const Node* n = this; n != nullptr; n = n->Parent) {
    if (n->Killed || n->CompleteRequested) return true;
  }
  return false;
}

bool Node::Alive() const {
  for (const Node* n = this; n != nullptr; n = n->Parent) {
    if (n->Killed) return false;
  }
  return true;
}

const Node& Node::Root() const {
  const Node* n = this;
  while (n->Parent != nullptr)
    n = n->Parent;
  return *n;
}

void Node::AdvanceTo(double target) {
  if (Killed) return;
  TimingLocked = true;
  if (Completed && CompleteAnnounced) {
    Time = std::max(Time, target);
    Fresh = false;
    return;
  }
  if (Started && !Fresh && target <= Time) return;
  Fresh = false;
  const double total = TotalDuration();
  if (target >= total - kSlack) target = total;
  target = std::max(target, Time);
  Time = target;

  if (!Started) {
    if (target + kSlack < Delay) return;
    Started = true;
    Playhead = 0.0;
    LoopsDone = 0;
    Startup();
    if (Interrupted()) return;
    if (!StartAnnounced) {
      StartAnnounced = true;
      Fire(OnStart);
      if (Interrupted()) return;
    }
  } else if (target + kSlack < Delay) {
    return;  // rewound by a sequence and waiting out the delay again
  }

  const double length = LoopDuration();
  const double reach = std::max(0.0, target - Delay);
  if (Endless()) {
    // Skip whole pairs of loops so that a yoyo keeps its direction.
    auto ahead = static_cast<int64_t>((reach - Playhead) / length);
    if (ahead > kMaxLoopsPerAdvance) {
      int64_t skip = (ahead - kMaxLoopsPerAdvance) / 2 * 2;
      LoopsDone += skip;
      Playhead += static_cast<double>(skip) * length;
    }
  }
  while (!Completed) {
    const int64_t loop = LoopsDone;
    const double loopStart = static_cast<double>(loop) * length;
    const double p0 = length > 0.0 ? std::clamp((Playhead - loopStart) / length, 0.0, 1.0) : 0.0;
    if (length <= 0.0 || reach + kSlack >= loopStart + length) {
      // This update crosses the end of the loop.
      PlayLoop(loop, p0, 1.0);
      if (Interrupted()) return;
      Playhead = loopStart + length;
      ++LoopsDone;
      const bool last = !Endless() && LoopsDone >= LoopCount();
      if (last) Completed = true;
      Fire(OnStepComplete);
      if (Interrupted()) return;
      if (last) break;
      BeginLoop(LoopsDone);
      if (Interrupted()) return;
    } else {
      const double p1 = std::clamp((reach - loopStart) / length, p0, 1.0);
      PlayLoop(loop, p0, p1);
      if (Interrupted()) return;
      Playhead = std::max(Playhead, reach);
      break;
    }
  }

  Fire(OnUpdate);
  if (Interrupted()) return;
  if (Completed && !CompleteAnnounced) {
    CompleteAnnounced = true;
    Fire(OnComplete);
  }
}

void Node::Seek(double time) {
  if (Killed) return;
  const double total = TotalDuration();
  time = std::clamp(time, 0.0, total);
  Time = time;
  Fresh = true;
  if (!Started) return;
  // The state just before `time`: events exactly at `time` are still to come.
  Completed = false;
  CompleteAnnounced = false;
  LoopsDone = 0;
  Playhead = 0.0;
  int64_t loop = 0;
  double p = 0.0;
  const double length = LoopDuration();
  const double reach = time - Delay;
  const int64_t count = LoopCount();
  if (reach > kSlack) {
    if (length <= 0.0) {
      loop = count - 1;
      p = 1.0;
      LoopsDone = count;
      Completed = true;
      CompleteAnnounced = true;
    } else {
      loop = static_cast<int64_t>(std::ceil(reach / length - 1e-9)) - 1;
      loop = std::clamp<int64_t>(loop, 0, count - 1);
      p = std::clamp((reach - static_cast<double>(loop) * length) / length, 0.0, 1.0);
      LoopsDone = loop;
      Playhead = reach;
    }
  }
  PlaceAt(loop, p);
}

void Node::Kill() {
  if (Killed) return;
  Killed = true;
  KillChildren();
  Fire(OnKill);
}

void Node::FinishNow() {
  if (Endless()) Loops = static_cast<int>(std::min<int64_t>(LoopsDone + 1, 1 << 30));
  Fresh = true;  // events at the end that were interrupted are still due
  AdvanceTo(TotalDuration());
}

void Node::Settle() {
  while (!Killed && CompleteRequested) {
    CompleteRequested = false;
    FinishNow();
  }
  Busy = false;
  if (!Killed && Completed) Kill();
}

void Node::UpdateRoot(double delta) {
  Busy = true;
  AdvanceTo(Time + delta);
  Settle();
}

void Node::CompleteRoot() {
  // Already at the end: the update under way announces it.
  if (Killed || Completed) return;
  if (Busy) {
    // Called from one of our own callbacks: finish once the update unwinds.
    CompleteRequested = true;
    return;
  }
  Busy = true;
  FinishNow();
  Settle();
}

// --- tweens of one value ---

void LeafNode::PlayLoop(int64_t loop, double /*p0*/, double p1) {
  PlaceAt(loop, p1);
}

void LeafNode::PlaceAt(int64_t loop, double p) {
  const double q = Backward(loop) ? 1.0 - p : p;
  // The period is given in seconds; the curve wants it per unit of duration.
  const float period =
      Period > 0.0f && Duration > 0.0 ? static_cast<float>(Period / Duration) : 0.0f;
  const double e = EaseValue(EaseType, static_cast<float>(q), Amplitude, period);
  const double ownLoops = Looping == LoopType::Incremental ? static_cast<double>(loop) : 0.0;
  Apply(e, ownLoops, Shift);
}

// --- sequences ---

bool SequenceNode::CanTake(const Node* child) const {
  if (child == nullptr || child == this || Killed || TimingLocked) return false;
  if (child->Manager != Manager || child->Killed || child->Parent != nullptr) return false;
  if (child->TimingLocked || child->Started || child->Time > 0.0) return false;
  for (const Node* n = Parent; n != nullptr; n = n->Parent) {
    if (n == child) return false;
  }
  return true;
}

bool SequenceNode::Insert(double at, std::shared_ptr<Node> child) {
  if (!CanTake(child.get())) return false;
  at = std::isfinite(at) ? std::max(0.0, at) : 0.0;
  child->Parent = this;
  child->TimingLocked = true;
  _duration = std::max(_duration, at + child->TotalDuration());
  _lastAt = at;
  Item item;
  item.At = at;
  item.Child = std::move(child);
  _items.push_back(std::move(item));
  return true;
}

void SequenceNode::InsertCallback(double at, TweenCallback callback) {
  if (Killed || TimingLocked) return;
  at = std::isfinite(at) ? std::max(0.0, at) : 0.0;
  _duration = std::max(_duration, at);
  _lastAt = at;
  Item item;
  item.At = at;
  item.Callback = std::move(callback);
  _items.push_back(std::move(item));
}

void SequenceNode::AppendInterval(double seconds) {
  if (Killed || TimingLocked) return;
  _lastAt = _duration;
  if (seconds > 0.0 && std::isfinite(seconds)) _duration += seconds;
}

void SequenceNode::Startup() {
  // Items play in time order; those at one time in the order they were added.
  std::stable_sort(_items.begin(), _items.end(),
                   [](const Item& a, const Item& b) { return a.At < b.At; });
  for (Item& item : _items)
    item.Fired = false;
  SetChildShift(0);
  if (Looping == LoopType::Incremental) MarkBases();
}

void SequenceNode::MarkBases() {
  for (Item& item : _items) {
    if (item.Child) item.Child->MarkBases();
  }
}

void SequenceNode::MeasureChanges() {
  for (Item& item : _items) {
    if (item.Child) item.Child->MeasureChanges();
  }
}

void SequenceNode::SetChildShift(int64_t loop) {
  double shift = Shift * PlayMultiplier();
  if (Looping == LoopType::Incremental) shift += static_cast<double>(loop);
  for (Item& item : _items) {
    if (item.Child) item.Child->Shift = shift;
  }
}

void SequenceNode::PlayLoop(int64_t loop, double p0, double p1) {
  SetChildShift(loop);
  const double length = _duration;
  if (Backward(loop)) {
    PlaceChildren(length - p1 * length);
    return;
  }
  PlayForward(p0 * length, p1 * length);
}

void SequenceNode::PlayForward(double from, double to) {
  // Stop at every start and end of an item inside the span, so that items
  // earlier on the timeline finish before later ones begin.
  std::vector<double> marks;
  auto mark = [&](double t) {
    if (t > from + kSlack && t < to - kSlack) marks.push_back(t);
  };
  for (const Item& item : _items) {
    mark(item.At);
    if (item.Child) {
      mark(item.At + item.Child->Delay);
      mark(item.At + item.Child->TotalDuration());
    }
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(
      std::unique(marks.begin(), marks.end(), [](double a, double b) { return b - a <= kSlack; }),
      marks.end());
  marks.push_back(to);

  for (double x : marks) {
    // Index loop: callbacks cannot add items (the sequence is locked), but
    // the shared_ptr copy keeps a child alive even if it is killed meanwhile.
    for (size_t i = 0; i < _items.size(); ++i) {
      Item& item = _items[i];
      if (x + kSlack < item.At) continue;
      if (item.Child) {
        std::shared_ptr<Node> child = item.Child;
        if (child->Killed) continue;
        child->AdvanceTo(std::max(0.0, x - item.At));
      } else if (!item.Fired) {
        item.Fired = true;
        Fire(item.Callback);
      }
      if (Interrupted()) return;
    }
  }
}

void SequenceNode::PlaceChildren(double at) {
  // Items not yet reached go back to their start, latest first; then those
  // reached take their place in time order, so the earliest item's state is
  // what a value shared by several items ends up with.
  for (size_t i = _items.size(); i-- > 0;) {
    Item& item = _items[i];
    if (!item.Child || item.Child->Killed || !item.Child->Started) continue;
    if (at + kSlack < item.At) item.Child->Seek(0.0);
    if (Interrupted()) return;
  }
  for (Item& item : _items) {
    if (!item.Child || item.Child->Killed || !item.Child->Started) continue;
    if (at + kSlack >= item.At) item.Child->Seek(at - item.At);
    if (Interrupted()) return;
  }
}

void SequenceNode::BeginLoop(int64_t loop) {
  SetChildShift(loop);
  if (Looping == LoopType::Yoyo) {
    // Callbacks fire only while the timeline plays forward; the children are
    // already where the previous loop left them.
    for (Item& item : _items)
      item.Fired = Backward(loop);
    return;
  }
  for (Item& item : _items)
    item.Fired = false;
  // Incremental: each loop carries on from where the previous one ended, so
  // every tween is offset by how far its value moved in the first loop.
  if (Looping == LoopType::Incremental && loop == 1) MeasureChanges();
  // Back to the start (for Incremental, the shifted start).
  PlaceChildren(0.0);
}

void SequenceNode::PlaceAt(int64_t loop, double p) {
  SetChildShift(loop);
  const bool backward = Backward(loop);
  double at = p * _duration;
  if (backward) at = _duration - at;
  PlaceChildren(at);
  for (Item& item : _items) {
    if (!item.Child) item.Fired = backward || item.At + kSlack < at;
  }
}

void SequenceNode::KillChildren() {
  for (Item& item : _items) {
    if (item.Child) {
      std::shared_ptr<Node> child = item.Child;
      child->Kill();
    }
  }
}

void SequenceNode::KillNested(const void* target, int& count) {
  for (size_t i = 0; i < _items.size(); ++i) {
    std::shared_ptr<Node> child = _items[i].Child;
    if (!child || child->Killed) continue;
    if (child->Target == target) {
      child->Kill();
      ++count;
    } else {
      child->KillNested(target, count);
    }
  }
}

bool SequenceNode::HasNested(const void* target) const {
  for (const Item& item : _items) {
    if (!item.Child || item.Child->Killed) continue;
    if (item.Child->Target == target || item.Child->HasNested(target)) return true;
  }
  return false;
}

void SequenceNode::CollectTargets(std::vector<const void*>& out) const {
  Node::CollectTargets(out);
  for (const Item& item : _items) {
    if (item.Child) item.Child->CollectTargets(out);
  }
}

}  // namespace tween_detail
}  // namespace bulwark
