// Navigation agents: walking, stopping, separation, knock-back and how
// agents join and leave their system.
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/frame_loop.h"

namespace bulwark {
namespace {

// Length in seconds of one update when Run is given no other; Run(600) therefore simulates ten
// seconds.
constexpr float kStep = 1.0f / 60.0f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Distance in the xz plane. Height is dropped because agents measure their way the same way.
float Ground(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

class NavigationTest : public ::testing::Test {
 protected:
  // The position is set before the agent is added, so the agent joins the system where the test
  // wants it and not at the origin. The reference points into the object, which the fixture keeps
  // alive.
  NavMeshAgent& Spawn(glm::vec3 at, const std::string& name = "unit") {
    auto o = scene.CreateObject(name);
    o->Local.Position = at;
    objects.push_back(o);
    return o->AddBehaviour<NavMeshAgent>(nav);
  }
  void Run(int steps, float delta = kStep) {
    for (int i = 0; i < steps; ++i)
      nav.Update(delta);
  }

  // Declared before the scene and the objects, so it is destroyed after them and their agents can
  // still unregister from a living system.
  NavigationSystem nav;
  Scene scene;
  // A share of each object Spawn made, so that none is freed while a test still holds a reference
  // to its agent.
  std::vector<std::shared_ptr<SceneObject>> objects;
};

struct StopCase {
  float Speed;
  float StoppingDistance;
  float Delta;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << "speed " << c.Speed << ", stopping " << c.StoppingDistance << ", delta " << c.Delta;
}

class StoppingTest : public NavigationTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingTest, ReachesTheDestinationAndStopsAtTheStoppingDistance) {
  const StopCase c = GetParam();
  // The start height of 2 differs from the destination's 7, so a walk that counted or followed
  // height would show up in the distance and in y.
  NavMeshAgent& agent = Spawn({0, 2, 0});
  agent.Speed = c.Speed;
  agent.StoppingDistance = c.StoppingDistance;
  ASSERT_TRUE(agent.SetDestination({30, 7, 40}));  // 50 away; the destination's height is ignored
  // Sixty simulated seconds whatever the delta: 240 updates at 0.25, 60 at 1. Even the slowest
  // case, 3.5 a second, could walk 210 in that time, so the way of 50 is long finished.
  Run(static_cast<int>(60.0f / c.Delta), c.Delta);

  const glm::vec3 at = agent.Object()->WorldPosition();
  // The remaining distance is taken on the ground. With a stopping distance of 0 it must read 0,
  // although the destination still lies 5 higher than the agent.
  EXPECT_NEAR(agent.RemainingDistance(), c.StoppingDistance, 1e-3f);
  EXPECT_NEAR(Ground(at, {30, 0, 40}), c.StoppingDistance, 1e-3f);
  EXPECT_FLOAT_EQ(at.y, 2.0f);
  // On the straight line from the start: it did not overshoot and come back.
  EXPECT_NEAR(at.x / at.z, 0.75f, 1e-4f);
  // An agent that has arrived wants no velocity, even though it still holds its path.
  EXPECT_TRUE(Near(agent.DesiredVelocity(), glm::vec3(0.0f)));

  // Arrival has to be stable: further updates neither creep nor jitter, and the path stays until
  // it is reset, replaced or dropped with the agent's leaving.
  Run(5, c.Delta);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), at));
  EXPECT_TRUE(Near(agent.Velocity(), glm::vec3(0.0f)));
  EXPECT_TRUE(agent.HasPath());
}

// The last case could walk 200 in one update over a way of 50, so the step must be cut to 49.5. In
// the third, 2.5 per update does not divide the 48 to walk, so the final step has to be shortened.
INSTANTIATE_TEST_SUITE_P(Table, StoppingTest,
                         ::testing::Values(StopCase{3.5f, 0.0f, kStep}, StopCase{3.5f, 1.5f, kStep},
                                           StopCase{10.0f, 2.0f, 0.25f},
                                           StopCase{200.0f, 0.5f, 1.0f}));

