// The world renderer: depth order, projection, colours, culling and shadows, read back as pixels.
#include "platform/sdl/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/transform.h"
#include "sdl_test_support.h"

namespace bulwark {
namespace {

using testing::Canvas;
using testing::Dominant;

// Places simple shapes in front of a camera, renders them onto a 60 by 100 software canvas, and
// checks either pixels or the renderer's own items, vertices and indices. WorldRendererTest holds
// the canvas, scene and camera, and the derived fixtures add case tables or, for cached drawing, a
// ground and a crowd. Build alone is enough where geometry is measured, while pixel checks need a
// cleared canvas and Draw. Many tests switch shadows off, since a shadow would add items and
// darken pixels. The camera counts screen rows from the bottom and SDL from the top, so a
// projected y is flipped before it serves as a pixel row.
constexpr glm::u8vec4 kBackground{0, 0, 0, 255};
// These are channel indices for Dominant, not colours, and the case tables use them as expected
// results.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;

Shape MakeShape(Shape::Kind kind, glm::vec4 color, glm::vec3 size, glm::vec3 offset = {}) {
  Shape shape;
  shape.Type = kind;
  shape.Color = color;
  shape.Size = size;
  shape.Offset = offset;
  return shape;
}

// The shared pointer from CreateObject is dropped at once. The returned reference stays valid
// because the scene keeps the object as a root, so it must not be used after the object is
// destroyed or the scene is gone.
SceneObject& AddObject(Scene& scene, const std::string& name, glm::vec3 position, Shape shape) {
  SceneObject& object = *scene.CreateObject(name);
  object.Local.Position = position;
  object.Shapes.push_back(shape);
  return object;
}

WorldRenderer::Options NoShadows() {
  WorldRenderer::Options options;
  options.Shadows = false;
  return options;
}

class WorldRendererTest : public testing::SdlTest {
 protected:
  // Looks along +z from the origin; the canvas is portrait like the game's window.
  void SetUp() override {
    SdlTest::SetUp();
    // 60 / 100 = 0.6. Matching the canvas keeps pixels square, so proportions measured on the
    // screen reflect those in the world.
    camera.Aspect = canvas.Size().x / canvas.Size().y;
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
  }

  // Clears first, so repeated calls in one test do not see each other's picture. The canvas keeps
  // the result, and callers can read further pixels after it returns.
  glm::u8vec4 DrawAndRead(WorldRenderer& renderer, glm::ivec2 pixel) {
    canvas.Clear(kBackground);
    renderer.Draw(canvas.Renderer(), scene, camera);
    return canvas.Pixel(pixel.x, pixel.y);
  }
  glm::ivec2 Centre() const { return {canvas.Width() / 2, canvas.Height() / 2}; }

  Canvas canvas{60, 100};
  Scene scene;
  Camera camera;
};

struct OrderCase {
  std::string Name;
  float RedDistance;
  float BlueDistance;
  // Decides the creation order only; the distances stay as given, so a result that follows this
  // flag reveals a wrong sort.
  bool RedAddedFirst;
  int Expected;
  friend std::ostream& operator<<(std::ostream& os, const OrderCase& c) { return os << c.Name; }
};

class PainterOrderTest : public WorldRendererTest,
                         public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PainterOrderTest, TheNearerBoxCoversTheFartherOneWhateverTheSceneOrder) {
  const OrderCase& c = GetParam();
  // Both boxes are centred on the view axis, so both cover the centre pixel and the drawing order
  // alone decides its colour.
  const Shape red = MakeShape(Shape::Kind::Box, {1, 0, 0, 1}, glm::vec3(2.0f));
  const Shape blue = MakeShape(Shape::Kind::Box, {0, 0, 1, 1}, glm::vec3(2.0f));
  if (c.RedAddedFirst) {
    AddObject(scene, "Red", {0, 0, c.RedDistance}, red);
    AddObject(scene, "Blue", {0, 0, c.BlueDistance}, blue);
  } else {
    AddObject(scene, "Blue", {0, 0, c.BlueDistance}, blue);
    AddObject(scene, "Red", {0, 0, c.RedDistance}, red);
  }
  WorldRenderer renderer(NoShadows());
  const glm::u8vec4 pixel = DrawAndRead(renderer, Centre());
  EXPECT_TRUE(Dominant(pixel, c.Expected))
      << "centre pixel " << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
}

// Each colour is in front twice, once created first and once last. Drawing in scene order would
// fail two of the four cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, PainterOrderTest,
    ::testing::Values(OrderCase{"RedInFrontAddedFirst", 5.0f, 9.0f, true, kRed},
                      OrderCase{"RedInFrontAddedLast", 5.0f, 9.0f, false, kRed},
                      OrderCase{"BlueInFrontAddedFirst", 9.0f, 5.0f, false, kBlue},
                      OrderCase{"BlueInFrontAddedLast", 9.0f, 5.0f, true, kBlue}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.Name; });

struct PoseCase {
  std::string Name;
  glm::vec3 Position;
  glm::vec3 EulerDegrees;
  friend std::ostream& operator<<(std::ostream& os, const PoseCase& c) { return os << c.Name; }
};

class ProjectionTest : public WorldRendererTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(ProjectionTest, AnObjectOnTheViewAxisLandsAtTheScreenCentre) {
  camera.Position = GetParam().Position;
  camera.Rotation = EulerDegrees(GetParam().EulerDegrees);
  camera.FieldOfView = 30.0f;
  // A point straight along the camera's forward direction projects to the screen centre in any
  // pose, so the same expectation holds for every case.
  const glm::vec3 ahead = camera.Position + camera.Forward() * 40.0f;
  AddObject(scene, "Ball", ahead, MakeShape(Shape::Kind::Sphere, {0, 1, 0, 1}, glm::vec3(3.0f)));

