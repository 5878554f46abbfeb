// The loop every front end shares: fixed steps from accumulated scaled time,
// then the per-frame work in one fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/time/time.h"

namespace bulwark {

// The per-frame work, in the order it runs after a frame's fixed steps.
enum class FramePhase : int {
  PointerInput = 0,
  ReactiveScaled,      // reactive timers and stepped routines in scaled time
  ReactiveUnscaled,    // the same in unscaled time
  Navigation,          // navigation agents
  Animation,           // animation state machines and their events
  Behaviours,          // per-frame behaviours
  TweensScaled,
  TweensUnscaled,
  WindowFades,
  GuiConditions,
  CameraWidgets,       // widgets that follow the camera
  Draw,
  Count
};

using LoopHookId = uint64_t;

class FrameLoop {
 public:
  static constexpr int MaxStepsPerFrame = 8;
  using Hook = std::function<void()>;

  explicit FrameLoop(Time& time) : _time(time) {}

  Time& GetTime() { return _time; }

  // The game's fixed step.
  void SetFixedStep(Hook step) { _fixedStep = std::move(step); }
  // Runs at the start of every fixed step, before the game's step.
  LoopHookId AddBeforeFixedStep(Hook hook);
  LoopHookId Add(FramePhase phase, Hook hook);
  void Remove(LoopHookId id);

  // One frame of real time: accumulates realSeconds x TimeScale, runs the
  // fixed steps it allows (at most MaxStepsPerFrame, the rest is dropped),
  // then the per-frame work. Returns the number of fixed steps run.
  int RunFrame(float realSeconds);

  // One fixed step followed by the per-frame work with the step as the
  // frame's time (scaled and unscaled). What the console's `step` does.
  void RunStep();

  // Only the per-frame work, with the given deltas.
  void RunFrameWork(float scaledDelta, float unscaledDelta);

  float Accumulator() const { return _accumulator; }

 private:
  struct Entry {
    LoopHookId Id;
    Hook Fn;
  };
  void RunList(std::vector<Entry>& list);
  void RunFixedStep();

  Time& _time;
  Hook _fixedStep;
  std::vector<Entry> _beforeFixed;
  std::array<std::vector<Entry>, static_cast<size_t>(FramePhase::Count)> _phases;
  LoopHookId _nextId = 1;
  float _accumulator = 0.0f;
  int _running = 0;
  bool _removedWhileRunning = false;
};

}  // namespace bulwark
