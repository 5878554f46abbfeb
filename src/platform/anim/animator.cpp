// Playing a state machine: parameters, the advance loop that walks time
// from one event or transition to the next, and notification delivery.
#include "platform/anim/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/anim/animation_system.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// Plays a state machine by cutting each delta at the moments where something happens. Advance
// first tries AdvanceQuietly, which only moves the clip time; failing that it loops over a pending
// Play, a first entry, transitions and a walk to the next event or exit time. Disabling,
// destroying or rebinding raises _epoch, which Notify compares after each listener, so its false
// result unwinds through FireDueEvents and Enter to Advance. Parameter writes move
// _parametersStamp, which voids the remembered finding that no transition can fire.
constexpr double kNever = std::numeric_limits<double>::infinity();

// Turns NaN, infinity and negatives into 0, so a bad speed or delta halts playback instead of
// spoiling the clip time.
double NonNegative(double v) {
  return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

}  // namespace

Animator::Animator(AnimationSystem& system, std::shared_ptr<const AnimatorController> controller)
    : _system(&system), _controller(std::move(controller)) {
  Rebind();
}

Animator::Animator(const Animator& other)
    : ClonableBehaviour<Animator>(other),
      Speed(other.Speed),
      _system(other._system),
      _controller(other._controller),
      _enabledSelf(other._enabledSelf) {
  Rebind();
}

Animator::~Animator() {
  if (_registered && _system != nullptr) _system->Unregister(*this);
}

// --- Registration and binding

void Animator::SetSystem(AnimationSystem* system) {
  if (system == _system) return;
  if (_registered) {
    // Must run while _system is still the old one; clearing _registered then lets SyncRegistration
    // join the new one.
    _system->Unregister(*this);
    _registered = false;
  }
  _system = system;
  SyncRegistration();
}

void Animator::SetEnabled(bool enabled) {
  if (enabled == _enabledSelf) return;
  _enabledSelf = enabled;
  if (enabled) {
    Rebind();
  } else {
    // A listener may be disabling the animator from inside Advance: the new epoch makes that
    // Advance return once the callback ends, with state and time left as they are.
    ++_epoch;
  }
  SyncRegistration();
}

void Animator::OnEnable() {
  Rebind();
  SyncRegistration();
}

void Animator::OnDisable() {
  ++_epoch;
  SyncRegistration();
}

void Animator::OnDestroy() {
  ++_epoch;
  SyncRegistration();
}

void Animator::SyncRegistration() {
  const bool want = _system != nullptr && _enabledSelf && IsEnabled() && IsAlive();
  if (want == _registered) return;
  if (want) {
    _system->Register(*this);
  } else {
    _system->Unregister(*this);
  }
  _registered = want;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = std::move(controller);
  Rebind();
}

void Animator::WriteFlag(int p, uint8_t value) {
  if (_flags[p] == value) return;
  _flags[p] = value;
  // Writing a parameter that no condition reads, such as one used only for speed, keeps the quiet
  // finding valid.
  if (_controller->ConditionsRead(p)) ++_parametersStamp;
}

void Animator::WriteFloat(int p, float value) {
  if (_floats[p] == value) return;
  _floats[p] = value;
  // A speed parameter is read afresh at every step of an advance.
  if (_controller->ConditionsRead(p)) ++_parametersStamp;
}

void Animator::ResetParameters() {
  // Needed even if the values end up equal: after a change of controller, the same state index
  // could otherwise match _quietState and reuse a finding about the old transitions.
  ++_parametersStamp;
  _floats.clear();
  _flags.clear();
  if (_controller == nullptr) return;
  for (const AnimatorParameterDesc& p : _controller->Parameters()) {
    _floats.push_back(p.DefaultFloat);
    _flags.push_back(p.Type == AnimatorParameterType::Bool && p.DefaultBool ? 1 : 0);
  }
}

void Animator::Rebind() {
  ++_epoch;
  ResetParameters();
  _state = _controller != nullptr ? _controller->DefaultState() : -1;
  _time = 0.0;
  _eventLoop = 0;
  _eventIndex = 0;
  // The next Advance reports a StateEnter for the default state; the state left behind gets no
  // StateExit, and a pending Play is dropped.
  _entered = false;
  _playState = -1;
}

// --- Parameters