struct SpeedCase {
  float Speed;
  float Delta;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << "speed " << c.Speed << ", delta " << c.Delta;
}

class SpeedTest : public NavigationTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, EachUpdateWalksSpeedTimesDelta) {
  const SpeedCase c = GetParam();
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.Speed = c.Speed;
  // Far beyond what any case can walk in four updates (at most 12 * 0.5 * 4 = 24), so slowing or
  // stopping at the end never enters the result.
  agent.SetDestination({0, 0, 1000});
  for (int i = 1; i <= 4; ++i) {
    nav.Update(c.Delta);
    // Checked against the total way from the start, beginning with the first update: walking has
    // its full speed at once and does not build up through Acceleration.
    EXPECT_NEAR(agent.Object()->WorldPosition().z, c.Speed * c.Delta * i, 1e-3f);
    EXPECT_TRUE(Near(agent.Velocity(), {0, 0, c.Speed}, 1e-3f));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedTest,
                         ::testing::Values(SpeedCase{3.5f, kStep}, SpeedCase{3.5f, 0.1f},
                                           SpeedCase{0.7f * 3.5f, kStep}, SpeedCase{12.0f, 0.5f}));

TEST_F(NavigationTest, StoppedOrPathlessAgentsStandStillAndWalkAgainWhenReleased) {
  NavMeshAgent& agent = Spawn({0, 0, 0});
  // No destination was given yet, so updates must leave the agent where it was spawned.
  Run(10);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {0, 0, 0}));

  agent.SetDestination({10, 0, 0});
  // Stopping pauses the walk without dropping the path, which is why clearing the flag further
  // down is enough to set off again.
  agent.IsStopped = true;
  Run(10);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {0, 0, 0}));
  EXPECT_TRUE(Near(agent.DesiredVelocity(), glm::vec3(0.0f)));

  agent.IsStopped = false;
  // Half a second at the default speed of 3.5 gives 1.75; the test sets no speed of its own.
  nav.Update(0.5f);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {1.75f, 0, 0}));

  // Without a path the remaining distance reads 0, the same as on arrival, so HasPath is needed to
  // tell the two apart.
  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  EXPECT_FLOAT_EQ(agent.RemainingDistance(), 0.0f);
  Run(10);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {1.75f, 0, 0}));
}

TEST_F(NavigationTest, TheAgentFollowsAnObjectMovedByOtherCode) {
  NavMeshAgent& agent = Spawn({5, 0, 0});
  agent.SetDestination({5, 0, 100});
  Run(1);
  // Written straight to the object between updates. The next update must start from here, height
  // included: 5 + 3.5 = 8.5 along z. Starting from the agent's own last place would end near 3.56
  // and undo the move.
  agent.Object()->Local.Position = {5, 1, 5};
  nav.Update(1.0f);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {5, 1, 8.5f}));
}

TEST_F(NavigationTest, RefusesNonFiniteDestinationsAndWarps) {
  NavMeshAgent& agent = Spawn({1, 0, 1});
  // One bad component is enough for a refusal, and a refused destination leaves no path behind.
  EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
  EXPECT_FALSE(agent.HasPath());
  // Here the bad component is the height, which walking ignores but a warp would write to the
  // object. The refusal must come before anything is moved.
  EXPECT_FALSE(agent.Warp({0, INFINITY, 0}));
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {1, 0, 1}));
}

TEST_F(NavigationTest, SeparationKeepsTwoAgentsHeadingToOnePointApart) {
  NavMeshAgent& a = Spawn({-5, 0, 0});
  // Starts 0.2 off the other's line, so the two do not meet exactly head-on.
  NavMeshAgent& b = Spawn({5, 0, 0.2f});
  for (NavMeshAgent* agent : {&a, &b}) {
    // Two radii of 0.5 make 1 the distance at which the agents just touch; the bounds below are
    // built around it.
    agent->Radius = 0.5f;
    agent->SetDestination({0, 0, 0});
  }
  Run(600);
  const float apart = Ground(a.Object()->WorldPosition(), b.Object()->WorldPosition());
  // Both still press towards the point, so each update closes at most one
  // step of walking per agent before the push.
  EXPECT_GE(apart, 1.0f - 2.0f * 3.5f * kStep);
  // The upper bound shows that the push only resolves the overlap and does not throw the agents
  // apart.
  EXPECT_LE(apart, 1.0f + 1e-3f);
}

