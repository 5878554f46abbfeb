// Inside the tween handles: the timeline every tween and sequence shares
// (delay, loops, callbacks, completion and kill) and the sequence itself.
// Private to the tween folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/tween.h"

namespace bulwark {
namespace tween_detail {

// Frame deltas are floats and 1/60 has no exact float, so a sum of steps may
// land a hair short of a mark it should reach; without this slack a 1 s tween
// could need 61 steps of 1/60 s.
constexpr double kSlack = 1e-6;

// A node's own time runs from 0 through its delay and then its loops. It only
// moves forward with events (AdvanceTo); a sequence that rewinds or plays back
// its children places them silently (Seek).
class Node {
 public:
  explicit Node(TweenManager* manager) : Manager(manager) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Settings.
  double Delay = 0.0;
  int Loops = 1;  // negative: endless
  LoopType Looping = LoopType::Restart;
  TimeBase Base = TimeBase::Scaled;
  const void* Target = nullptr;
  TweenCallback OnStart, OnUpdate, OnStepComplete, OnComplete, OnKill;

  TweenManager* Manager;
  Node* Parent = nullptr;  // the sequence holding this one; it owns us
  // Where the manager keeps this node in its list (kept up by its sweeps).
  size_t Slot = 0;
  // For a top-level node: the targets the manager lists it under.
  std::vector<const void*> ListedUnder;

  // Whole loops an incremental sequence above has already played (counted
  // in plays of this node); values are offset by that many loop changes.
  double Shift = 0.0;

  // Progress.
  double Time = 0.0;      // own time, delay included
  double Playhead = 0.0;  // time inside the loops, delay excluded
  int64_t LoopsDone = 0;
  bool Started = false;
  bool StartAnnounced = false;  // OnStart fires once, even if a sequence rewinds us
  bool Completed = false;
  bool CompleteAnnounced = false;
  bool Killed = false;
  bool Paused = false;
  bool TimingLocked = false;
  // Placed by Seek: events at the current time are still to come.
  bool Fresh = false;
  // A root node in the middle of an update; Complete() must wait for it.
  bool Busy = false;
  bool CompleteRequested = false;

  virtual double LoopDuration() const = 0;
  bool Endless() const;
  int64_t LoopCount() const;
  double TotalDuration() const;
  // How many times its net change one whole play makes (a yoyo with an even
  // number of loops ends where it started).
  double PlayMultiplier() const;

  // True when this node or a sequence above it was killed or asked to
  // complete: whatever is being played must stop at once.
  bool Interrupted() const;
  bool Alive() const;  // neither this nor anything above was killed
  const Node& Root() const;

  void AdvanceTo(double target);
  void Seek(double time);
  void Kill();

  // Entry points for top-level nodes.
  void UpdateRoot(double delta);
  void CompleteRoot();

  // For incremental sequences: every tween below notes its value at the
  // start of the first loop, then how far the value moved in that loop.
  virtual void MarkBases() {}
  virtual void MeasureChanges() {}

  // Kills nested nodes with the target; counts them.
  virtual void KillNested(const void* /*target*/, int& /*count*/) {}
  // Whether this node may hold others (KillNested and HasNested can find something).
  virtual bool Nests() const { return false; }
  virtual bool HasNested(const void* /*target*/) const { return false; }
  // The targets set on this node and on every node below it (null ones left out).
  virtual void CollectTargets(std::vector<const void*>& out) const {
    if (Target != nullptr) out.push_back(Target);
  }

 protected:
  virtual void Startup() = 0;
  // Forward play inside loop `loop`, between normalised positions p0 <= p1.
  virtual void PlayLoop(int64_t loop, double p0, double p1) = 0;
  // Loop `loop` begins (the previous one has just ended).
  virtual void BeginLoop(int64_t /*loop*/) {}
  // Silent placement at a normalised position of a loop.
  virtual void PlaceAt(int64_t loop, double p) = 0;
  virtual void KillChildren() {}

  bool Backward(int64_t loop) const { return Looping == LoopType::Yoyo && loop % 2 == 1; }
  static void Fire(const TweenCallback& callback);

 private:
  void FinishNow();
  void Settle();
};

// A tween of one value; the value itself is handled by ValueNode<T>.
class LeafNode : public Node {
 public:
  using Node::Node;

  double Duration = 0.0;
  Ease EaseType = Ease::Linear;
  float Amplitude = 0.0f;
  float Period = 0.0f;  // seconds
  bool Relative = false;

  double LoopDuration() const override { return Duration; }

 protected:
  void PlayLoop(int64_t loop, double p0, double p1) override;
  void PlaceAt(int64_t loop, double p) override;
  // e: eased progress of the loop; ownLoops: loops of its own incremental
  // looping already done; shift: see Node::Shift.
  virtual void Apply(double e, double ownLoops, double shift) = 0;
};

class SequenceNode final : public Node {
 public:
  using Node::Node;

  bool CanTake(const Node* child) const;
  // False when the child cannot be taken (nothing changes then).
  bool Insert(double at, std::shared_ptr<Node> child);
  void InsertCallback(double at, TweenCallback callback);
  double End() const { return _duration; }
  double LastAt() const { return _lastAt; }
  void AppendInterval(double seconds);

  double LoopDuration() const override { return _duration; }
  void MarkBases() override;
  void MeasureChanges() override;
  void KillNested(const void* target, int& count) override;
  bool HasNested(const void* target) const override;
  bool Nests() const override { return true; }
  void CollectTargets(std::vector<const void*>& out) const override;

 protected:
  void Startup() override;
  void PlayLoop(int64_t loop, double p0, double p1) override;
  void BeginLoop(int64_t loop) override;
  void PlaceAt(int64_t loop, double p) override;
  void KillChildren() override;

 private:
  struct Item {
    double At = 0.0;
    std::shared_ptr<Node> Child;  // or, without a child, a callback
    TweenCallback Callback;
    bool Fired = false;  // the callback has fired in the current loop
  };
  void SetChildShift(int64_t loop);
  void PlayForward(double from, double to);
  void PlaceChildren(double at);

  std::vector<Item> _items;
  double _duration = 0.0;
  double _lastAt = 0.0;
};

}  // namespace tween_detail
}  // namespace bulwark
