// A scene behaviour that plays an animation state machine: parameters,
// states, transitions, and the clip events and state changes it reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class Animator;
class AnimationSystem;

struct AnimatorNotification {
  enum class Kind { StateEnter, StateExit, Event };
  Kind Type = Kind::Event;
  std::string_view State;       // the state entered, left, or playing the event
  std::string_view Event;       // the clip event's name; empty for enter and exit
  float NormalizedTime = 0.0f;  // the state's normalised time at that moment
};

// A parameter found once by name and type (Animator::FindParameter), so a caller that sets it
// every frame skips the search by name. It belongs to the controller it was found in.
struct AnimatorParameterId {
  int Index = -1;
  bool IsValid() const { return Index >= 0; }
};

// Implemented by behaviours on the animator's own object that want its
// notifications (a character's fire handler, say); every such behaviour on
// the object hears every notification, in behaviour order.
class IAnimatorListener {
 public:
  virtual ~IAnimatorListener() = default;
  virtual void OnAnimatorNotification(Animator& animator,
                                      const AnimatorNotification& notification) = 0;
};

// Plays one AnimatorController. All work happens in Advance (normally called
// by the AnimationSystem it belongs to), and so do all notifications: a
// state is entered (with its events at time 0), events fire as the clip
// time passes them, and a transition reports the exit of the old state
// before the entry of the new one. However long the delta, every event and
// transition it passes is reported in order, each at its own moment, so a
// listener that sets a trigger at an event changes what happens after it.
//
// Enabling the animator (the behaviour enabled, Enabled() and a system)
// rebinds it: parameters back to their defaults and the default state
// entered anew at the next update; a pooled object so starts clean.
// Disabling stops it where it is without reporting an exit.
class Animator : public ClonableBehaviour<Animator> {
 public:
  using ListenerId = uint64_t;
  using Callback = std::function<void(Animator&, const AnimatorNotification&)>;

  // Safety limits for broken content or listeners: transitions taken at one
  // moment (A -> B -> A ... with both conditions true) and steps of one
  // advance (tiny looping clips over a huge delta). Past them the rest of
  // the advance is dropped.
  static constexpr int MaxTransitionsPerMoment = 8;
  static constexpr int MaxStepsPerAdvance = 100000;

  Animator() = default;
  explicit Animator(AnimationSystem& system,
                    std::shared_ptr<const AnimatorController> controller = nullptr);
  // A copy shares the controller and system and takes Speed and Enabled;
  // parameters, state and listeners start fresh.
  Animator(const Animator& other);
  Animator& operator=(const Animator&) = delete;
  ~Animator() override;

  // Multiplies the playback of every state (negative or not finite counts as 0).
  float Speed = 1.0f;

  void SetSystem(AnimationSystem* system);
  AnimationSystem* System() const { return _system; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return _enabledSelf; }
  bool IsRegistered() const { return _registered; }

  // Replaces the state machine and rebinds.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

  // --- Parameters. Setting an unknown name or the wrong type does nothing
  // and returns false; reading one gives false or 0.
  bool SetTrigger(std::string_view name);
  bool ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  bool SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool SetFloat(std::string_view name, float value);  // non-finite values are refused
  float GetFloat(std::string_view name) const;
  // The parameter `name` of `type` in the current controller; invalid when there is none. The
  // setters below behave as the ones by name do, and refuse an id of another type.
  AnimatorParameterId FindParameter(std::string_view name, AnimatorParameterType type) const;
  bool SetTrigger(AnimatorParameterId id);
  bool SetBool(AnimatorParameterId id, bool value);
  bool SetFloat(AnimatorParameterId id, float value);

  // --- Playback
  // The state playing (the default one before the first update); empty
  // without a controller.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
  // Seconds of clip time in the current state; a looping state counts on
  // over its loops.
  double StateTime() const { return _time; }
  // Clip time over clip length: its whole part counts completed loops; a
  // clip that does not loop goes on past 1 while its state lasts.
  float NormalizedTime() const;
  // Clip seconds per second of update for the current state: Speed x the
  // state's speed x its speed parameter.
  float PlaybackSpeed() const;

