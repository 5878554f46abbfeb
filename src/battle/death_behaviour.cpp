// The death state's exit hook.
#include "battle/death_behaviour.h"

#include <string>

#include "battle/character_animation_behaviour.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// Turns the exit of one named animator state into the call that ends the character's death
// animation.
Animator::ListenerId DeathBehaviour::AttachTo(Animator& animator, std::string_view state) {
  return animator.AddListener(
      [](Animator& played, const AnimatorNotification& notification) {
        if (notification.Type == AnimatorNotification::Kind::StateExit) OnStateExit(played);
      },
      std::string(state));
}

void DeathBehaviour::OnStateExit(Animator& animator) {
  SceneObject* object = animator.Object();
  if (object == nullptr) return;
  // The parents are searched too, since the Animator may sit on a child of the object that carries
  // the behaviour.
  if (auto* character = object->GetBehaviourInParent<CharacterAnimationBehaviour>()) {
    character->OnDeathAnimationFinished();
  }
}

}  // namespace bulwark
