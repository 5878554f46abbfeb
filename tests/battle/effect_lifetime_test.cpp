// Short-lived effects go back to the pool once shown for their time, and come out fresh.
#include "battle/effect_lifetime.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/reactive/reactive.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"

namespace bulwark {
namespace {

class EffectLifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _template = SceneObject::Create("effect");
    _template->AddBehaviour<EffectLifetime>().Seconds = 0.5f;
    _container = SceneObject::Create("effects");
  }

  // A shown instance whose countdown runs on the test's scheduler (no game runs here).
  std::shared_ptr<SceneObject> Show() {
    std::shared_ptr<SceneObject> effect = _pool.GetInstance(*_template, _container.get());
    effect->GetBehaviour<EffectLifetime>()->Start(_reactive, &_pool);
    return effect;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      _loop.RunFrameWork(Time::FixedStep, Time::FixedStep);
  }

  Time _time;
  FrameLoop _loop{_time};
  Scheduler _reactive{_loop};
  Scene _scene;
  ObjectPool _pool{_scene};
  std::shared_ptr<SceneObject> _template;
  std::shared_ptr<SceneObject> _container;
};

TEST_F(EffectLifetimeTest, AnEffectIsShownForItsTimeThenGoesBackToThePool) {
  std::shared_ptr<SceneObject> effect = Show();
  Frames(27);  // 0.45 s
  EXPECT_TRUE(effect->ActiveInHierarchy());
  EXPECT_EQ(effect->Parent(), _container.get());
  Frames(6);  // past 0.5 s
  EXPECT_FALSE(effect->ActiveInHierarchy());
  EXPECT_NE(effect->Parent(), _container.get()) << "it waits with the pool, not on the field";
  EXPECT_FALSE(effect->GetBehaviour<EffectLifetime>()->IsCounting());
}

TEST_F(EffectLifetimeTest, ARecycledEffectIsReusedAndCountsAgain) {
  std::shared_ptr<SceneObject> first = Show();
  Frames(40);
  ASSERT_FALSE(first->ActiveInHierarchy());
  std::shared_ptr<SceneObject> second = Show();
  EXPECT_EQ(second, first);
  EXPECT_TRUE(second->ActiveInHierarchy());
  Frames(40);
  EXPECT_FALSE(second->ActiveInHierarchy());
}

TEST_F(EffectLifetimeTest, AnEffectTakenAwayEarlierStopsCounting) {
  std::shared_ptr<SceneObject> effect = Show();
  Frames(10);
  // The end of the battle destroys what is left on the field.
  // Held here: destroying the object lets go of its behaviours.
  std::shared_ptr<EffectLifetime> lifetime = std::static_pointer_cast<EffectLifetime>(
      effect->GetBehaviour<EffectLifetime>()->shared_from_this());
  effect->Destroy();
  EXPECT_FALSE(lifetime->IsCounting());
  Frames(40);  // nothing fires on the destroyed effect
  EXPECT_NE(Show(), effect) << "a destroyed effect is not handed out again";
}

TEST_F(EffectLifetimeTest, WithoutASchedulerATemplateCountsNothing) {
  // The template itself is active, but it was given nothing to count on.
  EXPECT_FALSE(_template->GetBehaviour<EffectLifetime>()->IsCounting());
}

TEST_F(EffectLifetimeTest, AnEffectMadeWithItsSchedulerCountsFromWhenItIsShown) {
  // As the view files make it: given where it counts, held in an inactive template.
  std::shared_ptr<SceneObject> made = SceneObject::Create("frost");
  made->SetActive(false);
  auto lifetime = std::make_shared<EffectLifetime>(&_reactive, &_pool);
  lifetime->Seconds = 0.5f;
  made->AttachBehaviour(lifetime);
  EXPECT_FALSE(lifetime->IsCounting()) << "a template is never shown";

  std::shared_ptr<SceneObject> effect = _pool.GetInstance(*made, _container.get());
  EXPECT_TRUE(effect->GetBehaviour<EffectLifetime>()->IsCounting());
  Frames(27);
  EXPECT_TRUE(effect->ActiveInHierarchy());
  Frames(6);
  EXPECT_FALSE(effect->ActiveInHierarchy());
  EXPECT_NE(effect->Parent(), _container.get()) << "back with the pool it came from";
  EXPECT_EQ(_pool.GetInstance(*made, _container.get()), effect) << "and handed out again";
}

}  // namespace
}  // namespace bulwark
