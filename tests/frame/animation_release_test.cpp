// A marked entity's animation forgets it before the entity ends, so that a late clip event of a
// view waiting in the pool cannot reach a dead or reused entity; unmarked ones keep theirs.
#include <gtest/gtest.h>

#include <memory>

#include "frame/character_animation.h"
#include "frame/components.h"
#include "frame/entity_destroy_system.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

TEST(AnimationReleaseTest, OnlyTheMarkedEntitysAnimationForgetsIt) {
  World world;
  EntityDestroySystem system{world};
  std::shared_ptr<SceneObject> object = SceneObject::Create("unit");
  CharacterAnimation& marked = object->AddBehaviour<CharacterAnimation>();
  CharacterAnimation& kept = object->AddBehaviour<CharacterAnimation>();
  Entity dying = world.NewEntity();
  Entity living = world.NewEntity();
  world.Get<CharacterAnimationComponent>(dying).Animation = &marked;
  world.Get<CharacterAnimationComponent>(living).Animation = &kept;
  marked.Initialize(dying);
  kept.Initialize(living);
  world.Get<IsDestroyEntityRequest>(dying);

  system.Run();

  EXPECT_FALSE(dying.IsAlive());
  EXPECT_TRUE(marked.GetEntity().IsNull());
  EXPECT_EQ(kept.GetEntity(), living);
}

}  // namespace
}  // namespace bulwark