  WorldRenderer renderer(NoShadows());
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), kGreen));
  // Two opposite corners must stay background, which rules out a ball that fills the whole screen.
  EXPECT_EQ(canvas.Pixel(1, 1), kBackground);
  EXPECT_EQ(canvas.Pixel(canvas.Width() - 2, canvas.Height() - 2), kBackground);

  // The outline is centred on the screen centre, in SDL's y-down pixels.
  ASSERT_EQ(renderer.Items().size(), 1u);
  // The bounds start inverted, so the first vertex replaces both of them.
  glm::vec2 lo(1e9f);
  glm::vec2 hi(-1e9f);
  for (const ScreenVertex& v : renderer.Vertices()) {
    lo = glm::min(lo, v.Position);
    hi = glm::max(hi, v.Position);
  }
  const glm::vec2 middle = (lo + hi) * 0.5f;
  // Half a pixel of tolerance allows for the round outline being built from a limited number of
  // vertices.
  EXPECT_NEAR(middle.x, canvas.Width() / 2.0f, 0.5f);
  EXPECT_NEAR(middle.y, canvas.Height() / 2.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, ProjectionTest,
    ::testing::Values(PoseCase{"Straight", {0, 0, 0}, {0, 0, 0}},
                      PoseCase{"LookingDownOnTheBattle", {0, 83.3f, -16.3f}, {70, 0, 0}},
                      PoseCase{"TurnedAndTilted", {5, 12, -3}, {25, 140, 0}}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return info.param.Name; });

TEST_F(WorldRendererTest, AboveTheCentreInTheWorldIsAboveItOnTheScreen) {
  // The camera counts screen rows from the bottom, SDL from the top: the flip must happen once.
  AddObject(scene, "High", {0, 2.0f, 20},
            MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(1.5f)));
  WorldRenderer renderer(NoShadows());
  canvas.Clear(kBackground);
  renderer.Draw(canvas.Renderer(), scene, camera);
  const glm::vec3 screen = camera.WorldToScreenPoint({0, 2.0f, 20}, canvas.Size());
  // The projected y counts from the bottom, so a point at y 60 of 100 lands in row 40.
  const int row = canvas.Height() - static_cast<int>(screen.y);
  ASSERT_LT(row, canvas.Height() / 2);
  EXPECT_TRUE(Dominant(canvas.Pixel(canvas.Width() / 2, row), kRed));
  // The mirrored row must be empty. With no flip, or with two, the ball would appear there.
  EXPECT_EQ(canvas.Pixel(canvas.Width() / 2, canvas.Height() - row), kBackground);
}

struct TintCase {
  std::string Name;
  glm::vec4 Color;
  glm::vec4 Tint;
  int Expected;
  friend std::ostream& operator<<(std::ostream& os, const TintCase& c) { return os << c.Name; }
};

class TintTest : public WorldRendererTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintTest, TheDrawnColourIsTheColourTimesTheTint) {
  // The tint is set separately from the colour, so the renderer has to combine the two itself.
  Shape shape = MakeShape(Shape::Kind::Box, GetParam().Color, glm::vec3(2.0f));
  shape.Tint = GetParam().Tint;
  AddObject(scene, "Box", {0, 0, 6}, shape);
  WorldRenderer renderer(NoShadows());
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), GetParam().Expected));
}

// The product is taken channel by channel: yellow (1, 1, 0) times magenta (1, 0, 1) gives (1, 0,
// 0), which is red. Using either factor alone would not lean to one channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, TintTest,
    ::testing::Values(TintCase{"NoTint", {1, 0, 0, 1}, {1, 1, 1, 1}, kRed},
                      TintCase{"WhiteTintedBlue", {1, 1, 1, 1}, {0.2f, 0.4f, 1, 1}, kBlue},
                      TintCase{"YellowTintedMagenta", {1, 1, 0, 1}, {1, 0, 1, 1}, kRed}),
    [](const ::testing::TestParamInfo<TintCase>& info) { return info.param.Name; });

TEST_F(WorldRendererTest, InactiveObjectsAndTheirChildrenAreNotDrawn) {
  SceneObject& parent = AddObject(scene, "Parent", {0, 0, 6},
                                  MakeShape(Shape::Kind::Box, {1, 0, 0, 1}, glm::vec3(2.0f)));
  SceneObject& child = *parent.CreateChild("Child");
  child.Shapes.push_back(MakeShape(Shape::Kind::Sphere, {0, 1, 0, 1}, glm::vec3(1.0f)));
  // The child's position is relative to its parent, so it sits at z 4. Its front at 3.5 is nearer
  // than the box's front at 5, which makes the centre green.
  child.Local.Position = {0, 0, -2};
  WorldRenderer renderer(NoShadows());
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), kGreen));

  // Only the parent is switched off; the child has to disappear with it, leaving no items at all.
  parent.SetActive(false);
  EXPECT_EQ(DrawAndRead(renderer, Centre()), kBackground);
  EXPECT_TRUE(renderer.Items().empty());
}

TEST_F(WorldRendererTest, TheGroundNeverCoversWhatStandsOnIt) {
  // The ground's centre is nearer to the camera than the ball, yet lies under it.
  camera.Position = {0, 10, -10};
  camera.Rotation = EulerDegrees({45, 0, 0});
  // Measured along the view axis, the ground's centre is about 9.9 away and the ball's about 13.4.
  // Sorting by depth alone would paint the ground over the ball.
  AddObject(scene, "Ground", {0, 0, -6}, MakeShape(Shape::Kind::Quad, {0, 1, 0, 1}, {40, 0, 40}));
  AddObject(scene, "Ball", {0, 1, 0},
            MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(2.0f)));
  WorldRenderer renderer(NoShadows());
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), kRed));
  // Near the bottom edge the ground itself must be visible, so leaving it out would not pass.
  EXPECT_TRUE(Dominant(canvas.Pixel(canvas.Width() / 2, canvas.Height() - 3), kGreen));
  ASSERT_EQ(renderer.Items().size(), 2u);
  // Items are held in drawing order, so the ground being first means the ball is painted over it.
  EXPECT_EQ(renderer.Items().front().Layer, DrawLayer::Ground);
}

