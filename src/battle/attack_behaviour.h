// The hook of the attack states: leaving one does nothing; its fire moments are noted in the
// debug log (the blow itself is the character's business).
#pragma once

#include <string_view>

#include "platform/anim/animator.h"

namespace bulwark {

class AttackBehaviour {
 public:
  // Hooks the state named `state` of `animator`; the id removes the hook again.
  static Animator::ListenerId AttachTo(Animator& animator, std::string_view state);
  static void OnStateExit(Animator& animator);
  // Writes "ON FIRE" to the debug log (at debug level).
  static void OnFireEvent(Animator& animator);
};

}  // namespace bulwark