namespace {

int Find(const std::shared_ptr<const AnimatorController>& c, std::string_view name,
         AnimatorParameterType type) {
  if (c == nullptr) return -1;
  const int p = c->FindParameter(name);
  return p >= 0 && c->Parameters()[p].Type == type ? p : -1;
}

}  // namespace

bool Animator::SetTrigger(std::string_view name) {
  const int p = Find(_controller, name, AnimatorParameterType::Trigger);
  if (p < 0) return false;
  WriteFlag(p, 1);
  return true;
}

bool Animator::ResetTrigger(std::string_view name) {
  const int p = Find(_controller, name, AnimatorParameterType::Trigger);
  if (p < 0) return false;
  WriteFlag(p, 0);
  return true;
}

bool Animator::GetTrigger(std::string_view name) const {
  const int p = Find(_controller, name, AnimatorParameterType::Trigger);
  return p >= 0 && _flags[p] != 0;
}

bool Animator::SetBool(std::string_view name, bool value) {
  const int p = Find(_controller, name, AnimatorParameterType::Bool);
  if (p < 0) return false;
  WriteFlag(p, value ? 1 : 0);
  return true;
}

bool Animator::GetBool(std::string_view name) const {
  const int p = Find(_controller, name, AnimatorParameterType::Bool);
  return p >= 0 && _flags[p] != 0;
}

bool Animator::SetFloat(std::string_view name, float value) {
  const int p = Find(_controller, name, AnimatorParameterType::Float);
  if (p < 0 || !std::isfinite(value)) return false;
  WriteFloat(p, value);
  return true;
}

float Animator::GetFloat(std::string_view name) const {
  const int p = Find(_controller, name, AnimatorParameterType::Float);
  return p >= 0 ? _floats[p] : 0.0f;
}

AnimatorParameterId Animator::FindParameter(std::string_view name,
                                            AnimatorParameterType type) const {
  return AnimatorParameterId{Find(_controller, name, type)};
}

// Checks only range and type, so look ids up again after a change of controller: the same index
// may hold a different parameter there.
bool Animator::ParameterFits(AnimatorParameterId id, AnimatorParameterType type) const {
  return _controller != nullptr && id.Index >= 0 &&
         static_cast<size_t>(id.Index) < _controller->Parameters().size() &&
         _controller->Parameters()[id.Index].Type == type;
}

bool Animator::SetTrigger(AnimatorParameterId id) {
  if (!ParameterFits(id, AnimatorParameterType::Trigger)) return false;
  WriteFlag(id.Index, 1);
  return true;
}

bool Animator::SetBool(AnimatorParameterId id, bool value) {
  if (!ParameterFits(id, AnimatorParameterType::Bool)) return false;
  WriteFlag(id.Index, value ? 1 : 0);
  return true;
}

bool Animator::SetFloat(AnimatorParameterId id, float value) {
  if (!ParameterFits(id, AnimatorParameterType::Float) || !std::isfinite(value)) return false;
  WriteFloat(id.Index, value);
  return true;
}

// --- Playback queries

const AnimatorController::State* Animator::CurrentState() const {
  if (_controller == nullptr || _state < 0) return nullptr;
  return &_controller->States()[_state];
}

const std::string& Animator::CurrentStateName() const {
  static const std::string kNone;
  const AnimatorController::State* s = CurrentState();
  return s != nullptr ? s->Name : kNone;
}

float Animator::NormalizedTime() const {
  const AnimatorController::State* s = CurrentState();
  return s != nullptr ? static_cast<float>(_time / s->Length) : 0.0f;
}

double Animator::StateRate() const {
  const AnimatorController::State* s = CurrentState();
  if (s == nullptr) return 0.0;
  double rate = NonNegative(Speed) * NonNegative(s->Speed);
  if (s->SpeedParameter >= 0) rate *= NonNegative(_floats[s->SpeedParameter]);
  return rate;
}

float Animator::PlaybackSpeed() const {
  return static_cast<float>(StateRate());
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  if (_controller == nullptr) return false;
  const int s = _controller->FindState(state);
  if (s < 0) return false;
  _playState = s;
  // Only a request, and a later call overwrites it. Position 2.5 in a 2 second clip is stored as 5
  // seconds. Called from a listener, it is picked up by a later round of the same advance.
  _playTime = NonNegative(normalizedTime) * _controller->States()[s].Length;
  return true;
}