TEST_F(WorldRendererTest, AHigherMarkOnTheGroundLiesOverALowerOne) {
  camera.Position = {0, 10, -10};
  camera.Rotation = EulerDegrees({45, 0, 0});
  // The mark is added first and its centre is farther away than the field's.
  AddObject(scene, "Mark", {0, 0.02f, 0}, MakeShape(Shape::Kind::Quad, {1, 0, 0, 1}, {3, 0, 3}));
  // The field's centre is about 10.6 along the view axis and the mark's about 14.1, so depth order
  // would hide the mark. Its height of 0.02 has to decide instead.
  AddObject(scene, "Field", {0, 0, -5}, MakeShape(Shape::Kind::Quad, {0, 1, 0, 1}, {40, 0, 40}));
  WorldRenderer renderer(NoShadows());
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), kRed));
}

TEST_F(WorldRendererTest, ARingOnTheGroundIsABandOfItsRadiusOverTheShadowsAndUnderWhatStands) {
  camera.Position = {0, 20, 0};
  camera.Rotation = EulerDegrees({90, 0, 0});  // straight down, +z up the screen
  AddObject(scene, "Ground", {0, 0, 0}, MakeShape(Shape::Kind::Quad, {0, 1, 0, 1}, {60, 0, 60}));
  Shape ring = MakeShape(Shape::Kind::Ring, {1, 0, 0, 1}, {8, 0, 8});
  ring.Inner = 0.75f;  // the band from 3 to 4 units out
  AddObject(scene, "Ring", {0, 0.05f, 0}, ring);
  // A ball standing on the band, to the left of the centre.
  AddObject(scene, "Ball", {-3.5f, 0.5f, 0},
            MakeShape(Shape::Kind::Sphere, {0, 0, 1, 1}, glm::vec3(1.0f)));
  WorldRenderer renderer;
  canvas.Clear(kBackground);
  renderer.Draw(canvas.Renderer(), scene, camera);
  const int row = canvas.Height() / 2;
  auto at = [&](float x) {
    return canvas.Pixel(static_cast<int>(camera.WorldToScreenPoint({x, 0, 0}, canvas.Size()).x),
                        row);
  };
  EXPECT_TRUE(Dominant(at(3.5f), kRed)) << "on the band";
  EXPECT_TRUE(Dominant(at(0.0f), kGreen)) << "inside the band the ground shows";
  EXPECT_TRUE(Dominant(at(2.6f), kGreen));
  EXPECT_TRUE(Dominant(at(4.4f), kGreen)) << "beyond its radius the ground shows";
  EXPECT_TRUE(Dominant(at(-3.5f), kBlue)) << "what stands on the ring covers it";
  // The ring lies in its own layer, between the shadows and the standing shapes.
  std::vector<DrawLayer> layers;
  for (const WorldDrawItem& item : renderer.Items()) {
    if (layers.empty() || layers.back() != item.Layer) layers.push_back(item.Layer);
  }
  EXPECT_EQ(layers, (std::vector<DrawLayer>{DrawLayer::Ground, DrawLayer::Shadow, DrawLayer::Mark,
                                            DrawLayer::Solid}));
}

TEST_F(WorldRendererTest, ARingWithoutAnInsideIsAFilledDiscAndAClearOneIsNotDrawn) {
  camera.Position = {0, 20, 0};
  camera.Rotation = EulerDegrees({90, 0, 0});
  AddObject(scene, "Ground", {0, 0, 0}, MakeShape(Shape::Kind::Quad, {0, 1, 0, 1}, {60, 0, 60}));
  SceneObject& disc =
      AddObject(scene, "Disc", {0, 0.05f, 0}, MakeShape(Shape::Kind::Ring, {1, 0, 0, 1}, {4, 0, 4}));
  WorldRenderer renderer(NoShadows());
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), kRed));
  disc.Shapes[0].Color.a = 0.0f;
  EXPECT_TRUE(Dominant(DrawAndRead(renderer, Centre()), kGreen));
  EXPECT_EQ(renderer.Items().size(), 1u);
}

struct CullCase {
  std::string Name;
  glm::vec3 CameraPosition;
  // Each visible box face becomes one item, so the item count is the number of faces kept.
  size_t VisibleFaces;
  friend std::ostream& operator<<(std::ostream& os, const CullCase& c) { return os << c.Name; }
};

class BackFaceTest : public WorldRendererTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(BackFaceTest, OnlyFacesTurnedToTheCameraAreDrawn) {
  const glm::vec3 boxAt(0, 0, 10);
  camera.Position = GetParam().CameraPosition;
  // The camera always looks straight at the box, so the cases differ only in which sides its
  // position can see.
  camera.Rotation = LookRotation(boxAt - camera.Position);
  AddObject(scene, "Box", boxAt, MakeShape(Shape::Kind::Box, {1, 1, 1, 1}, glm::vec3(2.0f)));
  WorldRenderer renderer(NoShadows());
  renderer.Build(scene, camera, canvas.Size());
  EXPECT_EQ(renderer.Items().size(), GetParam().VisibleFaces);
}

// The box reaches 1 from its centre along each axis. From (0, 10, 5) the camera is above the top
// and in front of the near side, so two faces show; (6, 6, 4) is also beyond the right side, which
// makes three.
INSTANTIATE_TEST_SUITE_P(Cases, BackFaceTest,
                         ::testing::Values(CullCase{"Facing", {0, 0, 0}, 1},
                                           CullCase{"FromAbove", {0, 10, 5}, 2},
                                           CullCase{"FromACorner", {6, 6, 4}, 3}),
                         [](const ::testing::TestParamInfo<CullCase>& info) {
                           return info.param.Name;
                         });

