// Fixed-step accumulation and the ordered per-frame work.
#include "platform/time/frame_loop.h"

#include <algorithm>

namespace bulwark {

LoopHookId FrameLoop::AddBeforeFixedStep(Hook hook) {
  LoopHookId id = _nextId++;
  _beforeFixed.push_back({id, std::move(hook)});
  return id;
}

LoopHookId FrameLoop::Add(FramePhase phase, Hook hook) {
  LoopHookId id = _nextId++;
  _phases[static_cast<size_t>(phase)].push_back({id, std::move(hook)});
  return id;
}

void FrameLoop::Remove(LoopHookId id) {
  auto clear = [&](std::vector<Entry>& list) {
    for (auto& e : list) {
      if (e.Id == id) {
        // Removal during a run only blanks the entry; lists are compacted later.
        e.Fn = nullptr;
        e.Id = 0;
      }
    }
  };
  clear(_beforeFixed);
  for (auto& list : _phases) clear(list);
  if (_running > 0) {
    _removedWhileRunning = true;
    return;
  }
  auto compact = [](std::vector<Entry>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.Id == 0; }),
               list.end());
  };
  compact(_beforeFixed);
  for (auto& list : _phases) compact(list);
}

void FrameLoop::RunList(std::vector<Entry>& list) {
  ++_running;
  // Hooks added while running wait for the next pass.
  size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (list[i].Fn) {
      Hook fn = list[i].Fn;  // the entry may be blanked or the list grown meanwhile
      fn();
    }
  }
  --_running;
  if (_running == 0 && _removedWhileRunning) {
    _removedWhileRunning = false;
    Remove(0);
  }
}

void FrameLoop::RunFixedStep() {
  _time.InFixedStep = true;
  _time.DeltaTime = Time::FixedStep;
  RunList(_beforeFixed);
  if (_fixedStep) _fixedStep();
  ++_time.FixedStepCount;
  _time.InFixedStep = false;
}

void FrameLoop::RunFrameWork(float scaledDelta, float unscaledDelta) {
  _time.DeltaTime = scaledDelta;
  _time.UnscaledDeltaTime = unscaledDelta;
  _time.ScaledTime += scaledDelta;
  _time.UnscaledTime += unscaledDelta;
  ++_time.FrameCount;
  for (auto& list : _phases) RunList(list);
}

int FrameLoop::RunFrame(float realSeconds) {
  if (!(realSeconds > 0.0f)) realSeconds = 0.0f;  // also NaN: it would poison the accumulator
  float scale = std::max(0.0f, _time.TimeScale);
  _accumulator += realSeconds * scale;
  int steps = 0;
  while (_accumulator >= Time::FixedStep && steps < MaxStepsPerFrame) {
    _accumulator -= Time::FixedStep;
    RunFixedStep();
    ++steps;
  }
  // A long stall must not make the game race to catch up.
  if (_accumulator >= Time::FixedStep) _accumulator = 0.0f;
  RunFrameWork(realSeconds * scale, realSeconds);
  return steps;
}

void FrameLoop::RunStep() {
  RunFixedStep();
  RunFrameWork(Time::FixedStep, Time::FixedStep);
}

}  // namespace bulwark
