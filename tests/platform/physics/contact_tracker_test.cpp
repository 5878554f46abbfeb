// Collision-enter tracking: a contact is told once when it begins, to both sides.
#include "platform/physics/contact_tracker.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/scene.h"

namespace bulwark {
namespace {

// Writes down the collisions it is told of, and can destroy the other side while the tracker is
// still handing them out.
class Touches : public ClonableBehaviour<Touches>, public ICollisionListener {
 public:
  explicit Touches(std::shared_ptr<std::vector<std::string>> log) : Log(std::move(log)) {}
  void OnCollisionEnter(SceneObject& other) override {
    Log->push_back(Object()->Name() + ">" + other.Name());
    if (DestroyOther) other.Destroy();
  }
  // Shared by the listeners of a test, so one list shows the order of calls across objects.
  std::shared_ptr<std::vector<std::string>> Log;
  bool DestroyOther = false;
};

// With a radius of 0.5, two of these touch when their centres are at most 1 apart.
std::shared_ptr<SceneObject> Ball(Scene& scene, const std::string& name, glm::vec3 at) {
  auto o = scene.CreateObject(name);
  o->Local.Position = at;
  Collider c;
  c.Type = Collider::Shape::Sphere;
  c.Radius = 0.5f;
  o->Collider = c;
  return o;
}

class ContactTrackerTest : public ::testing::Test {
 protected:
  // The index has to be rebuilt first, as the tracker sees positions only through it; without that
  // a moved ball would still count at its old place.
  std::vector<ContactTracker::Contact> Step() {
    index.Rebuild(scene);
    return tracker.Update(index);
  }

  Scene scene;
  ColliderIndex index;
  ContactTracker tracker;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

TEST_F(ContactTrackerTest, AContactIsToldOnceToBothSidesUntilTheyPart) {
  auto bullet = Ball(scene, "bullet", {-3, 0, 0});
  auto mob = Ball(scene, "mob", {0, 0, 0});
  bullet->AddBehaviour<Touches>(log);
  mob->AddBehaviour<Touches>(log);
  EXPECT_TRUE(Step().empty());
  bullet->Local.Position = {-0.9f, 0, 0};
  const auto contacts = Step();
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].A.lock(), bullet);
  EXPECT_EQ(contacts[0].B.lock(), mob);
  EXPECT_THAT(*log, ::testing::ElementsAre("bullet>mob", "mob>bullet"));
  // Still overlapping, only deeper, so it is the same contact and nobody is told again.
  bullet->Local.Position = {-0.5f, 0, 0};
  EXPECT_TRUE(Step().empty());
  bullet->Local.Position = {-2, 0, 0};
  EXPECT_TRUE(Step().empty());
  // The parting in the step before ended the old contact, so this one is new and adds two more log
  // entries.
  bullet->Local.Position = {0, 0, 0};
  EXPECT_EQ(Step().size(), 1u);
  EXPECT_EQ(log->size(), 4u);
}

TEST_F(ContactTrackerTest, AListenerThatDestroysTheOtherSideEndsItsTurn) {
  auto bullet = Ball(scene, "bullet", {0, 0, 0});
  auto mob = Ball(scene, "mob", {0.5f, 0, 0});
  // Lies exactly 1 from mob, which counts as touching, so all three pairs are in contact.
  auto other = Ball(scene, "other", {-0.5f, 0, 0});
  bullet->AddBehaviour<Touches>(log).DestroyOther = true;
  mob->AddBehaviour<Touches>(log);
  const auto contacts = Step();
  EXPECT_EQ(contacts.size(), 3u);  // bullet-mob, bullet-other, mob-other
  // Bullet destroys mob before mob's turn, so there is no "mob>bullet", nor anything for mob and
  // other. Bullet itself goes on to its next contact, and other has no listener.
  EXPECT_THAT(*log, ::testing::ElementsAre("bullet>mob", "bullet>other"));
  EXPECT_TRUE(mob->IsDestroyed());
  EXPECT_TRUE(contacts[0].B.expired() || contacts[0].B.lock()->IsDestroyed());
}

struct BoxCase {
  const char* Label;
  glm::vec3 Offset;
  float TurnDegrees;  // of the second box, about y
  bool Touch;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.Label;
}

class BoxContactTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxContactTest, TurnedBoxesTouchOnlyWhenTheyReallyMeet) {
  Scene scene;
  auto a = scene.CreateObject("a");
  a->Collider = Collider{};
  a->Collider->Size = {2, 2, 2};
  auto b = scene.CreateObject("b");
  b->Collider = Collider{};
  b->Collider->Size = {2, 2, 2};
  b->Local.Position = GetParam().Offset;
  b->Local.Rotation = EulerDegrees({0, GetParam().TurnDegrees, 0});
  ColliderIndex index;
  index.Rebuild(scene);
  ContactTracker tracker;
  EXPECT_EQ(tracker.Update(index).size(), GetParam().Touch ? 1u : 0u);
}

// A face at 1 plus a corner at 1.414 spans 2.414, so 2.4 touches and 2.45 does not. In the
// diagonal case the centres are 2.83 apart, but corner and turned face cover just 2.414 of that,
// although the axis-aligned bounds overlap.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxContactTest,
    ::testing::Values(BoxCase{"FacesMeet", {2, 0, 0}, 0, true},
                      BoxCase{"Apart", {2.01f, 0, 0}, 0, false},
                      // Turned 45 degrees its corner reaches sqrt(2) towards the other box.
                      BoxCase{"CornerReaches", {2.4f, 0, 0}, 45, true},
                      BoxCase{"CornerShort", {2.45f, 0, 0}, 45, false},
                      // Their bounds overlap diagonally, the boxes do not.
                      BoxCase{"DiagonalGap", {2.0f, 0, 2.0f}, 45, false}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace bulwark