TEST_F(NavigationTest, WithoutSeparationTwoAgentsEndOnTheSamePoint) {
  // Zero strength turns the push off, so nothing keeps the two from walking into each other.
  nav.SeparationStrength = 0.0f;
  NavMeshAgent& a = Spawn({-5, 0, 0});
  NavMeshAgent& b = Spawn({5, 0, 0});
  a.SetDestination({0, 0, 0});
  b.SetDestination({0, 0, 0});
  Run(600);
  // They come from opposite sides, so any default stopping distance would leave a gap of twice its
  // size; the tight bound also holds that default at zero.
  EXPECT_LT(Ground(a.Object()->WorldPosition(), b.Object()->WorldPosition()), 1e-4f);
}

TEST_F(NavigationTest, AgentsOnExactlyOnePointPartTheSameWayEveryRun) {
  // Builds three agents at the origin with no destination and returns where two seconds of
  // separation leave them. System and scene are made anew on each call, so nothing carries over
  // from one run to the next. Only the scene holds the objects, which is enough because it lives
  // until the positions have been read.
  auto place = [this] {
    std::vector<glm::vec3> result;
    NavigationSystem system;
    Scene s;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) {
      auto o = s.CreateObject("unit");
      agents.push_back(&o->AddBehaviour<NavMeshAgent>(system));
    }
    // Coinciding agents have no direction between them to be pushed along, so the system has to
    // pick one, and must pick the same one in both runs.
    for (int i = 0; i < 120; ++i)
      system.Update(kStep);
    for (NavMeshAgent* agent : agents)
      result.push_back(agent->Object()->WorldPosition());
    return result;
  };
  const std::vector<glm::vec3> first = place();
  // Compared exactly, not with Near: a choice that depended on addresses or on chance would differ
  // between runs.
  EXPECT_EQ(first, place());
  for (size_t i = 0; i < first.size(); ++i) {
    // The default radii add up to 1, so every pair must end practically clear of each other; the
    // missing 0.01 is slack for the last bit of push.
    for (size_t j = i + 1; j < first.size(); ++j)
      EXPECT_GE(Ground(first[i], first[j]), 0.99f) << i << " and " << j;
  }
}

// In a queue the one behind gives way: the front walker keeps its pace and line instead of being
// shoved along, and two walking abreast still share the way out.
TEST_F(NavigationTest, AWalkerGivesWayToOneAheadOfItOnTheWay) {
  // Both walk towards -z, so the one at z 10 is ahead of the one at 10.6. They start about 0.61
  // apart, well inside the touching distance of 1.
  NavMeshAgent& front = Spawn({0, 0, 10});
  NavMeshAgent& behind = Spawn({0.1f, 0, 10.6f});
  // The second pair stands 20 units away, so the two pairs cannot push each other.
  NavMeshAgent& left = Spawn({-20, 0, 10});
  NavMeshAgent& right = Spawn({-19.4f, 0, 10});
  for (NavMeshAgent* agent : {&front, &behind})
    agent->SetDestination({0, 0, -100});
  // Each of these two has a destination at its own x, so its walk runs purely along z and any
  // change in x comes from the push alone.
  left.SetDestination({-20, 0, -100});
  right.SetDestination({-19.4f, 0, -100});
  nav.Update(kStep);

  // The front walker shows nothing but its own step of 3.5 / 60; the one behind has taken the
  // whole correction, and within this single update.
  EXPECT_TRUE(Near(front.Object()->WorldPosition(), {0, 0, 10 - 3.5f * kStep}, 1e-5f));
  EXPECT_GE(Ground(front.Object()->WorldPosition(), behind.Object()->WorldPosition()),
            1.0f - 1e-4f);
  // Abreast, each is pushed half the overlap sideways.
  EXPECT_NEAR(left.Object()->WorldPosition().x, -20.2f, 1e-4f);
  // They start 0.6 apart where 1 is needed. The overlap of 0.4 is split into 0.2 each: -20 becomes
  // -20.2 and -19.4 becomes -19.2.
  EXPECT_NEAR(right.Object()->WorldPosition().x, -19.2f, 1e-4f);
}

