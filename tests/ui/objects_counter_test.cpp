// The attention highlight: a pause, a swell with a tilt, and back, over and over while enabled.
#include "ui/objects_counter.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"

namespace bulwark {
namespace {

// The fixture runs one ObjectsCounter on a real frame loop and samples the object's scale and tilt
// at chosen moments of the cycle. Make prepares the behaviour on an inactive object, each test
// then activates it, and AdvanceTo moves time forward to an absolute moment. The tweens move only
// because they are hooked into the loop.
class ObjectsCounterTest : public ::testing::Test {
 protected:
  ObjectsCounterTest() { tweens.HookInto(loop); }
  // The destructor body runs before the members are destroyed, so the loop still exists when the
  // tweens let go of it.
  ~ObjectsCounterTest() override { tweens.Unhook(); }

  ObjectsCounter& Make(bool showAnimation) {
    // Inactive first, so that ShowAnimation and Tweens are set before the behaviour is enabled.
    object->SetActive(false);
    ObjectsCounter& counter = object->AddBehaviour<ObjectsCounter>();
    counter.ShowAnimation = showAnimation;
    counter.Tweens = &tweens;
    return counter;
  }
  void AdvanceTo(float seconds) {
    // The small margin absorbs the rounding of summed 1/60 s steps, which could otherwise add an
    // extra frame.
    while (clock + 1e-4f < seconds) {
      loop.RunFrame(1.0f / 60.0f);
      clock += 1.0f / 60.0f;
    }
  }
  float Scale() const { return object->Local.Scale.x; }
  // Degrees about the screen axis, negative for a clockwise tilt.
  float Tilt() const {
    const glm::quat& q = object->Local.Rotation;
    // For a turn about z, the quaternion holds sin and cos of half the angle: z = 0.0872 and w =
    // 0.9962 give 10 degrees.
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
  }

  Time time;
  FrameLoop loop{time};
  TweenManager tweens;
  Scene scene;
  std::shared_ptr<SceneObject> object = scene.CreateObject("TalentsButton");
  float clock = 0.0f;
};

TEST_F(ObjectsCounterTest, SwellsAndTiltsAfterAPauseAndSettlesBack) {
  Make(true);
  // A wrong starting scale shows that enabling resets it to 1.
  object->Local.Scale = glm::vec3(2.0f);
  object->SetActive(true);
  EXPECT_FLOAT_EQ(Scale(), 1.0f) << "it starts from rest";
  AdvanceTo(3.9f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_NEAR(Tilt(), 0.0f, 1e-3f);
  AdvanceTo(4.4f);
  EXPECT_NEAR(Scale(), ObjectsCounter::GrowScale, 0.02f);
  AdvanceTo(4.55f);
  EXPECT_NEAR(Tilt(), ObjectsCounter::TiltDegrees, 0.5f);
  AdvanceTo(5.35f);
  EXPECT_NEAR(Scale(), 1.0f, 0.02f);
  EXPECT_NEAR(Tilt(), 0.0f, 0.5f);
  // And again.
  AdvanceTo(5.3f + 4.4f);
  EXPECT_NEAR(Scale(), ObjectsCounter::GrowScale, 0.05f);
}

TEST_F(ObjectsCounterTest, DisablingStopsTheLoop) {
  ObjectsCounter& counter = Make(true);
  object->SetActive(true);
  ASSERT_TRUE(counter.IsHighlighting());
  // This lies between the rest seen at 3.9 s and the peak at 4.4 s, so the loop is cut off in
  // mid-swell.
  AdvanceTo(4.2f);
  object->SetActive(false);
  EXPECT_FALSE(counter.IsHighlighting());
  const float frozen = Scale();
  AdvanceTo(5.0f);
  EXPECT_FLOAT_EQ(Scale(), frozen);
}

TEST_F(ObjectsCounterTest, WithoutTheAnimationNothingMoves) {
  ObjectsCounter& counter = Make(false);
  object->SetActive(true);
  EXPECT_FALSE(counter.IsHighlighting());
  // The moment of the peak when the animation is on, so any movement would be visible.
  AdvanceTo(4.4f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace bulwark