TEST_F(WorldRendererTest, FacesLitFromAboveAreBrighterThanFacesTurnedAway) {
  camera.Position = {0, 6, 4};
  camera.Rotation = LookRotation(glm::vec3(0, 0, 10) - camera.Position);
  AddObject(scene, "Box", {0, 0, 10}, MakeShape(Shape::Kind::Box, {1, 1, 1, 1}, glm::vec3(2.0f)));
  WorldRenderer renderer(NoShadows());
  renderer.Build(scene, camera, canvas.Size());
  ASSERT_EQ(renderer.Items().size(), 2u);
  // The top is the one whose centre is higher on the screen (smaller y).
  auto centreOf = [&](const WorldDrawItem& item) {
    // Averages over indices, so a corner shared by two triangles counts twice. That is accurate
    // enough to tell the upper face from the lower one.
    glm::vec2 sum(0.0f);
    const auto& indices = renderer.Indices();
    for (uint32_t i = item.FirstIndex; i < item.FirstIndex + item.IndexCount; ++i) {
      sum += renderer.Vertices()[indices[i]].Position;
    }
    return sum / static_cast<float>(item.IndexCount);
  };
  const WorldDrawItem* top = &renderer.Items()[0];
  const WorldDrawItem* front = &renderer.Items()[1];
  // The order of the two items is not assumed; they are swapped if the second one turns out to be
  // higher.
  if (centreOf(*front).y < centreOf(*top).y) std::swap(top, front);
  // The box is white and untinted, so the red channel of a vertex is the brightness the lighting
  // gave it.
  const float topShade = renderer.Vertices()[renderer.Indices()[top->FirstIndex]].Color.r;
  const float frontShade = renderer.Vertices()[renderer.Indices()[front->FirstIndex]].Color.r;
  EXPECT_GT(topShade, frontShade + 0.2f);
}

struct CapsuleCase {
  std::string Name;
  glm::vec3 Size;
  bool Tall;
  friend std::ostream& operator<<(std::ostream& os, const CapsuleCase& c) { return os << c.Name; }
};

class CapsuleTest : public WorldRendererTest, public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(CapsuleTest, ACapsuleRunsAlongItsLongestAxis) {
  // At a distance of 20 perspective distorts little, so the outline keeps roughly the capsule's
  // own proportions.
  AddObject(scene, "Capsule", {0, 0, 20},
            MakeShape(Shape::Kind::Capsule, {1, 1, 1, 1}, GetParam().Size));
  WorldRenderer renderer(NoShadows());
  renderer.Build(scene, camera, canvas.Size());
  glm::vec2 lo(1e9f);
  glm::vec2 hi(-1e9f);
  for (const ScreenVertex& v : renderer.Vertices()) {
    lo = glm::min(lo, v.Position);
    hi = glm::max(hi, v.Position);
  }
  const glm::vec2 extent = hi - lo;
  if (GetParam().Tall) {
    // The sizes are 3 to 1, so 1.8 leaves room for perspective. A capsule built along the wrong
    // axis would come out near 1 to 3 and fail clearly.
    EXPECT_GT(extent.y, extent.x * 1.8f);
  } else {
    EXPECT_GT(extent.x, extent.y * 1.8f);
  }
}

// The same dimensions with x and y exchanged, so a capsule with a fixed axis would fail one of the
// two cases.
INSTANTIATE_TEST_SUITE_P(Cases, CapsuleTest,
                         ::testing::Values(CapsuleCase{"Upright", {1, 3, 1}, true},
                                           CapsuleCase{"LyingAlongX", {3, 1, 1}, false}),
                         [](const ::testing::TestParamInfo<CapsuleCase>& info) {
                           return info.param.Name;
                         });

TEST_F(WorldRendererTest, ShapesAtOrBehindTheCameraGiveNoBrokenGeometry) {
  // A long box beside the camera and the ground below it are cut at the near plane; a ball
  // behind the camera is left out.
  AddObject(scene, "Beside", {3, 0, 0}, MakeShape(Shape::Kind::Box, {1, 0, 0, 1}, {2, 2, 30}));
  AddObject(scene, "Behind", {0, 0, -5},
            MakeShape(Shape::Kind::Sphere, {0, 1, 0, 1}, glm::vec3(1.0f)));
  AddObject(scene, "Ground", {0, -1, 0}, MakeShape(Shape::Kind::Quad, {0, 0, 1, 1}, {100, 0, 100}));
  // Default options, so shadow geometry goes through the same checks as the shapes.
  WorldRenderer renderer;
  canvas.Clear(kBackground);
  renderer.Draw(canvas.Renderer(), scene, camera);
  for (const ScreenVertex& v : renderer.Vertices()) {
    // Projection divides by depth, so a vertex at the camera's plane would become infinite or NaN.
    // Cutting at the near plane has to happen before that division.
    EXPECT_TRUE(std::isfinite(v.Position.x) && std::isfinite(v.Position.y));
  }
  for (const WorldDrawItem& item : renderer.Items()) {
    EXPECT_NE(item.Object->Name(), "Behind");
    EXPECT_GT(item.Depth, 0.0f);
  }
  // The right and bottom edges must show the box and the ground. Dropping shapes that cross the
  // near plane, instead of cutting them, would leave these pixels black.
  EXPECT_TRUE(Dominant(canvas.Pixel(canvas.Width() - 2, canvas.Height() / 2), kRed));
  EXPECT_TRUE(Dominant(canvas.Pixel(canvas.Width() / 2, canvas.Height() - 2), kBlue));
}

TEST_F(WorldRendererTest, AnObjectCastsItsShadowAwayFromTheLight) {
  camera.Position = {0, 20, 0};
  camera.Rotation = EulerDegrees({90, 0, 0});  // straight down, +z up the screen
  AddObject(scene, "Ground", {0, 0, 0}, MakeShape(Shape::Kind::Quad, {0, 1, 0, 1}, {60, 0, 60}));
  // The light has a slope of 1, so a ball centred 2 above the ground throws its shadow 2 to the
  // side, centred on x 2. That is the point sampled below, with x -2 as the lit counterpart.
  AddObject(scene, "Ball", {0, 2, 0},
            MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(1.0f)));
  WorldRenderer::Options options;
  options.LightDirection = {-1, 1, 0};  // from the left: the shadow falls to the right
  WorldRenderer renderer(options);
  canvas.Clear(kBackground);
  renderer.Draw(canvas.Renderer(), scene, camera);
  const glm::vec3 right = camera.WorldToScreenPoint({2, 0, 0}, canvas.Size());
  const glm::vec3 left = camera.WorldToScreenPoint({-2, 0, 0}, canvas.Size());
  // The sampled points have z 0, which is the middle row in this view, so no flip is needed.
  const int row = canvas.Height() / 2;
  const glm::u8vec4 shadowed = canvas.Pixel(static_cast<int>(right.x), row);
  const glm::u8vec4 lit = canvas.Pixel(static_cast<int>(left.x), row);
  EXPECT_LT(shadowed.g + 20, lit.g);
  EXPECT_TRUE(Dominant(canvas.Pixel(canvas.Width() / 2, row), kRed));

  options.Shadows = false;
  WorldRenderer plain(options);
  canvas.Clear(kBackground);
  plain.Draw(canvas.Renderer(), scene, camera);
  // Without shadows the same pixel must match the lit one exactly, which proves that the darkening
  // came from the shadow and not from uneven ground shading.
  EXPECT_EQ(canvas.Pixel(static_cast<int>(right.x), row), lit);
}