TEST_F(NavigationTest, ACrowdWalkingAtTheWallSpreadsOutInsteadOfStacking) {
  std::vector<NavMeshAgent*> crowd;
  for (int i = 0; i < 100; ++i) {
    // A grid of ten by ten with 3 units between neighbours: x runs from -15 to 12 and z from 40 to
    // 67, so nobody overlaps at the start.
    NavMeshAgent& agent = Spawn(
        {static_cast<float>(i % 10) * 3.0f - 15.0f, 0, 40.0f + static_cast<float>(i / 10) * 3.0f});
    agent.Radius = 0.5f;
    // A hundred agents cannot all fit within 1 of one point, so those further out never arrive and
    // keep pressing inwards, which is the load this test needs.
    agent.StoppingDistance = 1.0f;
    agent.SetDestination({0, 0, 0});
    crowd.push_back(&agent);
  }
  // Checked every second while the back rows keep pressing on the front:
  // neighbours may squeeze a little but never pile onto one point.
  float closest = INFINITY;
  // The farthest agent starts nearly 69 away and needs about 20 seconds at the default speed, so
  // the last third of the run watches the packed crowd.
  for (int second = 0; second < 30; ++second) {
    Run(60);
    for (size_t i = 0; i < crowd.size(); ++i) {
      for (size_t j = i + 1; j < crowd.size(); ++j)
        closest = std::min(closest, Ground(crowd[i]->Object()->WorldPosition(),
                                           crowd[j]->Object()->WorldPosition()));
    }
  }
  // Touching distance is 1, so up to 0.4 of squeeze is accepted under pressure. The minimum covers
  // all pairs at all 30 checks, not just the final state.
  EXPECT_GT(closest, 0.6f);
}

TEST_F(NavigationTest, WithUpdatePositionOffTheAgentSimulatesButLeavesTheObject) {
  NavMeshAgent& agent = Spawn({0, 1, 0});
  // From here the agent keeps a position of its own, read through NextPosition, while the object
  // stays put.
  agent.SetUpdatePosition(false);
  agent.SetDestination({0, 0, 10});
  nav.Update(1.0f);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {0, 1, 0}));
  EXPECT_TRUE(Near(agent.NextPosition(), {0, 1, 3.5f}));
  // The rest is counted from the simulated position, 10 - 3.5, not from the object, which has not
  // moved.
  EXPECT_NEAR(agent.RemainingDistance(), 6.5f, 1e-4f);
  // The steering target carries the agent's height of 1, although the destination was given at 0.
  EXPECT_TRUE(Near(agent.SteeringTarget(), {0, 1, 10}));

  // What root motion does: pull the agent back towards the object.
  agent.SetNextPosition({0, 1, 1});
  // The walk goes on from the position just set: 1 + 3.5 = 4.5, not 3.5 + 3.5 = 7.
  nav.Update(1.0f);
  EXPECT_TRUE(Near(agent.NextPosition(), {0, 1, 4.5f}));

  agent.Object()->Local.Position = {3, 2, 0};
  // Turning it back on moves the object at once, before any update. Ground position comes from the
  // agent (x 3 becomes 0, z becomes 4.5), but the height of 2 stays the object's own.
  agent.SetUpdatePosition(true);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {0, 2, 4.5f}));
  nav.Update(1.0f);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {0, 2, 8.0f}));
}

// Updates times Delta must cover the half second the push needs to die away, 5 / 10; the cases run
// for 2, 1 and 0.7 seconds.
struct KnockCase {
  int Updates;
  float Delta;
};

