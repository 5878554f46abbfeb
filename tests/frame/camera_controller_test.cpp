// The camera's framings: the town framing's fit to the screen's shape, and the eased glide
// between framings when a tween manager drives it.
#include "frame/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"

namespace bulwark {
namespace {

// Checks where the camera controller puts a camera for the battle and town views. Parameterised
// cases feed aspect ratios to the town fit and compare the result with the town constants; one
// test moves a controller that has no tween manager; the glide tests step a tween manager by hand
// and read the camera between steps. The battle and town constants built by this helper are shared
// by these tests and differ in position, rotation and field of view, so a mixed-up view shows in
// the asserted fields.
CameraFraming Framing(glm::vec3 position, float fov, glm::quat rotation = {1, 0, 0, 0}) {
  CameraFraming framing;
  framing.Position = position;
  framing.Rotation = rotation;
  framing.FieldOfView = fov;
  return framing;
}

const CameraFraming kBattle = Framing({0.0f, 30.0f, -20.0f}, 30.0f);
const CameraFraming kTown =
    Framing({40.0f, 25.0f, -10.0f}, 35.5f, glm::angleAxis(0.5f, glm::vec3(1, 0, 0)));

struct AspectCase {
  std::string Name;
  float Aspect;
  float ShiftX;  // expected x offset from the town position
  float Fov;
};

class TownFramingTest : public ::testing::TestWithParam<AspectCase> {};

// The aspect may change x and the field of view; y, z and the rotation must come back exactly as
// in the town framing.
TEST_P(TownFramingTest, ShiftsAndWidensTheTownFramingAsTheScreenNarrows) {
  Camera camera;
  CameraController controller(camera, kBattle, kTown);
  const CameraFraming framing = controller.TownFramingFor(GetParam().Aspect);
  EXPECT_FLOAT_EQ(framing.Position.x, kTown.Position.x + GetParam().ShiftX);
  EXPECT_EQ(framing.Position.y, kTown.Position.y);
  EXPECT_EQ(framing.Position.z, kTown.Position.z);
  EXPECT_FLOAT_EQ(framing.FieldOfView, GetParam().Fov);
  EXPECT_EQ(framing.Rotation, kTown.Rotation);
}

// The halfway aspect gets half the shift, -11.8 / 2 = -5.9, and the mean field of view, (35.5 +
// 42) / 2 = 38.75. Beyond either limit the result stays at that limit's values, and a NaN aspect
// counts as wide.
INSTANTIATE_TEST_SUITE_P(
    Aspects, TownFramingTest,
    ::testing::Values(
        AspectCase{"Wide", CameraController::WideAspect, 0.0f, 35.5f},
        AspectCase{"Wider", 0.75f, 0.0f, 35.5f}, AspectCase{"Landscape", 16.0f / 9.0f, 0.0f, 35.5f},
        AspectCase{"Narrow", CameraController::NarrowAspect, -11.8f, 42.0f},
        AspectCase{"Narrower", 0.3f, -11.8f, 42.0f}, AspectCase{"Degenerate", 0.0f, -11.8f, 42.0f},
        AspectCase{"Between",
                   (CameraController::WideAspect + CameraController::NarrowAspect) / 2.0f, -5.9f,
                   38.75f},
        AspectCase{"Unknown", std::numeric_limits<float>::quiet_NaN(), 0.0f, 35.5f},
        AspectCase{"Infinite", std::numeric_limits<float>::infinity(), 0.0f, 35.5f}),
    [](const auto& info) { return info.param.Name; });

TEST(TownFramingTest, OnAWideScreenIsExactlyTheTownFraming) {
  Camera camera;
  CameraController controller(camera, kBattle, kTown);
  EXPECT_EQ(controller.TownFramingFor(CameraController::WideAspect), kTown);
}

TEST(CameraControllerTest, WithoutTweensEachMoveIsInstant) {
  Camera camera;
  camera.Aspect = CameraController::NarrowAspect;
  CameraController controller(camera, kBattle, kTown);
  controller.MoveTo(CameraView::Town);
  EXPECT_FLOAT_EQ(camera.Position.x, kTown.Position.x - 11.8f);
  EXPECT_FLOAT_EQ(camera.FieldOfView, 42.0f);
  EXPECT_EQ(camera.Rotation, kTown.Rotation);
  controller.MoveTo(CameraView::Battle);
  EXPECT_EQ(camera.Position, kBattle.Position);
  EXPECT_EQ(camera.FieldOfView, kBattle.FieldOfView);
}

class CameraGlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At the wide aspect the town framing is unshifted, so the glide tests can compare with kTown
    // directly.
    camera.Aspect = CameraController::WideAspect;
    controller.JumpTo(CameraView::Battle);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      tweens.Update(TimeBase::Unscaled, 0.05f);
  }

  Camera camera;
  TweenManager tweens;
  // Declared last because it is given the camera and the tween manager, which must be built before
  // it.
  CameraController controller{camera, kBattle, kTown, &tweens};
};

TEST_F(CameraGlideTest, GlidesInSineToTheFramingOverHalfASecond) {
  controller.MoveTo(CameraView::Town);
  EXPECT_EQ(camera.Position, kBattle.Position) << "a glide starts with the next frame";
  Frames(5);  // 0.25 s
  // 0.25 s is half of the glide, where InSine gives 1 - cos(pi/4), about 0.293, so x has covered
  // about 11.7 of its 40 units.
  const float e = EaseValue(Ease::InSine, 0.5f);
  EXPECT_NEAR(camera.Position.x, kBattle.Position.x + (kTown.Position.x - kBattle.Position.x) * e,
              1e-4f);
  EXPECT_NEAR(camera.FieldOfView,
              kBattle.FieldOfView + (kTown.FieldOfView - kBattle.FieldOfView) * e, 1e-4f);
  Frames(5);  // 0.5 s
  EXPECT_EQ(camera.Position, kTown.Position);
  EXPECT_EQ(camera.FieldOfView, kTown.FieldOfView);
  // A product near 1 also rules out the negated quaternion, which is the same rotation but gives
  // -1.
  EXPECT_NEAR(glm::dot(camera.Rotation, kTown.Rotation), 1.0f, 1e-6f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(CameraGlideTest, ANewMoveTakesOverFromWhereTheCameraStands) {
  controller.MoveTo(CameraView::Town);
  Frames(4);
  const glm::vec3 midway = camera.Position;
  controller.MoveTo(CameraView::Battle);
  Frames(1);
  // Heading back: the old glide no longer pulls the camera towards the town.
  EXPECT_LT(camera.Position.x, midway.x);
  Frames(10);
  EXPECT_EQ(camera.Position, kBattle.Position);
  EXPECT_EQ(camera.FieldOfView, kBattle.FieldOfView);
}

TEST_F(CameraGlideTest, AJumpStopsAGlide) {
  controller.MoveTo(CameraView::Town);
  Frames(2);
  controller.JumpTo(CameraView::Battle);
  EXPECT_EQ(camera.Position, kBattle.Position);
  // One second is twice a glide's length, enough for a glide that survived the jump to show
  // itself.
  Frames(20);
  EXPECT_EQ(camera.Position, kBattle.Position);
}

}  // namespace
}  // namespace bulwark