// --- Listeners

Animator::ListenerId Animator::AddListener(Callback callback, std::string state) {
  const ListenerId id = _nextListener++;
  _listeners.push_back(
      {id, std::move(state), std::make_shared<const Callback>(std::move(callback))});
  return id;
}

void Animator::RemoveListener(ListenerId id) {
  _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                  [id](const Listener& l) { return l.Id == id; }),
                   _listeners.end());
}

bool Animator::StillPlaying(uint64_t epoch) const {
  return epoch == _epoch;
}

bool Animator::HasListenerBehaviours(const SceneObject& object) {
  if (_listenersOf != &object || _listenersStamp != object.BehavioursStamp()) {
    const std::vector<std::shared_ptr<SceneBehaviour>>& live = object.Behaviours();
    _hasListenerBehaviours =
        std::any_of(live.begin(), live.end(), [](const std::shared_ptr<SceneBehaviour>& b) {
          return dynamic_cast<IAnimatorListener*>(b.get()) != nullptr;
        });
    _listenersOf = &object;
    _listenersStamp = object.BehavioursStamp();
  }
  return _hasListenerBehaviours;
}

bool Animator::Notify(AnimatorNotification::Kind kind, std::string_view event) {
  // From here on listeners run: the advance holds what they might let go.
  if (_pin != nullptr && !_pin->Pinned) {
    _pin->Pinned = true;
    _pin->Self = weak_from_this().lock();
    _pin->Controller = _controller;
  }
  const uint64_t epoch = _epoch;
  // Built once, so every listener gets the same values. State is a view into the controller's own
  // string, which the pin keeps alive if a listener replaces the controller.
  const AnimatorNotification n{kind, CurrentStateName(), event, NormalizedTime()};
  if (SceneObject* o = Object()) {
    if (HasListenerBehaviours(*o)) {
      // A snapshot: listeners may add or remove behaviours.
      const std::vector<std::shared_ptr<SceneBehaviour>> behaviours = o->Behaviours();
      for (const auto& b : behaviours) {
        auto* listener = dynamic_cast<IAnimatorListener*>(b.get());
        if (listener == nullptr || b->Object() != o) continue;
        listener->OnAnimatorNotification(*this, n);
        if (!StillPlaying(epoch)) return false;
      }
    }
  }
  // The ids first: the list may change inside a call. An animator has a handful of listeners.
  constexpr size_t kInline = 8;
  std::array<ListenerId, kInline> inlineIds{};
  std::vector<ListenerId> moreIds;
  size_t count = 0;
  for (const Listener& l : _listeners) {
    if (!l.State.empty() && l.State != n.State) continue;
    if (count < kInline) {
      inlineIds[count] = l.Id;
    } else {
      // The ninth match moves the eight inline ids over, so moreIds then holds the full list in
      // order.
      if (moreIds.empty()) moreIds.assign(inlineIds.begin(), inlineIds.end());
      moreIds.push_back(l.Id);
    }
    ++count;
  }
  const ListenerId* ids = count <= kInline ? inlineIds.data() : moreIds.data();
  for (size_t i = 0; i < count; ++i) {
    const ListenerId id = ids[i];
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [id](const Listener& l) { return l.Id == id; });
    // Looked up again by id because an earlier callback may have removed this listener. One added
    // during the delivery is not among the ids and waits for the next notification. Calling an
    // empty std::function would throw.
    if (it == _listeners.end() || it->Fn == nullptr || !*it->Fn) continue;
    const std::shared_ptr<const Callback> fn = it->Fn;  // the list may change inside the call
    (*fn)(*this, n);
    if (!StillPlaying(epoch)) return false;
  }
  return true;
}

// --- The advance loop

double Animator::NextEventTime() const {
  const AnimatorController::State* s = CurrentState();
  if (s == nullptr || _eventIndex >= s->Events.size()) return kNever;
  // Counted on the same unwrapped scale as _time: in loop 3 of a 2 second clip, an event at 0.5 is
  // due at 6.5.
  return static_cast<double>(_eventLoop) * s->Length + s->Events[_eventIndex].Time;
}