void PrintTo(const KnockCase& c, std::ostream* os) {
  *os << c.Updates << " updates of " << c.Delta;
}

class KnockBackTest : public NavigationTest, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(KnockBackTest, APushTravelsTheSameDistanceHoweverTheTimeIsSliced) {
  const KnockCase c = GetParam();
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.Acceleration = 10.0f;
  // A stopped unit at the wall is still pushed; the push's height is ignored.
  agent.SetDestination({0, 0, -10});
  agent.IsStopped = true;
  // Velocity set from outside acts as a push: it works on a stopped agent and fades at
  // Acceleration. Its y of 3 is dropped, so the object does not leave the ground.
  agent.SetVelocity({5, 3, 0});
  Run(c.Updates, c.Delta);
  // v^2 / (2a) = 25 / 20.
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {1.25f, 0, 0}, 1e-3f));
  EXPECT_TRUE(Near(agent.KnockBackVelocity(), glm::vec3(0.0f)));
  // A spent push must stay spent. Were the slowing to carry on past zero, the agent would now
  // slide back.
  Run(10);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {1.25f, 0, 0}, 1e-3f));
}

// The single update of 2 seconds outlasts the push four times over. Putting the whole delta into
// the formula would give 5 * 2 - 0.5 * 10 * 4 = -10, so the time has to be cut off where the speed
// reaches zero.
INSTANTIATE_TEST_SUITE_P(Table, KnockBackTest,
                         ::testing::Values(KnockCase{1, 2.0f}, KnockCase{60, kStep},
                                           KnockCase{7, 0.1f}));

TEST_F(NavigationTest, APushAddsToWalkingAndDiesAway) {
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.Speed = 1.0f;
  agent.Acceleration = 8.0f;
  agent.SetDestination({0, 0, 100});
  agent.SetVelocity({4, 0, 0});
  nav.Update(0.25f);
  // Walked 0.25 along z; pushed 4 * 0.25 - 0.5 * 8 * 0.0625 = 0.75 along x.
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {0.75f, 0, 0.25f}));
  // A quarter second at 8 takes 2 off the push of 4.
  EXPECT_TRUE(Near(agent.KnockBackVelocity(), {2, 0, 0}));
  // Velocity is the way really covered divided by the delta, 0.75 / 0.25 = 3 along x. It is not
  // the push speed left at the end, which is 2.
  EXPECT_TRUE(Near(agent.Velocity(), {3, 0, 1}));
  // Worked out after the move, from the new place to the destination, and without the push: the
  // agent now aims slightly back towards its line, at its speed of 1.
  EXPECT_TRUE(Near(agent.DesiredVelocity(), glm::normalize(glm::vec3(-0.75f, 0, 99.75f))));
}

TEST_F(NavigationTest, AgentsLeaveTheSystemWhenDisabledDeactivatedOrDestroyed) {
  NavMeshAgent& kept = Spawn({0, 0, 0}, "kept");
  NavMeshAgent& off = Spawn({0, 0, 10}, "off");
  NavMeshAgent& hidden = Spawn({0, 0, 20}, "hidden");
  NavMeshAgent& gone = Spawn({0, 0, 30}, "gone");
  ASSERT_EQ(nav.AgentCount(), 4u);
  // The path given to the hidden agent is what makes the later check that it lost its path mean
  // something.
  for (NavMeshAgent* agent : {&kept, &off, &hidden})
    agent->SetDestination({50, 0, 0});

  // Three ways of leaving: the agent itself is switched off, its object is deactivated, its object
  // is destroyed. All of them take effect at once, without waiting for an update.
  off.SetEnabled(false);
  hidden.Object()->SetActive(false);
  gone.Object()->Destroy();
  EXPECT_EQ(nav.Agents(), std::vector<NavMeshAgent*>{&kept});
  EXPECT_FALSE(off.IsRegistered());
  // Leaving drops the path, so a pooled unit comes back without one.
  EXPECT_FALSE(hidden.HasPath());
  Run(10);
  EXPECT_TRUE(Near(off.Object()->WorldPosition(), {0, 0, 10}));
  EXPECT_TRUE(Near(hidden.Object()->WorldPosition(), {0, 0, 20}));

  // Re-enabled agents join at the end of the order.
  hidden.Object()->SetActive(true);
  // Hidden came back first, so it now stands before off, the reverse of the order they were
  // spawned in. Anything that depends on agent order changes with it.
  off.SetEnabled(true);
  EXPECT_EQ(nav.Agents(), (std::vector<NavMeshAgent*>{&kept, &hidden, &off}));
}

