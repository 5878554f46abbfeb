// What an animated unit or hero view plays: the attack clip with the moments its blow lands,
// the death clip and the hurt reaction. The animation system drives the clips; this keeps
// their description and the entity the view belongs to.
#pragma once

#include <string>
#include <vector>

#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

struct AnimationClip {
  float Length = 0.0f;  // seconds
  // Seconds from the start at which the clip raises its event, in order, within the clip.
  std::vector<float> Events;

  bool operator==(const AnimationClip&) const = default;
};

struct AnimationDescription {
  // Its events are the fire events: where the blow lands or the shot leaves.
  AnimationClip Attack;
  // Length 0 = no death clip: the body sinks when the death fallback runs out.
  AnimationClip Death;
  // The flinch when damage is taken; length 0 = none.
  AnimationClip Hurt;
  // The clip's root motion moves the unit and the navigation agent follows.
  bool MoveWithAnimation = false;
  std::string AttackSound;  // empty = none
  float AttackVolume = 0.5f;
  // Played at the spell clip's fire moment.
  std::string AbilitySound;  // empty = none
  float AbilityVolume = 0.5f;

  bool operator==(const AnimationDescription&) const = default;
};

class CharacterAnimation : public ClonableBehaviour<CharacterAnimation> {
 public:
  AnimationDescription Description;

  void Initialize(Entity entity) { _entity = entity; }
  Entity GetEntity() const { return _entity; }
  // Forgets the entity; the view itself goes back to the pool with its PrefabView.
  void Destroy() { _entity = NullEntity; }

 private:
  Entity _entity;
};

// Makes an animated view play, once, when a unit or tower is made with it: the blueprints find it
// among the scene's references. The battle provides it; without one a view is not animated.
class ICharacterAnimationAttacher {
 public:
  virtual ~ICharacterAnimationAttacher() = default;
  // Gives `animation`'s view what plays it (once per view: a pooled view keeps it) and starts it
  // clean for the entity the animation was initialised with.
  virtual void Attach(CharacterAnimation& animation) = 0;
};

struct CharacterAnimationComponent {
  CharacterAnimation* Animation = nullptr;
  void Destroy() {
    if (Animation != nullptr) Animation->Destroy();
  }
};

}  // namespace bulwark