struct ShadowReachCase {
  std::string Name;
  Shape Caster;
  glm::vec3 Position;
  // Points from the scene towards the light, so the shadow falls in the opposite horizontal
  // direction.
  glm::vec3 Light;
  float FarthestX;  // where on the ground the shadow ends, away from the light
  friend std::ostream& operator<<(std::ostream& os, const ShadowReachCase& c) {
    return os << c.Name;
  }
};

class ShadowReachTest : public WorldRendererTest,
                        public ::testing::WithParamInterface<ShadowReachCase> {};

TEST_P(ShadowReachTest, TheShadowEndsWhereTheCastersFarthestPointFalls) {
  const ShadowReachCase& c = GetParam();
  camera.Position = {0, 12, 0};
  camera.Rotation = EulerDegrees({90, 0, 0});
  // No ground object is added. The shadow is still expected, because it is laid on the plane y = 0
  // whether or not anything is drawn there.
  AddObject(scene, "Caster", c.Position, c.Caster);
  WorldRenderer::Options options;
  options.LightDirection = c.Light;
  WorldRenderer renderer(options);
  renderer.Build(scene, camera, canvas.Size());
  float farthest = -INFINITY;
  int shadows = 0;
  for (const WorldDrawItem& item : renderer.Items()) {
    // The caster's own faces are items too and must not count towards the reach.
    if (item.Layer != DrawLayer::Shadow) continue;
    ++shadows;
    for (uint32_t i = item.FirstIndex; i < item.FirstIndex + item.IndexCount; ++i)
      farthest = std::max(farthest, renderer.Vertices()[renderer.Indices()[i]].Position.x);
  }
  // A caster gives one shadow item even when several of its faces are lit, as with the box.
  ASSERT_EQ(shadows, 1);
  // Only x is compared. The view is straight down with +x to the right, so the far end of the
  // shadow is its largest screen x.
  const glm::vec3 expected = camera.WorldToScreenPoint({c.FarthestX, 0, 0}, canvas.Size());
  EXPECT_NEAR(farthest, expected.x, 0.5f);
}

// The reach is the caster's edge plus its height times the light's sideways slope. The post's top
// corners sit at x 0.5 and height 4, so slope 1 gives 4.5 and slope 0.5 gives 2.5. The ball's
// centre at height 3 lands at x 3, and its radius of 1 stretches to about 1.41. The capsule's
// upper cap has its centre at height 2.5 and a radius of 0.5, so it ends near 2.5 + 0.71 = 3.21.
INSTANTIATE_TEST_SUITE_P(
    Casters, ShadowReachTest,
    ::testing::Values(
        // The top corners of a post cast the tip of a long thin shadow.
        ShadowReachCase{"PostInLowLight",
                        MakeShape(Shape::Kind::Box, {1, 0, 0, 1}, {1, 4, 1}),
                        {0, 2, 0},
                        {-1, 1, 0},
                        0.5f + 4.0f},
        ShadowReachCase{"PostInHighLight",
                        MakeShape(Shape::Kind::Box, {1, 0, 0, 1}, {1, 4, 1}),
                        {0, 2, 0},
                        {-0.5f, 1, 0},
                        0.5f + 2.0f},
        // A ball's shadow in light from 45 degrees is an ellipse stretched by the square root of
        // two along the light.
        ShadowReachCase{"BallInLowLight",
                        MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(2.0f)),
                        {0, 3, 0},
                        {-1, 1, 0},
                        3.0f + std::sqrt(2.0f)},
        // An upright capsule: its upper cap's shadow reaches farthest.
        ShadowReachCase{"CapsuleInLowLight",
                        MakeShape(Shape::Kind::Capsule, {1, 0, 0, 1}, {1, 3, 1}),
                        {0, 1.5f, 0},
                        {-1, 1, 0},
                        2.5f + std::sqrt(0.5f)}),
    [](const ::testing::TestParamInfo<ShadowReachCase>& info) { return info.param.Name; });

TEST_F(WorldRendererTest, OverlappingShadowsShadeTheGroundOnce) {
  camera.Position = {0, 20, 0};
  camera.Rotation = EulerDegrees({90, 0, 0});
  AddObject(scene, "Ground", {0, 0, 0}, MakeShape(Shape::Kind::Quad, {0, 1, 0, 1}, {60, 0, 60}));
  WorldRenderer::Options options;
  options.LightDirection = {0, 1, 1};  // the shadows fall down the screen, side by side
  // Two balls whose shadows overlap in the middle, right of the one alone.
  AddObject(scene, "Left", {-0.8f, 2, 0},
            MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(2.0f)));
  AddObject(scene, "Right", {0.8f, 2, 0},
            MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(2.0f)));
  WorldRenderer renderer(options);
  canvas.Clear(kBackground);
  renderer.Draw(canvas.Renderer(), scene, camera);
  auto at = [&](float x, float z) {
    const glm::vec3 s = camera.WorldToScreenPoint({x, 0, z}, canvas.Size());
    // The extra 1 turns a height counted from the bottom into a valid row: y 0.4 becomes row 99,
    // the last one, and not 100.
    return canvas.Pixel(static_cast<int>(s.x), canvas.Height() - 1 - static_cast<int>(s.y));
  };
  // Both shadows are centred on z -2 with a half-width of 1 and a half-length of about 1.41. The
  // point x 0 is 0.8 from either centre and lies in both, x -1.4 lies only in the left one, and x
  // -6 in neither.
  const glm::u8vec4 both = at(0.0f, -2.6f);
  const glm::u8vec4 one = at(-1.4f, -2.6f);
  const glm::u8vec4 lit = at(-6.0f, -2.6f);
  EXPECT_LT(one.g + 20, lit.g);
  // Blending the shadows one after the other would darken the overlap twice, so both places must
  // match within rounding.
  EXPECT_NEAR(both.g, one.g, 2);
}