TEST_F(NavigationTest, RemovingTheBehaviourOrDroppingAFreeObjectUnregisters) {
  NavMeshAgent& removed = Spawn({0, 0, 0});
  // The object stays in the scene here; taking off the behaviour alone must be enough to
  // unregister.
  removed.Object()->RemoveBehaviour(removed);
  EXPECT_EQ(nav.AgentCount(), 0u);
  {
    // An object that belongs to no scene still registers its agent as soon as the agent is added.
    auto free = SceneObject::Create("free");
    free->AddBehaviour<NavMeshAgent>(nav);
    EXPECT_EQ(nav.AgentCount(), 1u);
  }  // dropped without hooks
  // Nobody disabled or destroyed the object, so the agent's own destruction has to take it off the
  // list, or the system would keep a dangling pointer.
  EXPECT_EQ(nav.AgentCount(), 0u);
}

TEST_F(NavigationTest, AgentsOutliveTheirSystemSafely) {
  auto o = scene.CreateObject("unit");
  NavMeshAgent* agent = nullptr;
  {
    // The reverse of the fixture's order: this system dies while its agent lives on, and has to
    // tell the agent so.
    NavigationSystem temporary;
    agent = &o->AddBehaviour<NavMeshAgent>(temporary);
    EXPECT_TRUE(agent->IsRegistered());
  }
  EXPECT_FALSE(agent->IsRegistered());
  EXPECT_EQ(agent->System(), nullptr);
  // Both calls make the agent leave a system that no longer exists; they must get by with the null
  // pointer left in its place.
  o->SetActive(false);
  o->Destroy();
}

TEST_F(NavigationTest, ACopyTakesTheSettingsAndSystemButNotThePath) {
  auto original = SceneObject::Create("template");
  // Deactivated before the agent is added, so the template never registers and never counts among
  // the walking agents.
  original->SetActive(false);
  NavMeshAgent& agent = original->AddBehaviour<NavMeshAgent>(nav);
  agent.Speed = 7.0f;
  agent.Radius = 0.8f;
  agent.SetUpdatePosition(false);
  agent.SetDestination({1, 0, 1});

  auto copy = scene.Instantiate(*original);
  EXPECT_EQ(nav.AgentCount(), 0u);  // an inactive copy of an inactive template
  // Activating the copy puts it on the list of nav, which is the proof that the system was copied
  // along with the settings.
  copy->SetActive(true);
  auto* clone = copy->GetBehaviour<NavMeshAgent>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(nav.Agents(), std::vector<NavMeshAgent*>{clone});
  EXPECT_FLOAT_EQ(clone->Speed, 7.0f);
  EXPECT_FLOAT_EQ(clone->Radius, 0.8f);
  EXPECT_FALSE(clone->UpdatePosition());
  EXPECT_FALSE(clone->HasPath());
}

TEST_F(NavigationTest, WarpJumpsAndKeepsThePath) {
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.SetDestination({10, 0, 0});
  // A pending push along z; had it survived the warp, the last position would show it.
  agent.SetVelocity({0, 0, 5});
  ASSERT_TRUE(agent.Warp({20, 3, 0}));
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {20, 3, 0}));
  EXPECT_TRUE(Near(agent.KnockBackVelocity(), glm::vec3(0.0f)));
  // The old path still leads to x 10, so from 20 the agent walks back by 3.5 to 16.5. It keeps the
  // warp's height of 3, since a warp sets the height and walking leaves it alone.
  nav.Update(1.0f);
  EXPECT_TRUE(Near(agent.Object()->WorldPosition(), {16.5f, 3, 0}));
}

