// The attack state's hook.
#include "battle/attack_behaviour.h"

#include <string>

#include "platform/log/log.h"

namespace bulwark {

// Hooks one listener to the named animator state and sorts its notifications by kind: exits and
// fire events go to the static handlers, entries are ignored. The lambda captures nothing, so the
// hook depends on no object of this class.
Animator::ListenerId AttackBehaviour::AttachTo(Animator& animator, std::string_view state) {
  return animator.AddListener(
      [](Animator& played, const AnimatorNotification& notification) {
        switch (notification.Type) {
          case AnimatorNotification::Kind::StateExit:
            OnStateExit(played);
            break;
          case AnimatorNotification::Kind::Event:
            OnFireEvent(played);
            break;
          case AnimatorNotification::Kind::StateEnter:
            break;
        }
      },
      std::string(state));
}

void AttackBehaviour::OnStateExit(Animator&) {}

void AttackBehaviour::OnFireEvent(Animator&) {
  Log::Debug().debug("ON FIRE");
}

}  // namespace bulwark