// Pixels that differ clearly between two pictures of the canvas.
int Differences(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const glm::ivec4 d = glm::abs(glm::ivec4(a[i]) - glm::ivec4(b[i]));
    // Adds up the red, green and blue differences and leaves alpha out. A shift of 8 in each
    // channel makes 24 and still counts as equal.
    if (d.r + d.g + d.b > 24) ++count;
  }
  // Pixels present in only one picture count as different, so an empty or truncated picture cannot
  // pass as a match.
  return count + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

class CachedDrawingTest : public WorldRendererTest {
 protected:
  void SetUp() override {
    WorldRendererTest::SetUp();
    // Looking down on a field as the battle does, mobs about as large as there.
    camera.Position = {0, 7, -1};
    camera.Rotation = EulerDegrees({70, 0, 0});
    // Kept so that a test can change the ground's shape between draws. The scene owns the object.
    ground = &AddObject(scene, "Ground", {0, 0, 4},
                        MakeShape(Shape::Kind::Quad, {0.2f, 0.6f, 0.2f, 1}, {40, 0, 40}));
  }

  // Draws the unchanged scene the given number of times and reads back only the last picture. More
  // than one draw gives the renderer a chance to serve the picture from its cache. Pixels are
  // stored row by row from the top.
  std::vector<glm::u8vec4> Picture(WorldRenderer& renderer, int draws = 1) {
    for (int i = 0; i < draws; ++i) {
      canvas.Clear(kBackground);
      renderer.Draw(canvas.Renderer(), scene, camera);
    }
    std::vector<glm::u8vec4> pixels;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x)
        pixels.push_back(canvas.Pixel(x, y));
    }
    return pixels;
  }

  // A small crowd in two looks, some standing close enough to share a cached picture.
  void AddCrowd() {
    const Shape body =
        MakeShape(Shape::Kind::Capsule, {0.5f, 0.3f, 0.2f, 1}, {0.9f, 1.3f, 0.7f}, {0, 0.65f, 0});
    const Shape head =
        MakeShape(Shape::Kind::Sphere, {0.6f, 0.8f, 0.5f, 1}, glm::vec3(0.55f), {0, 1.5f, 0});
    // Five to a row: x runs from -2 to 2, and 12 mobs fill two rows and put two in the third.
    for (int i = 0; i < 12; ++i) {
      SceneObject& mob =
          AddObject(scene, "Mob", {-2.0f + 1.0f * (i % 5), 0, 1.5f + 1.2f * (i / 5)}, body);
      // The body is Shapes[0] and the head becomes Shapes[1]; the sprite test relies on this order
      // when it recolours the heads.
      mob.Shapes.push_back(head);
      // Every second mob gets a bluish body, so geometry alone must not decide which cached
      // picture is used.
      if (i % 2 == 1) mob.Shapes[0].Tint = {0.5f, 0.5f, 1.0f, 1.0f};
    }
  }

  // A hidden window's own renderer, its frames in the screen's format as the game draws them;
  // closed with the test.
  SDL_Renderer* WindowFrame() {
    _window = SDL_CreateWindow("frame", 0, 0, canvas.Width(), canvas.Height(), SDL_WINDOW_HIDDEN);
    if (_window == nullptr) return nullptr;
    _frame = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    return _frame;
  }
  void TearDown() override {
    if (_frame != nullptr) SDL_DestroyRenderer(_frame);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    WorldRendererTest::TearDown();
  }

  // What the renderer's frame (or target) holds, as ARGB.
  std::vector<uint32_t> Read(SDL_Renderer* frame) {
    std::vector<uint32_t> pixels(static_cast<size_t>(canvas.Width() * canvas.Height()));
    EXPECT_EQ(SDL_RenderReadPixels(frame, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   canvas.Width() * 4),
              0)
        << SDL_GetError();
    return pixels;
  }

  SceneObject* ground = nullptr;

 private:
  SDL_Window* _window = nullptr;
  SDL_Renderer* _frame = nullptr;
};

TEST_F(CachedDrawingTest, SpritesLookLikeTheShapesTheyStandFor) {
  AddCrowd();
  WorldRenderer::Options plainOptions;
  plainOptions.Sprites = false;
  WorldRenderer plain(plainOptions);
  WorldRenderer cached;
  // The uncached renderer gives the reference picture for the same scene and camera.
  const std::vector<glm::u8vec4> expected = Picture(plain);
  // First drawn into the cache, then copied from it.
  EXPECT_LE(Differences(Picture(cached), expected), 4);
  EXPECT_LE(Differences(Picture(cached, 2), expected), 4);
  // A look changes: its sprite must not be reused.
  for (const auto& object : scene.Roots()) {
    // Only the heads change while shape and position stay the same, so a cache that ignores colour
    // would show the old sprite here.
    if (object->Name() == "Mob") object->Shapes[1].Tint = {1.0f, 0.2f, 0.2f, 1.0f};
  }
  // Both calls draw on the same canvas, but each clears it first and returns its own copy, so the
  // order in which they run does not matter.
  EXPECT_LE(Differences(Picture(cached), Picture(plain)), 4);
}

