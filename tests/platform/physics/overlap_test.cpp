// Sphere-overlap queries: exact shapes under rotation and scale, order,
// what is left out, and the grid against a plain scan.
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/collider_index.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

// The position is local to the parent when one is given, and the radius is the one before scaling.
std::shared_ptr<SceneObject> AddSphere(Scene& scene, const std::string& name, glm::vec3 at,
                                       float radius, SceneObject* parent = nullptr) {
  auto o = scene.CreateObject(name, parent);
  o->Local.Position = at;
  Collider c;
  c.Type = Collider::Shape::Sphere;
  c.Radius = radius;
  o->Collider = c;
  return o;
}

// Size is the full edge length, so a box of size 2 reaches 1 from its centre.
std::shared_ptr<SceneObject> AddBox(Scene& scene, const std::string& name, glm::vec3 at,
                                    glm::vec3 size, SceneObject* parent = nullptr) {
  auto o = scene.CreateObject(name, parent);
  o->Local.Position = at;
  Collider c;
  c.Type = Collider::Shape::Box;
  c.Size = size;
  o->Collider = c;
  return o;
}

// "s12": appended rather than a literal plus a number, which gcc 12 at -O3 takes for an
// overlapping copy (-Wrestrict).
std::string Numbered(const char* prefix, int number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

// Keeps the order of the hits, so comparing names also checks sorting. It reads through the hit's
// pointer, so the objects must still be alive.
std::vector<std::string> Names(const std::vector<OverlapHit>& hits) {
  std::vector<std::string> names;
  for (const OverlapHit& h : hits)
    names.push_back(h.Object->Name());
  return names;
}

// One collider and one query: is it found, and how far is its surface?
struct ShapeCase {
  const char* Label;
  Collider::Shape Type;
  glm::vec3 Position;
  glm::vec3 EulerDegrees;
  glm::vec3 Scale;
  glm::vec3 Center;  // collider centre, local
  glm::vec3 Size;    // box size, local
  float Radius;      // sphere radius, local
  glm::vec3 Query;
  float QueryRadius;
  bool Hit;
  float Distance;  // checked when hit
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.Label;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, FindsExactlyWhatLiesWithinTheRadius) {
  const ShapeCase c = GetParam();
  Scene scene;
  auto o = scene.CreateObject("target");
  o->Local.Position = c.Position;
  o->Local.Rotation = EulerDegrees(c.EulerDegrees);
  o->Local.Scale = c.Scale;
  Collider collider;
  collider.Type = c.Type;
  collider.Center = c.Center;
  collider.Size = c.Size;
  collider.Radius = c.Radius;
  o->Collider = collider;

  // Built only after the object has its final placement and collider, because the index takes both
  // in when it is rebuilt.
  ColliderIndex index;
  index.Rebuild(scene);
  const auto hits = index.OverlapSphere(c.Query, c.QueryRadius);
  // Stops the test on a wrong count, as the lines below read the first hit.
  ASSERT_EQ(hits.size(), c.Hit ? 1u : 0u);
  if (c.Hit) {
    EXPECT_EQ(hits[0].Object, o.get());
    EXPECT_NEAR(hits[0].Distance, c.Distance, 1e-4f);
  }
  // The plain scan must agree with the grid, so a wrong shape test and a wrong cell lookup can be
  // told apart.
  EXPECT_EQ(index.OverlapSphereBruteForce(c.Query, c.QueryRadius).size(), hits.size());
}

const glm::vec3 kOne{1.0f};
const glm::vec3 kZero{0.0f};

// An object at `position`, turned by `euler` degrees and scaled, carrying a
// sphere or box collider; then one query and what it should find.
ShapeCase BoxCase(const char* label, glm::vec3 position, glm::vec3 euler, glm::vec3 scale,
                  glm::vec3 center, glm::vec3 size, glm::vec3 query, float queryRadius, bool hit,
                  float distance) {
  ShapeCase c;
  c.Label = label;
  c.Type = Collider::Shape::Box;
  c.Position = position;
  c.EulerDegrees = euler;
  c.Scale = scale;
  c.Center = center;
  c.Size = size;
  // A box makes no use of the radius; SphereCase puts its own value here afterwards.
  c.Radius = 0.0f;
  c.Query = query;
  c.QueryRadius = queryRadius;
  c.Hit = hit;
  c.Distance = distance;
  return c;
}

ShapeCase SphereCase(const char* label, glm::vec3 position, glm::vec3 euler, glm::vec3 scale,
                     glm::vec3 center, float radius, glm::vec3 query, float queryRadius, bool hit,
                     float distance) {
  // Starts from a box case to share the common fields, then overrides type and radius. The size of
  // kOne is just a filler.
  ShapeCase c =
      BoxCase(label, position, euler, scale, center, kOne, query, queryRadius, hit, distance);
  c.Type = Collider::Shape::Sphere;
  c.Radius = radius;
  return c;
}

const glm::vec3 kFive{5, 0, 0};
const glm::vec3 kTurn45{0, 45, 0};
const glm::vec3 kTurn90{0, 90, 0};
const glm::vec3 kCube{2, 2, 2};

// Distances run to the surface: a centre 5 away with radius 1 gives 4. A query radius of exactly 4
// still hits while 3.99 does not, and inside the sphere the distance is 0. In OffCentre the centre
// lands at 7 with radius 1, hence 6. A negative radius or a NaN finds nothing, even right at the
// collider.
INSTANTIATE_TEST_SUITE_P(
    Spheres, ShapeTest,
    ::testing::Values(
        SphereCase("Inside", kFive, kZero, kOne, kZero, 1, kFive, 0.1f, true, 0),
        SphereCase("Near", kFive, kZero, kOne, kZero, 1, kZero, 4.1f, true, 4),
        SphereCase("Touching", kFive, kZero, kOne, kZero, 1, kZero, 4.0f, true, 4),
        SphereCase("JustOut", kFive, kZero, kOne, kZero, 1, kZero, 3.99f, false, 0),
        // The largest scale axis grows the radius: 1 x 3.
        SphereCase("Scaled", kFive, kZero, {1, 3, 2}, kZero, 1, kZero, 2.01f, true, 2),
        // The centre offset turns and scales with the object: (0, 0, 1) -> (2, 0, 0).
        SphereCase("OffCentre", kFive, kTurn90, {2, 2, 2}, {0, 0, 1}, 0.5f, kZero, 6.01f, true, 6),
        SphereCase("NegativeQueryRadius", kZero, kZero, kOne, kZero, 1, kZero, -1, false, 0),
        SphereCase("NanQuery", kZero, kZero, kOne, kZero, 1, {NAN, 0, 0}, 1, false, 0)),
    [](const auto& info) { return std::string(info.param.Label); });

// The nearest corner of the box at (5, 5) is (4, 4), at sqrt(32) = 5.657, so 5.6 misses although
// the box is within reach on each axis alone. ScaledAndTurned reaches 2 towards the query, 10 - 2
// = 8; without the turn it reaches just 0.5 and lies 9.5 away.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ShapeTest,
    ::testing::Values(
        BoxCase("Face", kFive, kZero, kOne, kZero, kCube, kZero, 4.0f, true, 4),
        BoxCase("CornerMissed", {5, 5, 0}, kZero, kOne, kZero, kCube, kZero, 5.6f, false, 0),
        BoxCase("CornerFound", {5, 5, 0}, kZero, kOne, kZero, kCube, kZero, 5.66f, true, 5.656854f),
        // Turned 45 degrees about y, the corner of a 2x2 box reaches sqrt(2) towards the query.
        BoxCase("RotatedReaches", kFive, kTurn45, kOne, kZero, kCube, kZero, 3.6f, true,
                5 - std::sqrt(2.0f)),
        BoxCase("UnrotatedShort", kFive, kZero, kOne, kZero, kCube, kZero, 3.6f, false, 0),
        // Stretched 4x along its own x, which the 90 degree turn points along world -z.
        BoxCase("ScaledAndTurned", {0, 0, 10}, kTurn90, {4, 1, 1}, kZero, kOne, kZero, 8.0f, true,
                8),
        BoxCase("ScaledNotTurned", {0, 0, 10}, kZero, {4, 1, 1}, kZero, kOne, kZero, 8.0f, false,
                0),
        BoxCase("OffCentre", kZero, kZero, {2, 2, 2}, {3, 0, 0}, kOne, kZero, 5.0f, true, 5)),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(OverlapTest, ParentsTurnAndStretchTheirChildrensColliders) {
  Scene scene;
  auto parent = scene.CreateObject("parent");
  parent->Local.Position = {10, 0, 0};
  parent->Local.Rotation = EulerDegrees({0, 90, 0});
  parent->Local.Scale = {2, 2, 2};
  // Local +x of the parent is world -z; 3 units there at scale 2 is (10, 0, -6).
  auto child = AddBox(scene, "child", {3, 0, 0}, {1, 1, 1}, parent.get());
  ColliderIndex index;
  index.Rebuild(scene);
  // The child's edge doubles to 2, so its near face is at z -7, which is 2 from the query at -9.
  const auto hits = index.OverlapSphere({10, 0, -9}, 2.01f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Object, child.get());
  EXPECT_NEAR(hits[0].Distance, 2.0f, 1e-4f);
}

TEST(OverlapTest, HitsComeNearestFirstAndTiesInSceneOrder) {
  Scene scene;
  // Created first and never moved, so its children keep their given positions while coming before
  // the other spheres in scene order.
  auto group = scene.CreateObject("group");
  AddSphere(scene, "far", {6, 0, 0}, 1);
  AddSphere(scene, "tieB", {0, 0, 0}, 1, group.get());
  AddSphere(scene, "near", {2, 0, 0}, 1);
  AddSphere(scene, "tieA", {0, 0.5f, 0}, 1, group.get());
  AddSphere(scene, "tieC", {0, 0, 0.5f}, 1);
  ColliderIndex index;
  index.Rebuild(scene);
  // The three around the centre all sit at distance 0: scene order decides.
  EXPECT_THAT(Names(index.OverlapSphere({0, 0, 0}, 10.0f)),
              ::testing::ElementsAre("tieB", "tieA", "tieC", "near", "far"));
  // An index past the end puts the group last among the roots, and its children now follow tieC.
  // The order among the children themselves does not change.
  group->SetSiblingIndex(10);
  // Scene order is taken in at the rebuild, so the tie order changes only after a new one.
  index.Rebuild(scene);
  EXPECT_THAT(Names(index.OverlapSphere({0, 0, 0}, 10.0f)),
              ::testing::ElementsAre("tieC", "tieB", "tieA", "near", "far"));
}

TEST(OverlapTest, DisabledInactiveAndRemovedCollidersAreLeftOut) {
  Scene scene;
  auto disabled = AddSphere(scene, "disabled", {0, 0, 0}, 1);
  disabled->Collider->Enabled = false;
  auto parent = scene.CreateObject("parent");
  AddSphere(scene, "hiddenChild", {0, 0, 0}, 1, parent.get());
  parent->SetActive(false);
  scene.CreateObject("noCollider");
  auto later = AddSphere(scene, "deactivatedLater", {0, 0, 0}, 1);
  auto destroyed = AddSphere(scene, "destroyedLater", {0, 0, 0}, 1);
  auto removed = AddSphere(scene, "colliderRemovedLater", {0, 0, 0}, 1);
  auto off = AddSphere(scene, "colliderDisabledLater", {0, 0, 0}, 1);
  AddSphere(scene, "kept", {0, 0, 0}, 1);

  ColliderIndex index;
  index.Rebuild(scene);
  // Counts the four spheres that are changed later and the kept one. The disabled collider, the
  // child of the inactive parent and the object without a collider never got in.
  EXPECT_EQ(index.Size(), 5u);
  // From here on there is no further rebuild: the queries have to check the present state of what
  // they find, not just what the index recorded.
  later->SetActive(false);
  destroyed->Destroy();
  // Gives up the test's own share as well, so the index must cope with an object that may be gone
  // altogether.
  destroyed.reset();
  removed->Collider.reset();
  off->Collider->Enabled = false;
  EXPECT_THAT(Names(index.OverlapSphere({0, 0, 0}, 1.0f)), ::testing::ElementsAre("kept"));
  EXPECT_THAT(Names(index.OverlapSphereBruteForce({0, 0, 0}, 1.0f)),
              ::testing::ElementsAre("kept"));
  // The count has to skip the same colliders as the list does.
  EXPECT_EQ(index.OverlapSphereCount({0, 0, 0}, 1.0f), 1u);
}

TEST(OverlapTest, AFilterHasTheLastWord) {
  Scene scene;
  AddSphere(scene, "mob", {0, 0, 0}, 1);
  AddSphere(scene, "hero", {1, 0, 0}, 1);
  ColliderIndex index;
  index.Rebuild(scene);
  // Both spheres lie within the query radius, so only the filter can keep hero out.
  auto mobsOnly = [](const SceneObject& o) { return o.Name() == "mob"; };
  EXPECT_THAT(Names(index.OverlapSphere({0, 0, 0}, 5.0f, mobsOnly)), ::testing::ElementsAre("mob"));
  EXPECT_EQ(index.OverlapSphereCount({0, 0, 0}, 5.0f, mobsOnly), 1u);
}

TEST(OverlapTest, HugeAndFarAwayQueriesAreSafe) {
  Scene scene;
  AddSphere(scene, "a", {0, 0, 0}, 1);
  AddBox(scene, "wall", {0, 0, 0}, {1000, 5, 1});  // spread over many cells
  AddSphere(scene, "b", {50, 0, 0}, 1);
  ColliderIndex index;
  index.Rebuild(scene);
  // The square of 1e30 does not fit in a float, nor would the matching range of cells fit in an
  // integer, yet all three colliders must be found.
  EXPECT_EQ(index.OverlapSphere({0, 0, 0}, 1e30f).size(), 3u);
  // The wall runs from x -500 to 500, so it has to be found far from its centre, where neither
  // sphere reaches.
  EXPECT_THAT(Names(index.OverlapSphere({400, 0, 0}, 1.0f)), ::testing::ElementsAre("wall"));
  EXPECT_TRUE(index.OverlapSphere({1e20f, 0, 0}, 1.0f).empty());
  // A huge finite radius finds everything, but an infinite one is turned down and finds nothing.
  EXPECT_TRUE(index.OverlapSphere({0, 0, 0}, INFINITY).empty());
  ColliderIndex empty;
  // A rebuild from a scene without objects must leave an index that can still be queried.
  empty.Rebuild(Scene{});
  EXPECT_TRUE(empty.OverlapSphere({0, 0, 0}, 10.0f).empty());
}

struct RandomCase {
  uint64_t Seed;
  int Colliders;
  float Spread;
  float CellSize;  // 0: chosen from the colliders
};

void PrintTo(const RandomCase& c, std::ostream* os) {
  *os << "seed " << c.Seed << ", " << c.Colliders << " colliders over " << c.Spread;
}

class GridAgainstScanTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(GridAgainstScanTest, GivesTheSameHitsInTheSameOrder) {
  const RandomCase c = GetParam();
  // Seeded per case, so a failing query comes up again under the same number.
  Random random(c.Seed);
  Scene scene;
  std::vector<std::shared_ptr<SceneObject>> parents;
  for (int i = 0; i < 8; ++i) {
    auto p = scene.CreateObject("group");
    p->Local.Position = {random.Range(-c.Spread, c.Spread), 0, random.Range(-c.Spread, c.Spread)};
    p->Local.Rotation = EulerDegrees({0, random.Range(0.0f, 360.0f), 0});
    p->Local.Scale = glm::vec3(random.Range(0.5f, 2.0f));
    parents.push_back(p);
  }
  for (int i = 0; i < c.Colliders; ++i) {
    // About a third of the colliders hang under a turned and scaled group; the index drawn has to
    // stay below 8, the number of groups.
    SceneObject* parent = random.Chance(0.3f) ? parents[random.Range(0, 8)].get() : nullptr;
    const glm::vec3 at{random.Range(-c.Spread, c.Spread), random.Range(-2.0f, 2.0f),
                       random.Range(-c.Spread, c.Spread)};
    std::shared_ptr<SceneObject> o =
        random.Chance(0.5f)
            ? AddSphere(scene, Numbered("s", i), at, random.Range(0.1f, 2.0f), parent)
            : AddBox(scene, Numbered("b", i), at,
                     {random.Range(0.1f, 4.0f), random.Range(0.1f, 4.0f), random.Range(0.1f, 4.0f)},
                     parent);
    o->Local.Rotation = EulerDegrees(
        {random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)});
    // Uneven scales on top of free rotations, so the boxes are stretched in any direction and
    // their bounds are much looser than the shapes.
    o->Local.Scale = {random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f)};
    if (random.Chance(0.05f)) o->Collider->Enabled = false;
    if (random.Chance(0.05f)) o->SetActive(false);
  }
  ColliderIndex index;
  index.CellSize = c.CellSize;
  index.Rebuild(scene);
  size_t found = 0;
  for (int q = 0; q < 300; ++q) {
    // Reaches a fifth beyond the area the colliders were placed in, so some queries fall on or
    // past the edge of the grid.
    const glm::vec3 at{random.Range(-c.Spread * 1.2f, c.Spread * 1.2f), random.Range(-3.0f, 3.0f),
                       random.Range(-c.Spread * 1.2f, c.Spread * 1.2f)};
    // One query in ten may be as wide as the whole spread and cover many cells; the others stay
    // within 6.
    const float radius =
        random.Chance(0.1f) ? random.Range(0.0f, c.Spread) : random.Range(0.0f, 6.0f);
    const auto grid = index.OverlapSphere(at, radius);
    const auto scan = index.OverlapSphereBruteForce(at, radius);
    // The number in each name is unique, so equal lists mean the same colliders in the same order,
    // ties included.
    ASSERT_EQ(Names(grid), Names(scan)) << "query " << q;
    found += grid.size();
  }
  EXPECT_GT(found, 0u);  // the queries were not all empty
}

