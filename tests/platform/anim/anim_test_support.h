// Short builders for state machine descriptions in tests (the build warns
// about aggregates initialised only in part).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animator_controller.h"

namespace bulwark::testing {

// Each builder makes one description struct, moves the given strings and lists into it and returns
// it by value, so that tests can nest the calls into the lists of a whole controller description.
// Nothing is checked here: names, ranges and references go on as given, for
// AnimatorController::Build to judge.
inline AnimatorParameterDesc Param(std::string name, AnimatorParameterType type,
                                   float defaultFloat = 0.0f) {
  AnimatorParameterDesc p;
  p.Name = std::move(name);
  p.Type = type;
  p.DefaultFloat = defaultFloat;
  return p;
}

// The time is a fraction of the clip unless normalized is false, which makes it seconds: in a 2 s
// clip, 0.5 and an absolute 1.0 are the same moment.
inline AnimationEventDesc Event(std::string name, float time, bool normalized = true) {
  AnimationEventDesc e;
  e.Name = std::move(name);
  e.Time = time;
  e.Normalized = normalized;
  return e;
}

inline AnimationStateDesc State(std::string name, float length = 1.0f, bool loop = false,
                                std::string speedParameter = {},
                                std::vector<AnimationEventDesc> events = {}) {
  AnimationStateDesc s;
  s.Name = std::move(name);
  s.Length = length;
  s.Loop = loop;
  s.SpeedParameter = std::move(speedParameter);
  s.Events = std::move(events);
  return s;
}

inline AnimatorConditionDesc When(std::string parameter,
                                  AnimatorConditionMode mode = AnimatorConditionMode::If,
                                  float threshold = 0.0f) {
  AnimatorConditionDesc c;
  c.Parameter = std::move(parameter);
  c.Mode = mode;
  c.Threshold = threshold;
  return c;
}

// An empty from means any state. The exit time counts clip lengths, so 1.0 is the end of the first
// pass.
inline AnimatorTransitionDesc Go(std::string from, std::string to,
                                 std::vector<AnimatorConditionDesc> conditions,
                                 std::optional<float> exitTime = std::nullopt) {
  AnimatorTransitionDesc t;
  t.From = std::move(from);
  t.To = std::move(to);
  t.Conditions = std::move(conditions);
  t.ExitTime = exitTime;
  return t;
}

}  // namespace bulwark::testing