TEST_F(CachedDrawingTest, SpritesAtTheEdgeOfTheScreenAreCutWhereItEnds) {
  AddCrowd();
  WorldRenderer::Options plainOptions;
  plainOptions.Sprites = false;
  WorldRenderer plain(plainOptions);
  WorldRenderer cached;
  // The crowd slides across the left edge and then the right one: mobs stand half off it.
  for (float pan : {1.6f, 2.0f, 2.4f, -1.6f, -2.0f, -2.4f}) {
    camera.Position.x = pan;
    const std::vector<glm::u8vec4> expected = Picture(plain);
    EXPECT_LE(Differences(Picture(cached), expected), 4) << "pan " << pan;
    EXPECT_LE(Differences(Picture(cached, 2), expected), 4) << "pan " << pan;
  }
}

TEST_F(CachedDrawingTest, TheBackgroundShowsWhereTheGroundEndsAndTheCachedGroundKeepsIt) {
  // A ground that leaves the top of the screen uncovered, a crowd casting shadows on it.
  ground->Shapes[0].Size = {8, 0, 8};
  AddCrowd();
  WorldRenderer::Options options;
  options.Background = {0.2f, 0.4f, 0.6f, 1.0f};
  WorldRenderer renderer(options);
  const std::vector<glm::u8vec4> first = Picture(renderer);
  const glm::u8vec4 sky(51, 102, 153, 255);
  EXPECT_GT(std::count(first.begin(), first.end(), sky), 100) << "the sky shows beyond the ground";
  EXPECT_EQ(std::count(first.begin(), first.end(), kBackground), 0) << "the sky covers the rest";
  // Later frames copy the cached ground (with the sky in it) and shade it the same way.
  for (int draws : {1, 3}) {
    const std::vector<glm::u8vec4> later = Picture(renderer, draws);
    int changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
      changed += later[i] != first[i] ? 1 : 0;
    EXPECT_EQ(changed, 0) << "after " << draws << " more draws";
  }
}

TEST_F(CachedDrawingTest, ASpriteBehindAWallStaysHidden) {
  const glm::vec3 place{0, 0, 4};
  SceneObject& ball = AddObject(scene, "Ball", place + glm::vec3(0, 0.5f, 0),
                                MakeShape(Shape::Kind::Sphere, {1, 0, 0, 1}, glm::vec3(1.0f)));
  // The line from the camera to the ball's centre meets the wall at a height of about 2.8, under
  // its top at 3, so the wall hides that point.
  AddObject(scene, "Wall", {0, 1.5f, 2.5f},
            MakeShape(Shape::Kind::Box, {0, 0, 1, 1}, {8, 3, 0.5f}));
  WorldRenderer renderer;
  canvas.Clear(kBackground);
  renderer.Draw(canvas.Renderer(), scene, camera);
  // The pixel is read after a second draw, when the ball can come from the cache. It must still be
  // painted before the wall.
  renderer.Draw(canvas.Renderer(), scene, camera);
  const glm::vec3 s = camera.WorldToScreenPoint(ball.WorldPosition(), canvas.Size());
  const glm::ivec2 pixel(static_cast<int>(s.x), canvas.Height() - 1 - static_cast<int>(s.y));
  // The projected point has to be on the canvas, or the pixel read below would prove nothing.
  ASSERT_TRUE(pixel.x >= 0 && pixel.y >= 0 && pixel.x < canvas.Width() &&
              pixel.y < canvas.Height());
  EXPECT_TRUE(Dominant(canvas.Pixel(pixel.x, pixel.y), kBlue));
}

TEST_F(CachedDrawingTest, TheGroundShowsItsChangesAndTheCameras) {
  WorldRenderer renderer;
  WorldRenderer::Options plainOptions;
  plainOptions.Sprites = false;
  WorldRenderer plain(plainOptions);
  // Several draws of an unchanged scene come first, so that a cached ground is in place before
  // anything changes.
  Picture(renderer, 3);
  ground->Shapes[0].Color = {0.1f, 0.2f, 0.9f, 1.0f};
  // The very first draw after the change must be right, with no pixel differing. The three draws
  // on the next line check the picture again once the renderer may be reusing the new ground.
  EXPECT_EQ(Differences(Picture(renderer), Picture(plain)), 0);
  EXPECT_EQ(Differences(Picture(renderer, 3), Picture(plain)), 0);
  camera.Position.x += 3.0f;
  // A smaller ground uncovers background that the old one hid, so leftovers of the earlier picture
  // would show around its edges.
  ground->Shapes[0].Size = {8, 0, 8};  // no longer fills the screen
  EXPECT_EQ(Differences(Picture(renderer), Picture(plain)), 0);
  EXPECT_EQ(Differences(Picture(renderer, 3), Picture(plain)), 0);
}

// A window's own renderer, the frame in the screen's format (as the game draws): there the cached
// ground is kept in memory too and the shadows are shaded into a copy of it.
TEST_F(CachedDrawingTest, ShadowsShadedIntoTheCachedGroundAreThoseTheFillWouldPaint) {
  SDL_Renderer* frame = WindowFrame();
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  ground->Shapes[0].Size = {8, 0, 8};  // the sky shows at the top
  AddCrowd();
  WorldRenderer::Options options;
  options.Background = {0.2f, 0.4f, 0.6f, 1.0f};
  options.Sprites = false;  // every mob as its triangles: only the shadows' way differs
  {
    WorldRenderer drawn(options);
    // The crowd walks (its shadows leave ground to be shown again), the ground changes once.
    for (int step = 0; step < 8; ++step) {
      for (const auto& object : scene.Roots()) {
        if (object->Name() == "Mob") object->Local.Position.x += 0.11f;
      }
      if (step == 5) ground->Shapes[0].Color = {0.5f, 0.4f, 0.2f, 1.0f};
      drawn.Draw(frame, scene, camera);
      const std::vector<uint32_t> got = Read(frame);
      // A renderer's first frame fills its shadows over the ground as it paints it.
      WorldRenderer first(options);
      first.Draw(frame, scene, camera);
      EXPECT_FALSE(first.ShadowsShadedInPlace());
      const std::vector<uint32_t> expected = Read(frame);
      EXPECT_EQ(got, expected) << "frame " << step;
      // Once the ground stood still for a frame, the shadows go into its copy.
      EXPECT_EQ(drawn.ShadowsShadedInPlace(), step != 0 && step != 5) << "frame " << step;
      EXPECT_GT(std::count(expected.begin(), expected.end(), expected[0]), 10)
          << "the sky shows";
    }
  }
}