TEST_F(NavigationTest, TheObjectTurnsTowardsItsWalkAtTheAngularSpeed) {
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.AngularSpeed = 90.0f;
  agent.SetDestination({100, 0, 0});  // +x: a quarter turn from +z
  // Half a second at 90 degrees a second turns 45 degrees, halfway from +z to +x; the second half
  // second completes the turn without passing it.
  nav.Update(0.5f);
  EXPECT_TRUE(Near(agent.Object()->Forward(), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
  nav.Update(0.5f);
  EXPECT_TRUE(Near(agent.Object()->Forward(), {1, 0, 0}));

  NavMeshAgent& still = Spawn({0, 0, 5});
  // Switches off turning only: the agent still walks towards +x while the object keeps facing +z.
  still.UpdateRotation = false;
  still.SetDestination({100, 0, 5});
  nav.Update(1.0f);
  EXPECT_TRUE(Near(still.Object()->Forward(), {0, 0, 1}));
}

// Within a hair of its walk a unit is left as it faces; a real bend of the walk still turns it.
TEST_F(NavigationTest, AHairsBendOfTheWalkLeavesTheFacingAndARealBendTurns) {
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.SetDestination({0, 0, 100});  // straight on: +z, as spawned
  nav.Update(kStep);
  const glm::quat facing = agent.Object()->Local.Rotation;
  const float hair = glm::radians(0.3f);
  // The new destination lies 100 away, 0.3 degrees to the side of the present facing.
  agent.SetDestination({100.0f * std::sin(hair), 0, 100.0f * std::cos(hair)});
  nav.Update(kStep);
  // Exactly equal, so the rotation was not written at all rather than turned by a tiny amount.
  EXPECT_EQ(agent.Object()->Local.Rotation, facing);

  const float bend = glm::radians(5.0f);
  agent.SetDestination({100.0f * std::sin(bend), 0, 100.0f * std::cos(bend)});
  // One update has to make up the whole 5 degrees, which takes a turning speed of about 300
  // degrees a second; the default is enough for that.
  nav.Update(kStep);
  const glm::vec3 walk = glm::normalize(agent.Destination() - agent.Object()->WorldPosition());
  EXPECT_TRUE(Near(agent.Object()->Forward(), {walk.x, 0, walk.z}));
}

TEST_F(NavigationTest, HookedIntoTheLoopAgentsMoveInTheNavigationPhaseWithScaledTime) {
  Time time;
  FrameLoop loop(time);
  nav.HookInto(loop);
  NavMeshAgent& agent = Spawn({0, 0, 0});
  agent.Speed = 6.0f;
  agent.SetDestination({0, 0, 100});
  // One fixed step moves the agent by its speed times the fixed step, without the test calling
  // Update itself.
  loop.RunStep();
  EXPECT_NEAR(agent.Object()->WorldPosition().z, 6.0f * Time::FixedStep, 1e-5f);
  time.TimeScale = 0.0f;
  // Half a second of real time passes, but at scale 0 none of it reaches the agents.
  loop.RunFrame(0.5f);
  EXPECT_NEAR(agent.Object()->WorldPosition().z, 6.0f * Time::FixedStep, 1e-5f);
  nav.Unhook();
  // The scale goes back to 1 first, so standing still in the next step can only come from the
  // unhooking.
  time.TimeScale = 1.0f;
  loop.RunStep();
  EXPECT_NEAR(agent.Object()->WorldPosition().z, 6.0f * Time::FixedStep, 1e-5f);
}

TEST_F(NavigationTest, ChildObjectsAreMovedInWorldSpace) {
  auto parent = scene.CreateObject("container");
  parent->Local.Position = {10, 0, 0};
  parent->Local.Scale = glm::vec3(2.0f);
  auto child = scene.CreateObject("unit", parent.get());
  NavMeshAgent& agent = child->AddBehaviour<NavMeshAgent>(nav);
  agent.SetDestination({10, 0, 100});
  // Speed counts in world units: the child moves 3.5 in the world, which is 1.75 in its parent's
  // space at scale 2.
  nav.Update(1.0f);
  EXPECT_TRUE(Near(child->WorldPosition(), {10, 0, 3.5f}));
}

// A crowd under a turned, unevenly scaled, nested container: walking, turning,
// pushed apart and knocked back. With `agentOnChain` the container carries an
// agent of no system, which makes the system read and write every position
// through the objects' own accessors instead of its per-update copy of the
// container's placement; the two must agree to the last bit.
struct CrowdRun {
  // Positions and rotations are the local ones, the values the system writes back, listed in the
  // order the units were created.
  std::vector<glm::vec3> Positions;
  std::vector<glm::quat> Rotations;
};

CrowdRun RunCrowdUnderContainers(bool agentOnChain) {
  Scene scene;
  // Declared after the scene and so destroyed before it, while the scene still holds the agents;
  // this relies on agents outliving their system.
  NavigationSystem nav;
  auto outer = scene.CreateObject("outer");
  outer->Local.Position = {3.0f, 0.5f, -2.0f};
  outer->Local.Rotation = EulerDegrees({0.0f, 33.0f, 0.0f});
  outer->Local.Scale = {1.5f, 1.0f, 0.75f};
  auto inner = scene.CreateObject("inner", outer.get());
  inner->Local.Position = {-1.25f, 0.0f, 4.0f};
  inner->Local.Rotation = EulerDegrees({0.0f, -71.0f, 0.0f});
  if (agentOnChain) inner->AddBehaviour<NavMeshAgent>();
  std::vector<std::shared_ptr<SceneObject>> units;
  for (int i = 0; i < 24; ++i) {
    // Every third unit hangs under the outer container and the rest under the inner one, so two
    // different placements are in use within the same update.
    auto unit = scene.CreateObject("unit", i % 3 == 0 ? outer.get() : inner.get());
    // Neighbours in the list start only 0.29 apart along local z, far less than two radii of 0.6,
    // so separation is at work from the first update.
    unit->Local.Position = {0.37f * static_cast<float>(i % 5), 0.0f, 0.29f * static_cast<float>(i)};
    NavMeshAgent& agent = unit->AddBehaviour<NavMeshAgent>(nav);
    agent.Radius = 0.6f;
    agent.StoppingDistance = 0.5f;
    agent.AngularSpeed = 120.0f;
    agent.SetDestination({static_cast<float>(i % 4), 0.0f, -6.0f});
    // Pushes units 0, 7, 14 and 21, so knock-back is mixed with walking and separation.
    if (i % 7 == 0) agent.SetVelocity({2.0f, 0.0f, 1.0f});
    units.push_back(unit);
  }
  for (int step = 0; step < 180; ++step)
    nav.Update(kStep);
  CrowdRun run;
  for (const auto& unit : units) {
    run.Positions.push_back(unit->Local.Position);
    run.Rotations.push_back(unit->Local.Rotation);
  }
  return run;
}

TEST(NavigationPlacementTest, AgentsUnderContainersMoveExactlyAsTheirObjectsWouldPlaceThem) {
  const CrowdRun copied = RunCrowdUnderContainers(false);
  const CrowdRun direct = RunCrowdUnderContainers(true);
  ASSERT_EQ(copied.Positions.size(), direct.Positions.size());
  for (size_t i = 0; i < copied.Positions.size(); ++i) {
    // Compared with ==, since a tolerance would hide the two ways of placing drifting apart in
    // their rounding.
    EXPECT_EQ(copied.Positions[i], direct.Positions[i]) << "unit " << i;
    EXPECT_EQ(copied.Rotations[i], direct.Rotations[i]) << "unit " << i;
  }
  // The crowd did walk, turn and spread, so the comparison covers all of it.
  EXPECT_NE(copied.Positions.front(), glm::vec3(0.0f));
  // Unit 0 starts at the local origin without rotation, so a value that differs from that shows it
  // really moved and turned.
  EXPECT_NE(copied.Rotations.front(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace bulwark