bool Animator::FireDueEvents() {
  const AnimatorController::State* s = CurrentState();
  while (NextEventTime() <= _time) {
    const std::string& name = s->Events[_eventIndex].Name;
    // The cursor steps past the event before listeners hear of it, so it counts as fired even if
    // one stops playback. In a looping state the last event wraps to index 0 of the next loop;
    // otherwise the index stays at the end and NextEventTime gives kNever.
    if (++_eventIndex == s->Events.size() && s->Loop) {
      _eventIndex = 0;
      ++_eventLoop;
    }
    if (!Notify(AnimatorNotification::Kind::Event, name)) return false;
  }
  return true;
}

bool Animator::Enter(int state, double time) {
  _state = state;
  _time = time;
  // Set before StateEnter goes out, so a Play made by its listener will report an exit for this
  // state.
  _entered = true;
  const AnimatorController::State& s = *CurrentState();
  double local = time;
  _eventLoop = 0;
  if (s.Loop) {
    // Entering a looping 2 second clip at 5 gives loop 2 and local time 1. The search below works
    // on local time and needs Events sorted by time.
    _eventLoop = static_cast<uint64_t>(std::floor(time / s.Length));
    local = time - static_cast<double>(_eventLoop) * s.Length;
  }
  // Events at the entry time itself fire on entry.
  _eventIndex = static_cast<size_t>(
      std::lower_bound(s.Events.begin(), s.Events.end(), local,
                       [](const AnimatorController::Event& e, double t) { return e.Time < t; }) -
      s.Events.begin());
  // Nothing is left in this loop, so the first event of the next one is due: in that example, a
  // lone event at 0.5 comes at 6.5.
  if (_eventIndex == s.Events.size() && s.Loop) {
    _eventIndex = 0;
    ++_eventLoop;
  }
  if (!Notify(AnimatorNotification::Kind::StateEnter, {})) return false;
  return FireDueEvents();
}

// All conditions must hold, and an empty list does, so a transition with just an exit time fires
// on reaching it. Greater and Less are strict: a value equal to the threshold fails both.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const AnimatorController::Condition& c : t.Conditions) {
    switch (c.Mode) {
      case AnimatorConditionMode::If:
        if (_flags[c.Parameter] == 0) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (_flags[c.Parameter] != 0) return false;
        break;
      case AnimatorConditionMode::Greater:
        if (!(_floats[c.Parameter] > c.Threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(_floats[c.Parameter] < c.Threshold)) return false;
        break;
    }
  }
  return true;
}

int Animator::TakeTransition() {
  // Conditions read only the parameters, and the choice only them, the state and, for a
  // transition that waits for an exit time, whether the clip time has reached it.
  if (QuietAt(_time)) return -1;
  const AnimatorController& c = *_controller;
  const AnimatorController::State& s = c.States()[_state];
  // Collects the earliest exit time still ahead whose conditions hold: in a 2 second clip, exit
  // times 0.75 and 0.5 give 1.0. Those with failing conditions can be left out, since only a
  // parameter change could make them hold, and that moves the stamp.
  double until = kNever;
  auto eligible = [&](size_t index) {
    const AnimatorController::Transition& t = c.Transitions()[index];
    // Keeps an any-state transition whose conditions stay true from entering its own target again
    // and again.
    if (t.From < 0 && t.To == _state && !t.CanTransitionToSelf) return false;
    if (t.ExitTime) {
      // _time is not wrapped, so in a looping state an exit time of 0.75 stays reached through all
      // later loops.
      const double at = *t.ExitTime * s.Length;
      if (_time < at) {
        if (ConditionsHold(t)) until = std::min(until, at);
        return false;
      }
    }
    return ConditionsHold(t);
  };
  // Only the transition taken uses up its triggers; a trigger read solely by others stays set.
  auto take = [&](size_t index) {
    for (const AnimatorController::Condition& cond : c.Transitions()[index].Conditions) {
      if (c.Parameters()[cond.Parameter].Type == AnimatorParameterType::Trigger)
        WriteFlag(cond.Parameter, 0);
    }
    return static_cast<int>(index);
  };
  // Any-state transitions go before the state's own, and the first eligible one in list order
  // wins.
  for (size_t index : c.AnyStateTransitions()) {
    if (eligible(index)) return take(index);
  }
  for (size_t index : s.Transitions) {
    if (eligible(index)) return take(index);
  }
  // The finding holds for earlier clip times in this state too: transitions whose exit time has
  // passed were not turned down for their time.
  _quietState = _state;
  _quietStamp = _parametersStamp;
  _quietUntil = until;
  return -1;
}