  // Jumps to `state` at `normalizedTime` on the next update (reporting the
  // exit of the current state first). False for an unknown state.
  bool Play(std::string_view state, float normalizedTime = 0.0f);
  // Parameters to their defaults, default state entered anew on the next update.
  void Rebind();

  // Plays `delta` seconds (negative or not finite counts as 0).
  void Advance(float delta);

  // Called with every notification of states named `state` (empty: of all
  // states), after the listener behaviours on the object, in the order
  // added. Removal takes effect at once, also during a notification.
  ListenerId AddListener(Callback callback, std::string state = {});
  void RemoveListener(ListenerId id);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimationSystem;

  struct Listener {
    ListenerId Id = 0;
    std::string State;
    // Shared, so a notification holds the callback through the call (the list may change inside
    // it) without copying what it captured.
    std::shared_ptr<const Callback> Fn;
  };
  // What an advance holds once it has told anyone anything: listeners may drop the last reference
  // to the animator or to its controller. Most advances tell nobody and take no reference.
  struct AdvancePin {
    bool Pinned = false;
    std::shared_ptr<SceneBehaviour> Self;
    std::shared_ptr<const AnimatorController> Controller;
  };
  bool ParameterFits(AnimatorParameterId id, AnimatorParameterType type) const;

  void SyncRegistration();
  void ResetParameters();
  const AnimatorController::State* CurrentState() const;
  double StateRate() const;
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  // The transition to take now, or -1; resets the triggers it used.
  int TakeTransition();
  // Whether TakeTransition is sure to find nothing at clip time `time` (of the current state).
  bool QuietAt(double time) const {
    return _quietState == _state && _quietStamp == _parametersStamp && time < _quietUntil;
  }
  // Plays `delta` when it is sure to pass no event, no transition and no entry: then nobody is
  // told anything and the clip time just moves on. False, with nothing changed, otherwise.
  bool AdvanceQuietly(float delta);
  // Enters a state at `time` seconds; false when a listener stopped playback.
  bool Enter(int state, double time);
  bool FireDueEvents();
  double NextEventTime() const;
  // Delivers to listeners; false when one of them stopped this playback
  // (disabled, destroyed, rebound or replaced it).
  bool Notify(AnimatorNotification::Kind kind, std::string_view event);
  // Whether a behaviour of `object` hears the notifications, looked for again only when the
  // object's behaviours change.
  bool HasListenerBehaviours(const SceneObject& object);
  bool StillPlaying(uint64_t epoch) const;

  AnimationSystem* _system = nullptr;
  std::shared_ptr<const AnimatorController> _controller;
  bool _enabledSelf = true;
  bool _registered = false;

  // Every parameter write goes through these, so that a change moves the stamp.
  void WriteFlag(int p, uint8_t value);
  void WriteFloat(int p, float value);

  std::vector<float> _floats;
  std::vector<uint8_t> _flags;  // bools and triggers
  // Moves whenever a parameter that a condition reads changes value (or all are reset).
  uint64_t _parametersStamp = 1;
  // The state in which no transition could be taken with the parameters of `_quietStamp`: nothing
  // to look at until one changes, the state does, or its clip time reaches `_quietUntil` (the
  // first exit time whose transition's conditions hold; never when none does).
  int _quietState = -1;
  uint64_t _quietStamp = 0;
  double _quietUntil = 0.0;
  int _state = -1;
  double _time = 0.0;
  // The next event to fire: its loop and its index in the state's events.
  uint64_t _eventLoop = 0;
  size_t _eventIndex = 0;
  bool _entered = false;  // the current state's entry has been reported
  int _playState = -1;
  double _playTime = 0.0;
  // Bumped by whatever makes a running Advance meaningless.
  uint64_t _epoch = 0;

  std::vector<Listener> _listeners;
  ListenerId _nextListener = 1;
  // What HasListenerBehaviours found, and for which object and list of its behaviours.
  const SceneObject* _listenersOf = nullptr;
  uint64_t _listenersStamp = 0;
  bool _hasListenerBehaviours = false;
  // The innermost advance running, pinned at its first notification.
  AdvancePin* _pin = nullptr;
};

}  // namespace bulwark
