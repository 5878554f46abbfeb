// Checking an animation state machine description and compiling it into
// indices the animators run on.
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace bulwark {
namespace {

// Turns the names in a description into positions in vectors, stopping at the first problem with
// the path of the offending field. Build fills one controller in a fixed order, parameters, then
// states, then transitions, because states look up parameters and transitions look up both. The
// Find methods that answer callers later also serve these lookups, over whatever has been stored
// so far. A failure drops the half-filled controller, so a caller receives either a complete one
// or just the error text.
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// Linear search that returns the first match, or -1. The callers' nameOf lambdas spell out a
// reference return type, since a plain lambda would copy the string for each item compared.
template <class T, class Name>
int IndexOf(const std::vector<T>& items, std::string_view name, Name&& nameOf) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (nameOf(items[i]) == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

AnimatorController::BuildResult AnimatorController::Build(const AnimatorControllerDesc& desc) {
  auto fail = [](std::string error) { return BuildResult{nullptr, std::move(error)}; };
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<AnimatorController> c(new AnimatorController());

  for (size_t i = 0; i < desc.Parameters.size(); ++i) {
    const AnimatorParameterDesc& p = desc.Parameters[i];
    const std::string path = fmt::format("Parameters[{}]", i);
    if (p.Name.empty()) return fail(path + ".Name: expected a non-empty name");
    // Only earlier parameters are stored at this point, so a duplicate is reported at its second
    // appearance.
    if (c->FindParameter(p.Name) >= 0)
      return fail(fmt::format("{}.Name: \"{}\" is declared twice", path, p.Name));
    if (!std::isfinite(p.DefaultFloat))
      return fail(path + ".DefaultFloat: expected a finite number");
    c->_parameters.push_back(p);
  }
  // Sized once the parameter list is final; the transition loop then sets the flag of each
  // parameter a condition names.
  c->_conditionsRead.assign(c->_parameters.size(), 0);

  for (size_t i = 0; i < desc.States.size(); ++i) {
    const AnimationStateDesc& s = desc.States[i];
    const std::string path = fmt::format("States[{}]", i);
    if (s.Name.empty()) return fail(path + ".Name: expected a non-empty name");
    if (c->FindState(s.Name) >= 0)
      return fail(fmt::format("{}.Name: \"{}\" is declared twice", path, s.Name));
    // The isfinite test is needed because a NaN length would pass the less-than comparison.
    if (!std::isfinite(s.Length) || s.Length < MinimumClipLength)
      return fail(fmt::format("{}.Length: expected at least {} seconds, got {}", path,
                              MinimumClipLength, s.Length));
    if (!std::isfinite(s.Speed) || s.Speed < 0.0f)
      return fail(
          fmt::format("{}.Speed: expected a finite number of at least 0, got {}", path, s.Speed));
    State state;
    state.Name = s.Name;
    state.Length = s.Length;
    state.Loop = s.Loop;
    state.Speed = s.Speed;
    if (!s.SpeedParameter.empty()) {
      // The index is tested before it is used on _parameters, so an unknown name never reads out
      // of range.
      state.SpeedParameter = c->FindParameter(s.SpeedParameter);
      if (state.SpeedParameter < 0 ||
          c->_parameters[state.SpeedParameter].Type != AnimatorParameterType::Float)
        return fail(fmt::format("{}.SpeedParameter: \"{}\" is not a declared float parameter", path,
                                s.SpeedParameter));
    }
    for (size_t e = 0; e < s.Events.size(); ++e) {
      const AnimationEventDesc& ev = s.Events[e];
      const std::string epath = fmt::format("{}.Events[{}]", path, e);
      if (ev.Name.empty()) return fail(epath + ".Name: expected a non-empty name");
      // The end itself is allowed: 1 for a fraction, Length for seconds. A normalised 0.25 in a 2
      // second clip passes against 1 and is stored as 0.5 seconds, so stored events share one
      // unit.
      const double limit = ev.Normalized ? 1.0 : static_cast<double>(s.Length);
      if (!std::isfinite(ev.Time) || ev.Time < 0.0f || ev.Time > limit)
        return fail(fmt::format("{}.Time: expected {} from 0 to {}, got {}", epath,
                                ev.Normalized ? "a fraction of the clip" : "seconds", limit,
                                ev.Time));
      state.Events.push_back({ev.Name, ev.Normalized ? ev.Time * state.Length : ev.Time});
    }
    // Sorting waits until all times are in seconds, as a description may mix fractions and
    // seconds. Stability keeps events at equal times in the described order.
    std::stable_sort(state.Events.begin(), state.Events.end(),
                     [](const Event& a, const Event& b) { return a.Time < b.Time; });
    c->_states.push_back(std::move(state));
  }
  // This also makes the initial _defaultState of 0 a valid index when the description names no
  // default.
  if (c->_states.empty()) return fail("States: expected at least one state");

  if (!desc.DefaultState.empty()) {
    c->_defaultState = c->FindState(desc.DefaultState);
    if (c->_defaultState < 0)
      return fail(fmt::format("DefaultState: \"{}\" is not a declared state", desc.DefaultState));
  }

  for (size_t i = 0; i < desc.Transitions.size(); ++i) {
    const AnimatorTransitionDesc& t = desc.Transitions[i];
    const std::string path = fmt::format("Transitions[{}]", i);
    Transition tr;
    // An empty From leaves tr.From at -1, which later sends the transition to the any-state list.
    if (!t.From.empty()) {
      tr.From = c->FindState(t.From);
      if (tr.From < 0)
        return fail(fmt::format("{}.From: \"{}\" is not a declared state", path, t.From));
    }
    // An empty To fails here as well, since no stored state has an empty name.
    tr.To = c->FindState(t.To);
    if (tr.To < 0) return fail(fmt::format("{}.To: \"{}\" is not a declared state", path, t.To));
    for (size_t k = 0; k < t.Conditions.size(); ++k) {
      const AnimatorConditionDesc& cond = t.Conditions[k];
      const std::string cpath = fmt::format("{}.Conditions[{}]", path, k);
      const int p = c->FindParameter(cond.Parameter);
      if (p < 0)
        return fail(
            fmt::format("{}.Parameter: \"{}\" is not a declared parameter", cpath, cond.Parameter));
      const AnimatorParameterType type = c->_parameters[p].Type;
      const bool compares =
          cond.Mode == AnimatorConditionMode::Greater || cond.Mode == AnimatorConditionMode::Less;
      // Rejects both mismatches: Greater on a bool gives true against false, and If on a float
      // gives false against true.
      if (compares != (type == AnimatorParameterType::Float))
        return fail(
            fmt::format("{}.Mode: does not fit the {} parameter \"{}\" ({} for floats, "
                        "If/IfNot for bools and triggers)",
                        cpath, TypeName(type), cond.Parameter, "Greater/Less"));
      // The threshold is checked only for Greater and Less; for If and IfNot it is copied as it
      // stands.
      if (compares && !std::isfinite(cond.Threshold))
        return fail(cpath + ".Threshold: expected a finite number");
      tr.Conditions.push_back({p, cond.Mode, cond.Threshold});
      c->_conditionsRead[static_cast<size_t>(p)] = 1;
    }
    if (t.ExitTime) {
      if (tr.From < 0)
        return fail(path + ".ExitTime: a transition from any state cannot wait for an exit time");
      // There is no upper limit, so a value above 1, such as 2.5, is accepted.
      if (!std::isfinite(*t.ExitTime) || *t.ExitTime < 0.0f)
        return fail(fmt::format("{}.ExitTime: expected a normalised time of at least 0, got {}",
                                path, *t.ExitTime));
      tr.ExitTime = *t.ExitTime;
    }
    if (tr.Conditions.empty() && !tr.ExitTime)
      return fail(path + ": expected a condition or an exit time (it would fire on every update)");
    tr.CanTransitionToSelf = t.CanTransitionToSelf;
    // The position tr will take once it is pushed below. Indices are handed out in rising order,
    // so each list keeps the description's order.
    const size_t index = c->_transitions.size();
    if (tr.From < 0) {
      c->_anyState.push_back(index);
    } else {
      c->_states[tr.From].Transitions.push_back(index);
    }
    // tr is moved from here, so its From has to be read before this line.
    c->_transitions.push_back(std::move(tr));
  }
  return BuildResult{std::move(c), {}};
}

int AnimatorController::FindState(std::string_view name) const {
  return IndexOf(_states, name, [](const State& s) -> const std::string& { return s.Name; });
}

int AnimatorController::FindParameter(std::string_view name) const {
  return IndexOf(_parameters, name,
                 [](const AnimatorParameterDesc& p) -> const std::string& { return p.Name; });
}

// Names are unique after Build, so the first match is the only one; a parameter of the right name
// but another type gives false.
bool AnimatorController::HasParameter(std::string_view name, AnimatorParameterType type) const {
  const int p = FindParameter(name);
  return p >= 0 && _parameters[p].Type == type;
}

}  // namespace bulwark