// The third case has cells of 0.5, smaller than many colliders, which then spread over several
// cells. The fourth has cells of 50, larger than most queries, so many colliders share one. The
// last is nearly empty: 50 colliders over an area 2000 wide.
INSTANTIATE_TEST_SUITE_P(Table, GridAgainstScanTest,
                         ::testing::Values(RandomCase{1, 300, 40.0f, 0.0f},
                                           RandomCase{2, 2000, 100.0f, 0.0f},
                                           RandomCase{3, 500, 20.0f, 0.5f},
                                           RandomCase{4, 500, 200.0f, 50.0f},
                                           RandomCase{5, 50, 1000.0f, 0.0f}));

TEST(PhysicsTest, OneSnapshotServesAStepAndANewStepTakesAnother) {
  Scene scene;
  Time time;
  // The clock is passed by pointer, so the counters the test raises below are the ones Physics
  // looks at.
  Physics physics(scene, &time);
  auto mob = AddSphere(scene, "mob", {0, 0, 0}, 1);
  // The first query takes the snapshot, with mob at the origin.
  EXPECT_EQ(physics.OverlapSphereCount({0, 0, 0}, 0.5f), 1u);
  mob->Local.Position = {10, 0, 0};
  // Same moment: the snapshot stands until told otherwise.
  EXPECT_EQ(physics.OverlapSphereCount({10, 0, 0}, 0.5f), 0u);
  // Code that moves a collider and queries again within the same step needs this call, or it gets
  // the old places.
  physics.Invalidate();
  EXPECT_EQ(physics.OverlapSphereCount({10, 0, 0}, 0.5f), 1u);

  mob->Local.Position = {20, 0, 0};
  // A new fixed step alone is enough for a fresh snapshot; no Invalidate is called here.
  ++time.FixedStepCount;
  EXPECT_EQ(physics.OverlapSphereCount({20, 0, 0}, 0.5f), 1u);
  mob->Local.Position = {30, 0, 0};
  // The frame counter works the same way on its own, with the step counter unchanged.
  ++time.FrameCount;
  EXPECT_THAT(Names(physics.OverlapSphere({30, 0, 0}, 0.5f)), ::testing::ElementsAre("mob"));
}

}  // namespace
}  // namespace bulwark