bool Animator::AdvanceQuietly(float delta) {
  // What Advance would do in its first round, with none of the rounds that tell anyone anything.
  if (_controller == nullptr || _state < 0) return true;
  // Tested before the delta, so even Advance(0) carries out a pending Play, a first entry or a
  // transition just made possible.
  if (_playState >= 0 || !_entered || !QuietAt(_time)) return false;
  const double remaining = NonNegative(delta);
  if (!(remaining > 0.0)) return true;
  const double rate = StateRate();
  if (!(rate > 0.0)) return true;
  const double target = _time + remaining * rate;
  // Reaching an event or the first exit time exactly fires it, so both must lie beyond.
  if (!(target < NextEventTime()) || !QuietAt(target)) return false;
  _time = target;
  return true;
}

void Animator::Advance(float delta) {
  if (AdvanceQuietly(delta)) return;
  // Listeners may drop the last reference to this animator or its controller: the first
  // notification pins both (see Notify), and until then nothing outside runs, so the controller
  // stays the one read here.
  AdvancePin pin;
  // Runs on every return below, so _pin is not left pointing into a finished call. When a listener
  // calls Advance on the same animator, the end of the inner call puts the outer pin back.
  struct Unpin {
    Animator* Owner;
    AdvancePin* Outer;
    ~Unpin() { Owner->_pin = Outer; }
  };
  // Declared after the pin, so the animator is still held while the outer pin comes back.
  const Unpin unpin{this, _pin};
  _pin = &pin;
  const AnimatorController* controller = _controller.get();
  double remaining = NonNegative(delta);
  int transitions = 0;
  for (int step = 0; step < MaxStepsPerAdvance; ++step) {
    if (_playState >= 0) {
      const int to = _playState;
      const double at = _playTime;
      // Cleared before any listener runs, so a Play made by one of them stands as a new request
      // for the next round.
      _playState = -1;
      if (_entered && !Notify(AnimatorNotification::Kind::StateExit, {})) return;
      if (!Enter(to, at)) return;
      continue;
    }
    if (!_entered) {
      if (!Enter(_state, _time)) return;
      continue;
    }
    // At the limit, transitions are passed over for one round so that time can move on; the count
    // restarts after that walk.
    if (transitions < MaxTransitionsPerMoment) {
      const int t = TakeTransition();
      if (t >= 0) {
        ++transitions;
        if (!Notify(AnimatorNotification::Kind::StateExit, {})) return;
        if (!Enter(controller->Transitions()[t].To, 0.0)) return;
        continue;
      }
    }
    // Comes after the transitions, so one that becomes possible at the very end of the delta is
    // taken now, not next frame.
    if (!(remaining > 0.0)) return;
    const double rate = StateRate();
    if (!(rate > 0.0)) return;

    // Walk to whichever comes first: the end of the delta, the next event,
    // or an exit time that would let a transition fire.
    const AnimatorController::State& s = controller->States()[_state];
    const double target = _time + remaining * rate;
    double stop = std::min(target, NextEventTime());
    for (size_t index : s.Transitions) {
      const AnimatorController::Transition& t = controller->Transitions()[index];
      if (!t.ExitTime) continue;
      const double at = *t.ExitTime * s.Length;
      // An exit time already reached is no stop, or the walk would not move. Checking conditions
      // now is enough for the whole stretch, because listeners run only once it ends.
      if (at > _time && at < stop && ConditionsHold(t)) stop = at;
    }
    if (stop >= target) {
      _time = target;
      remaining = 0.0;
    } else {
      // Turns clip seconds back into update seconds. At time 1.0 with 0.5 remaining and rate 2 the
      // target is 2.0; an event at 1.25 stops the walk there and leaves 0.5 - 0.25 / 2 = 0.375,
      // which again leads to 2.0. The max absorbs rounding below zero.
      remaining = std::max(0.0, remaining - (stop - _time) / rate);
      _time = stop;
    }
    transitions = 0;
    // Events go out before the next round looks at transitions, so a trigger set by an event
    // counts for an exit time at that same moment.
    if (!FireDueEvents()) return;
  }
}

}  // namespace bulwark
