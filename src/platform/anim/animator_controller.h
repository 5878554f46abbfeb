// Animation state machines as designer data: the description a content file
// fills in, and the checked, shared form that animators run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bulwark {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameterDesc {
  std::string Name;
  AnimatorParameterType Type = AnimatorParameterType::Float;
  float DefaultFloat = 0.0f;
  bool DefaultBool = false;  // for bools only; triggers start unset
};

// A named moment of a clip (a blow landing, a shot leaving).
struct AnimationEventDesc {
  std::string Name;
  float Time = 0.0f;
  bool Normalized = true;  // Time is a fraction of the clip (0..1), else seconds (0..Length)
};

struct AnimationStateDesc {
  std::string Name;
  float Length = 1.0f;  // seconds of the clip at speed 1
  bool Loop = false;
  float Speed = 1.0f;
  // A float parameter multiplying Speed ("AttackSpeed" on an attack state);
  // empty for none.
  std::string SpeedParameter;
  std::vector<AnimationEventDesc> Events;
};

enum class AnimatorConditionMode {
  If,       // bool true / trigger set
  IfNot,    // bool false / trigger unset
  Greater,  // float above Threshold
  Less,     // float below Threshold
};

struct AnimatorConditionDesc {
  std::string Parameter;
  AnimatorConditionMode Mode = AnimatorConditionMode::If;
  float Threshold = 0.0f;
};

// A jump from one state to another, taken at once (there is no blending).
// All conditions must hold; a trigger used by a taken transition is reset.
// With ExitTime the transition also waits until the state's normalised time
// has reached it (1 = the clip's end; it stays eligible afterwards).
struct AnimatorTransitionDesc {
  std::string From;  // empty: from any state
  std::string To;
  std::vector<AnimatorConditionDesc> Conditions;
  std::optional<float> ExitTime;
  // Only for transitions from any state: whether it may restart the state
  // it leads to while that state is playing.
  bool CanTransitionToSelf = false;
};

struct AnimatorControllerDesc {
  std::vector<AnimatorParameterDesc> Parameters;
  std::vector<AnimationStateDesc> States;
  std::vector<AnimatorTransitionDesc> Transitions;
  std::string DefaultState;  // empty: the first state
};

// A checked description, shared by every animator that plays it. States,
// parameters and transitions keep the order of the description; transitions
// from any state are tried before those of the current state, each list in
// that order.
class AnimatorController {
 public:
  struct Event {
    std::string Name;
    double Time = 0.0;  // seconds into the clip
  };
  struct State {
    std::string Name;
    double Length = 1.0;
    bool Loop = false;
    float Speed = 1.0f;
    int SpeedParameter = -1;          // index of a float parameter, or -1
    std::vector<Event> Events;        // by time; equal times keep their order
    std::vector<size_t> Transitions;  // indices of the transitions leaving it
  };
  struct Condition {
    int Parameter = 0;
    AnimatorConditionMode Mode = AnimatorConditionMode::If;
    float Threshold = 0.0f;
  };
  struct Transition {
    int From = -1;  // -1: any state
    int To = 0;
    std::vector<Condition> Conditions;
    std::optional<double> ExitTime;  // normalised
    bool CanTransitionToSelf = false;
  };

  struct BuildResult {
    std::shared_ptr<const AnimatorController> Controller;  // null when the description is bad
    std::string Error;                                     // "<field path>: <what was expected>"
  };
  // Checks the description once, at the door: unique names, known states
  // and parameters, conditions that fit their parameter's type, positive
  // clip lengths, event times inside their clip, and no transition that
  // could fire on every update (one needs a condition or an exit time).
  static BuildResult Build(const AnimatorControllerDesc& desc);

  static constexpr float MinimumClipLength = 0.001f;

  const std::vector<AnimatorParameterDesc>& Parameters() const { return _parameters; }
  const std::vector<State>& States() const { return _states; }
  const std::vector<Transition>& Transitions() const { return _transitions; }
  const std::vector<size_t>& AnyStateTransitions() const { return _anyState; }
  int DefaultState() const { return _defaultState; }
  // Whether some transition's condition reads parameter `p`: a change of any other parameter
  // cannot change which transition is taken.
  bool ConditionsRead(int p) const { return _conditionsRead[static_cast<size_t>(p)] != 0; }

  // -1 when unknown.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // Lets a content check ask whether a controller offers what the code sets.
  bool HasParameter(std::string_view name, AnimatorParameterType type) const;

 private:
  AnimatorController() = default;

  std::vector<AnimatorParameterDesc> _parameters;
  std::vector<State> _states;
  std::vector<Transition> _transitions;
  std::vector<size_t> _anyState;
  std::vector<uint8_t> _conditionsRead;  // by parameter
  int _defaultState = 0;
};

}  // namespace bulwark