// The farthest sprites are put into the ground's copy too, before whatever else stands: the same
// frames as painting each with the renderer, while the crowd walks past a tall post (painted as
// triangles between sprites) and out of the screen, and a ring lies on the ground for a while.
TEST_F(CachedDrawingTest, SpritesPutIntoTheCachedGroundAreThoseTheRendererWouldPaint) {
  SDL_Renderer* frame = WindowFrame();
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  AddCrowd();
  AddObject(scene, "Post", {0.3f, 1.5f, 2.6f},
            MakeShape(Shape::Kind::Box, {0.9f, 0.9f, 0.1f, 1}, {0.3f, 3.0f, 0.3f}));
  Shape band = MakeShape(Shape::Kind::Ring, {1.0f, 0.5f, 0.1f, 0.6f}, {2.0f, 0.0f, 2.0f});
  band.Inner = 0.7f;
  SceneObject& ring = AddObject(scene, "Ring", {0, 0.01f, 3.0f}, band);
  WorldRenderer::Options options;
  options.Background = {0.2f, 0.4f, 0.6f, 1.0f};
  WorldRenderer composed(options);
  options.ShadeInPlace = false;
  WorldRenderer painted(options);
  int inPlace = 0;
  for (int step = 0; step < 12; ++step) {
    for (const auto& object : scene.Roots()) {
      if (object->Name() == "Mob") object->Local.Position.x += 0.23f;
    }
    ring.SetActive(step >= 4 && step < 7);
    composed.Draw(frame, scene, camera);
    inPlace += composed.ShadowsShadedInPlace() ? 1 : 0;
    const std::vector<uint32_t> got = Read(frame);
    painted.Draw(frame, scene, camera);
    EXPECT_FALSE(painted.ShadowsShadedInPlace());
    EXPECT_EQ(got, Read(frame)) << "frame " << step;
  }
  EXPECT_EQ(inPlace, 11);
}

// The same renderer draws into pictures of two formats that both keep the ground in memory (their
// red and blue lie the other way round): the sprites put into the ground's copy are those of the
// picture drawn into, not of the one drawn into before.
TEST_F(CachedDrawingTest, SpritesPutIntoTheCachedGroundFollowTheOutputsFormat) {
  SDL_Renderer* frame = WindowFrame();
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  SDL_Texture* targets[2] = {
      SDL_CreateTexture(frame, SDL_PIXELFORMAT_BGR888, SDL_TEXTUREACCESS_TARGET, canvas.Width(),
                        canvas.Height()),
      SDL_CreateTexture(frame, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, canvas.Width(),
                        canvas.Height())};
  ASSERT_NE(targets[0], nullptr) << SDL_GetError();
  ASSERT_NE(targets[1], nullptr) << SDL_GetError();
  ground->Shapes[0].Color = {0.3f, 0.6f, 0.1f, 1.0f};  // its red and blue differ
  AddCrowd();
  WorldRenderer::Options options;
  options.Background = {0.2f, 0.4f, 0.6f, 1.0f};
  WorldRenderer composed(options);
  options.ShadeInPlace = false;
  WorldRenderer painted(options);
  int inPlace = 0;
  for (SDL_Texture* target : targets) {
    ASSERT_EQ(SDL_SetRenderTarget(frame, target), 0) << SDL_GetError();
    for (int step = 0; step < 3; ++step) {
      composed.Draw(frame, scene, camera);
      inPlace += composed.ShadowsShadedInPlace() ? 1 : 0;
      const std::vector<uint32_t> got = Read(frame);
      painted.Draw(frame, scene, camera);
      EXPECT_EQ(got, Read(frame)) << "target " << (target == targets[0] ? 0 : 1) << ", frame " << step;
    }
  }
  // Once the ground stood still for a frame in each picture.
  EXPECT_EQ(inPlace, 4);
  SDL_SetRenderTarget(frame, nullptr);
  for (SDL_Texture* target : targets) SDL_DestroyTexture(target);
}

// Mobs whose cached picture is found while building get no triangles: painted where their nearest
// shape would be, between what stands before and behind them (a tall post among them), frame for
// frame the same as building them whole, on a surface and in a window.
TEST_F(CachedDrawingTest, MobsPaintedFromTheirPictureWithoutTrianglesLookTheSame) {
  SDL_Renderer* shown = WindowFrame();
  ASSERT_NE(shown, nullptr) << SDL_GetError();
  AddCrowd();
  AddObject(scene, "Post", {0.3f, 1.5f, 2.6f},
            MakeShape(Shape::Kind::Box, {0.9f, 0.9f, 0.1f, 1}, {0.3f, 3.0f, 0.3f}));
  for (SDL_Renderer* frame : {canvas.Renderer(), shown}) {
    WorldRenderer::Options options;
    options.Background = {0.2f, 0.4f, 0.6f, 1.0f};
    WorldRenderer skipping(options);
    options.SkipCachedShapes = false;
    WorldRenderer building(options);
    size_t fewest = SIZE_MAX;
    size_t all = 0;
    for (int step = 0; step < 10; ++step) {
      // Every other step the crowd stands: the next frame finds every picture.
      for (const auto& object : scene.Roots()) {
        if (object->Name() == "Mob" && step % 2 == 0) object->Local.Position.x += 0.17f;
      }
      skipping.Draw(frame, scene, camera);
      fewest = std::min(fewest, skipping.Indices().size());
      const std::vector<uint32_t> got = Read(frame);
      building.Draw(frame, scene, camera);
      all = building.Indices().size();
      EXPECT_EQ(got, Read(frame)) << "frame " << step;
    }
    EXPECT_LT(fewest * 2, all) << "most mobs were painted without their triangles";
  }
}

}  // namespace
}  // namespace bulwark
