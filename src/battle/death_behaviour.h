// The hook of the death state: when the death clip's state is left, the character's death
// animation is over and its body may sink.
#pragma once

#include <string_view>

#include "platform/anim/animator.h"

namespace bulwark {

class DeathBehaviour {
 public:
  // Hooks the state named `state` of `animator`; the id removes the hook again.
  static Animator::ListenerId AttachTo(Animator& animator, std::string_view state);
  // Tells the CharacterAnimationBehaviour found on the animated object or its parents.
  static void OnStateExit(Animator& animator);
};

}  // namespace bulwark
