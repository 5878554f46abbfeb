// Animators: parameters, transitions, clip events over any delta, state
// exit hooks, enabling, and the system that advances them.
#include "platform/anim/animator.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_test_support.h"
#include "platform/anim/animation_system.h"
#include "platform/scene/scene.h"
#include "platform/time/frame_loop.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using namespace bulwark::testing;

// The shape of a fighter: idles, walks, attacks with a fire event at its
// middle, dies from any state.
std::shared_ptr<const AnimatorController> Fighter(bool loopAttack = false) {
  // The clip lengths are what the expected times below are worked out from: Idle lasts 2 s, Walk
  // and Attack 1 s, Hurt 0.5 s and Death 2 s. Attack lasts one second at speed 1, so its seconds
  // and its normalized time are the same number.
  AnimatorControllerDesc d;
  d.Parameters = {Param("isAttacking", AnimatorParameterType::Trigger),
                  Param("TakeDamage", AnimatorParameterType::Trigger),
                  Param("isDying", AnimatorParameterType::Bool),
                  Param("AttackSpeed", AnimatorParameterType::Float, 1.0f),
                  Param("movementSpeed", AnimatorParameterType::Float)};
  d.States = {State("Idle", 2.0f, true), State("Walk", 1.0f, true, "", {Event("step", 0.5f)}),
              State("Attack", 1.0f, loopAttack, "AttackSpeed", {Event("OnFire", 0.5f)}),
              State("Hurt", 0.5f), State("Death", 2.0f)};
  using M = AnimatorConditionMode;
  // An empty source name means any state. Walking starts above 0.1 and ends below it, so a speed
  // of exactly 0.1 changes nothing in either direction. The trailing 1.0f is an exit time: the
  // attack goes back to Idle at the end of its clip without any condition.
  d.Transitions = {
      Go("", "Death", {When("isDying")}),
      Go("Idle", "Attack", {When("isAttacking")}),
      Go("Walk", "Attack", {When("isAttacking")}),
      Go("Idle", "Walk", {When("movementSpeed", M::Greater, 0.1f)}),
      Go("Walk", "Idle", {When("movementSpeed", M::Less, 0.1f)}),
      Go("Idle", "Hurt", {When("TakeDamage")}),
      Go("Hurt", "Idle", {}, 1.0f),
      Go("Death", "Idle", {When("isDying", M::IfNot)}),
  };
  // A looping attack plays until something else interrupts it.
  if (!loopAttack) d.Transitions.push_back(Go("Attack", "Idle", {}, 1.0f));
  // Build reports a bad description through Error and a null controller. Streaming the error here
  // shows the reason at its source.
  auto result = AnimatorController::Build(d);
  EXPECT_NE(result.Controller, nullptr) << result.Error;
  return result.Controller;
}

std::string Describe(const AnimatorNotification& n) {
  switch (n.Type) {
    case AnimatorNotification::Kind::StateEnter:
      return "enter " + std::string(n.State);
    case AnimatorNotification::Kind::StateExit:
      return "exit " + std::string(n.State);
    case AnimatorNotification::Kind::Event:
      break;
  }
  return std::string(n.State) + "." + std::string(n.Event) + "@" +
         std::to_string(n.NormalizedTime).substr(0, 4);
}

class AnimatorTest : public ::testing::Test {
 protected:
  // The listener is added after the animator exists and still misses nothing, because the entry
  // into the default state is reported on the first update. Calling Make again points object at
  // the new unit.
  Animator& Make(std::shared_ptr<const AnimatorController> controller = Fighter()) {
    object = scene.CreateObject("unit");
    Animator& a = object->AddBehaviour<Animator>(system, std::move(controller));
    a.AddListener([this](Animator&, const AnimatorNotification& n) { log.push_back(Describe(n)); });
    return a;
  }
  // Describe writes an @ for events and not for entries or exits, so that character picks the
  // events out of the log.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const auto& line : log) {
      if (line.find('@') != std::string::npos) events.push_back(line);
    }
    return events;
  }

  // The system is declared before the scene and so outlives it: the animators are destroyed while
  // the system they are registered with still exists.
  AnimationSystem system;
  Scene scene;
  std::shared_ptr<SceneObject> object;
  std::vector<std::string> log;
};

// Idle lasts 2 s, so half a second is a normalized time of 0.25.
TEST_F(AnimatorTest, StartsInTheDefaultStateAndReportsItsEntryOnTheFirstUpdate) {
  Animator& a = Make();
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_TRUE(log.empty());
  system.Update(0.5f);
  EXPECT_THAT(log, ElementsAre("enter Idle"));
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(a.GetFloat("AttackSpeed"), 1.0f);
}

TEST_F(AnimatorTest, ATriggerTakesItsTransitionOnceAndIsUsedUp) {
  Animator& a = Make();
  system.Update(0.1f);
  EXPECT_TRUE(a.SetTrigger("isAttacking"));
  EXPECT_TRUE(a.GetTrigger("isAttacking"));
  // A zero delta still evaluates transitions, so the attack begins here with none of its clip
  // played.
  system.Update(0.0f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_FALSE(a.GetTrigger("isAttacking"));
  system.Update(1.0f);  // the clip ends and returns to Idle; nothing attacks again
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_THAT(log, ElementsAre("enter Idle", "exit Idle", "enter Attack", "Attack.OnFire@0.50",
                               "exit Attack", "enter Idle"));
}

// The two updates add up to 1.01 s. The first attack ends at 1.0, the waiting trigger starts the
// next one at that same moment, and the remaining 0.01 s is played in it.
TEST_F(AnimatorTest, ATriggerNoTransitionUsesWaitsUntilOneDoes) {
  Animator& a = Make();
  a.SetTrigger("isAttacking");
  system.Update(0.0f);
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  a.SetTrigger("isAttacking");  // an attack ordered while the last one still plays
  system.Update(0.99f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  system.Update(0.02f);
  // Back in Idle only for a moment: the waiting trigger starts the next attack.
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_NEAR(a.StateTime(), 0.01, 1e-5);
}

TEST_F(AnimatorTest, AResetTriggerIsForgotten) {
  Animator& a = Make();
  a.SetTrigger("isAttacking");
  EXPECT_TRUE(a.ResetTrigger("isAttacking"));
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// The transition to Death applies from any state, Death included, so its condition keeps holding
// after it was taken. The state time of 1.0 is the sum of both half-second updates: the change
// came at the start of the first one, and nothing restarted the clip.
TEST_F(AnimatorTest, BoolsDriveTransitionsFromAnyStateWithoutRestartingThem) {
  Animator& a = Make();
  a.SetTrigger("isAttacking");
  system.Update(0.2f);
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_TRUE(a.SetBool("isDying", true));
  EXPECT_TRUE(a.GetBool("isDying"));
  system.Update(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Death");
  system.Update(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Death");
  EXPECT_NEAR(a.StateTime(), 1.0, 1e-6);  // not re-entered while the flag stays on
  a.SetBool("isDying", false);
  system.Update(0.0f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// Both thresholds are strict. At exactly 0.1 the walk continues, because neither the condition to
// start nor the one to stop is met.
TEST_F(AnimatorTest, FloatsDriveTransitionsByThreshold) {
  Animator& a = Make();
  EXPECT_TRUE(a.SetFloat("movementSpeed", 2.0f));
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Walk");
  a.SetFloat("movementSpeed", 0.1f);  // not below 0.1
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Walk");
  a.SetFloat("movementSpeed", 0.0f);
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// A refused setter returns false and leaves the stored value alone, NaN included. Reading an
// unknown bool gives false, and the update at the end confirms that no refused call started a
// transition.
TEST_F(AnimatorTest, UnknownOrMistypedParametersAreRefused) {
  Animator& a = Make();
  EXPECT_FALSE(a.SetTrigger("isDying"));
  EXPECT_FALSE(a.SetBool("isAttacking", true));
  EXPECT_FALSE(a.SetFloat("nothing", 1.0f));
  EXPECT_FALSE(a.SetFloat("AttackSpeed", NAN));
  EXPECT_FLOAT_EQ(a.GetFloat("AttackSpeed"), 1.0f);
  EXPECT_FALSE(a.GetBool("nothing"));
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// Values set through an id are read back by name here, so both ways must reach the same parameter.
// The id setters refuse NaN too.
TEST_F(AnimatorTest, ParametersFoundOnceDriveTheMachineAsTheirNamesDo) {
  Animator& a = Make();
  const AnimatorParameterId attack = a.FindParameter("isAttacking", AnimatorParameterType::Trigger);
  const AnimatorParameterId dying = a.FindParameter("isDying", AnimatorParameterType::Bool);
  const AnimatorParameterId speed = a.FindParameter("AttackSpeed", AnimatorParameterType::Float);
  ASSERT_TRUE(attack.IsValid() && dying.IsValid() && speed.IsValid());

  EXPECT_TRUE(a.SetFloat(speed, 2.0f));
  EXPECT_FALSE(a.SetFloat(speed, NAN));
  EXPECT_FLOAT_EQ(a.GetFloat("AttackSpeed"), 2.0f);
  EXPECT_TRUE(a.SetTrigger(attack));
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_FLOAT_EQ(a.PlaybackSpeed(), 2.0f);
  EXPECT_FALSE(a.GetTrigger("isAttacking"));

  EXPECT_TRUE(a.SetBool(dying, true));
  EXPECT_TRUE(a.GetBool("isDying"));
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Death");
}

struct QuietChangeCase {
  const char* Name;
  // A plain function pointer, so each case is a lambda without captures and receives the animator
  // as its argument.
  void (*Change)(Animator&);
  const char* Reached;
};

// AnimatorTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in Test as a second base.
class AnimatorQuietTest : public AnimatorTest,
                          public ::testing::WithParamInterface<QuietChangeCase> {};

// A state looked at and found with nothing to take hears every later change of a parameter, by
// name or by id, at the next update.
TEST_P(AnimatorQuietTest, ALaterChangeIsHeard) {
  Animator& a = Make();
  for (int i = 0; i < 3; ++i)
    system.Update(0.1f);
  ASSERT_EQ(a.CurrentStateName(), "Idle");
  GetParam().Change(a);
  system.Update(0.0f);
  EXPECT_EQ(a.CurrentStateName(), GetParam().Reached);
}

INSTANTIATE_TEST_SUITE_P(
    EveryParameterKind, AnimatorQuietTest,
    ::testing::Values(
        QuietChangeCase{"TriggerByName", [](Animator& a) { a.SetTrigger("isAttacking"); },
                        "Attack"},
        QuietChangeCase{"TriggerById",
                        [](Animator& a) {
                          a.SetTrigger(
                              a.FindParameter("TakeDamage", AnimatorParameterType::Trigger));
                        },
                        "Hurt"},
        QuietChangeCase{"BoolByName", [](Animator& a) { a.SetBool("isDying", true); }, "Death"},
        QuietChangeCase{"BoolById",
                        [](Animator& a) {
                          a.SetBool(a.FindParameter("isDying", AnimatorParameterType::Bool), true);
                        },
                        "Death"},
        QuietChangeCase{"FloatByName", [](Animator& a) { a.SetFloat("movementSpeed", 0.5f); },
                        "Walk"},
        QuietChangeCase{"FloatById",
                        [](Animator& a) {
                          a.SetFloat(a.FindParameter("movementSpeed", AnimatorParameterType::Float),
                                     0.5f);
                        },
                        "Walk"},
        QuietChangeCase{"SameValueAgain", [](Animator& a) { a.SetFloat("movementSpeed", 0.0f); },
                        "Idle"}),
    [](const ::testing::TestParamInfo<QuietChangeCase>& info) { return info.param.Name; });

struct WaitingCase {
  const char* Name;
  // Done after three eighths of the attack clip.
  void (*Change)(Animator&);
  // Eighths of a second played in all, and where the animator stands then.
  int Steps;
  const char* Reached;
  // Clip time, which runs faster than real time when the speed parameter is above 1.
  double Time;
  std::vector<std::string> Events;
};

class AnimatorWaitingTest : public AnimatorTest,
                            public ::testing::WithParamInterface<WaitingCase> {};

// An attack waits for the end of its clip to go back to idle: between its moments (the fire
// event, the exit time) its clip time moves on alone, and what is set meanwhile is heard at once.
// Steps of an eighth of a second land exactly on the event and on the exit time.
TEST_P(AnimatorWaitingTest, PlaysOnAndHearsWhatChanges) {
  // Entering Attack with a zero delta starts the clip at 0, so after n steps at speed 1 its time
  // is n eighths.
  const WaitingCase& c = GetParam();
  Animator& a = Make();
  a.SetTrigger("isAttacking");
  system.Update(0.0f);
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  for (int step = 1; step <= c.Steps; ++step) {
    // Made before the fourth step, so three steps, 0.375 s, have been played and the fire event at
    // 0.5 is still ahead.
    if (step == 4) c.Change(a);
    system.Update(0.125f);
  }
  EXPECT_EQ(a.CurrentStateName(), c.Reached);
  // Eighths and their sums are exact in binary floating point, which allows a comparison this
  // strict.
  EXPECT_DOUBLE_EQ(a.StateTime(), c.Time);
  EXPECT_EQ(Events(), c.Events);
}

// In SpeedsUp the clip stands at 0.375 + 2 × 0.125 = 0.625 after four steps. In
// EndsSoonerWhenSpedUp it is at 0.875 after five, so the sixth needs 0.0625 s to finish it and has
// 0.0625 s left for Idle. DiesAtOnce leaves at 0.375, before the event, so its list of events is
// empty.
INSTANTIATE_TEST_SUITE_P(
    AnAttack, AnimatorWaitingTest,
    ::testing::Values(
        WaitingCase{"FiresAtItsMoment", [](Animator&) {}, 4, "Attack", 0.5,
                    {"Attack.OnFire@0.50"}},
        WaitingCase{"StaysUntilItsEnd", [](Animator&) {}, 7, "Attack", 0.875,
                    {"Attack.OnFire@0.50"}},
        WaitingCase{"LeavesAtItsEnd", [](Animator&) {}, 8, "Idle", 0.0, {"Attack.OnFire@0.50"}},
        // A speed parameter is read by no condition, yet the clip plays faster from then on.
        WaitingCase{"SpeedsUp", [](Animator& a) { a.SetFloat("AttackSpeed", 2.0f); }, 4, "Attack",
                    0.625, {"Attack.OnFire@0.50"}},
        // The end is passed in the middle of the sixth step: the rest of it is played in idle.
        WaitingCase{"EndsSoonerWhenSpedUp",
                    [](Animator& a) { a.SetFloat("AttackSpeed", 2.0f); }, 6, "Idle", 0.0625,
                    {"Attack.OnFire@0.50"}},
        // A float that only another state's transitions read changes nothing here.
        WaitingCase{"IgnoresAFloatOfOtherStates",
                    [](Animator& a) { a.SetFloat("movementSpeed", 3.0f); }, 7, "Attack", 0.875,
                    {"Attack.OnFire@0.50"}},
        WaitingCase{"DiesAtOnce", [](Animator& a) { a.SetBool("isDying", true); }, 4, "Death",
                    0.125, {}}),
    [](const ::testing::TestParamInfo<WaitingCase>& info) { return info.param.Name; });

struct MistypedIdCase {
  const char* Name;
  const char* Parameter;
  AnimatorParameterType FoundAs;
  // False when the name is unknown or belongs to a parameter of another type. FindParameter then
  // has to return an invalid id.
  bool Found;
};

class AnimatorIdTest : public AnimatorTest, public ::testing::WithParamInterface<MistypedIdCase> {};

// An id is searched by type, and a setter of another type (or an id from another controller)
// changes nothing.
TEST_P(AnimatorIdTest, IsRefusedByTheSettersOfOtherTypes) {
  Animator& a = Make();
  const MistypedIdCase& c = GetParam();
  const AnimatorParameterId id = a.FindParameter(c.Parameter, c.FoundAs);
  ASSERT_EQ(id.IsValid(), c.Found);
  // With a valid id, exactly one of the three setters may accept it: the one for the type it was
  // found as.
  if (c.Found) {
    using Type = AnimatorParameterType;
    EXPECT_EQ(a.SetTrigger(id), c.FoundAs == Type::Trigger);
    EXPECT_EQ(a.SetBool(id, true), c.FoundAs == Type::Bool);
    EXPECT_EQ(a.SetFloat(id, 3.0f), c.FoundAs == Type::Float);
  }
  EXPECT_FALSE(a.SetTrigger(AnimatorParameterId{}));
  // The controller has five parameters, so an index of 99 must be refused by a range check rather
  // than used.
  EXPECT_FALSE(a.SetFloat(AnimatorParameterId{99}, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorIdTest,
    ::testing::Values(MistypedIdCase{"Trigger", "isAttacking", AnimatorParameterType::Trigger,
                                     true},
                      MistypedIdCase{"Bool", "isDying", AnimatorParameterType::Bool, true},
                      MistypedIdCase{"Float", "AttackSpeed", AnimatorParameterType::Float, true},
                      MistypedIdCase{"WrongType", "isDying", AnimatorParameterType::Trigger, false},
                      MistypedIdCase{"Unknown", "nothing", AnimatorParameterType::Float, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AnimatorTest, EventsFireWhenTheirTimeIsReachedInSmallSteps) {
  Animator& a = Make();
  a.SetTrigger("isAttacking");
  // -1 means not fired yet. A log size cannot be negative, so any recorded value ends the loop.
  int firedAt = -1;
  // The state name passed to AddListener limits this listener to notifications from Attack.
  a.AddListener(
      [&](Animator&, const AnimatorNotification& n) {
        if (n.Type == AnimatorNotification::Kind::Event) firedAt = static_cast<int>(log.size());
      },
      "Attack");
  for (int step = 1; step <= 40 && firedAt < 0; ++step) {
    // The first update takes the trigger and already plays its full step in Attack, so 30 steps of
    // 1/60 s reach the event at 0.5 s.
    system.Update(1.0f / 60.0f);
    if (firedAt >= 0) {
      EXPECT_EQ(step, 30);  // 0.5 s into the clip
    }
  }
  EXPECT_THAT(Events(), ElementsAre("Attack.OnFire@0.50"));
}

// How a span of time is cut into updates must not change what is reported. In 2.75 s the fighter
// completes two attacks of 1 s and is 0.75 into a third, with no time spent in Idle.
TEST(AnimatorStoryTest, OneBigDeltaRaisesEveryPassedEventAndTransitionInOrder) {
  // Whenever the fighter is back in Idle it attacks again at once; the
  // story ends with where the animator stands.
  auto story = [](const std::vector<float>& deltas) {
    AnimationSystem system;
    Scene scene;
    auto o = scene.CreateObject("unit");
    Animator& a = o->AddBehaviour<Animator>(system, Fighter());
    std::vector<std::string> lines;
    // The trigger is set from inside the notification of the entry into Idle, and the transition
    // it allows is taken within the same update.
    a.AddListener([&](Animator& self, const AnimatorNotification& n) {
      lines.push_back(Describe(n));
      if (n.Type == AnimatorNotification::Kind::StateEnter && n.State == "Idle")
        self.SetTrigger("isAttacking");
    });
    for (float d : deltas)
      system.Update(d);
    lines.push_back(a.CurrentStateName() + "@" + std::to_string(a.NormalizedTime()).substr(0, 4));
    return lines;
  };
  const std::vector<std::string> big = story({2.75f});
  EXPECT_THAT(big, ElementsAre("enter Idle", "exit Idle", "enter Attack", "Attack.OnFire@0.50",
                               "exit Attack", "enter Idle", "exit Idle", "enter Attack",
                               "Attack.OnFire@0.50", "exit Attack", "enter Idle", "exit Idle",
                               "enter Attack", "Attack.OnFire@0.50", "Attack@0.75"));
  // Eleven quarters and two times 1.375 both make exactly 2.75. The second split falls at 0.375 of
  // the second attack, in the middle of a clip.
  EXPECT_EQ(story(std::vector<float>(11, 0.25f)), big);
  EXPECT_EQ(story({1.375f, 1.375f}), big);
}

// Normalized time keeps counting over the loops instead of wrapping: the events are reported at
// 0.50, 1.50 and 2.50, and the state ends at 3.2.
TEST_F(AnimatorTest, ALoopingClipRaisesItsEventOncePerLoopOverABigDelta) {
  Animator& a = Make(Fighter(/*loopAttack=*/true));
  a.Play("Attack");
  system.Update(3.2f);
  EXPECT_THAT(Events(),
              ElementsAre("Attack.OnFire@0.50", "Attack.OnFire@1.50", "Attack.OnFire@2.50"));
  EXPECT_NEAR(a.NormalizedTime(), 3.2f, 1e-5f);
}

struct SpeedCase {
  float AttackSpeed;
  // The event lies 0.5 s into the clip, so this is 0.5 divided by the speed: 0.4 s at 1.25.
  float FirstFire;  // seconds after the attack starts
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << "AttackSpeed " << c.AttackSpeed << ", first fire at " << c.FirstFire;
}

class AttackSpeedTest : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AttackSpeedTest, TheSpeedParameterScalesTheTimeToTheFireEvent) {
  const SpeedCase c = GetParam();
  Animator& a = Make();
  a.SetFloat("AttackSpeed", c.AttackSpeed);
  a.SetTrigger("isAttacking");
  system.Update(0.0f);
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_FLOAT_EQ(a.PlaybackSpeed(), c.AttackSpeed);
  // Stops one millisecond short of the event. The next update crosses to one millisecond past it,
  // so the firing time is bracketed without relying on float equality.
  system.Update(c.FirstFire - 1e-3f);
  EXPECT_TRUE(Events().empty());
  system.Update(2e-3f);
  EXPECT_EQ(Events().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, AttackSpeedTest,
                         ::testing::Values(SpeedCase{1.0f, 0.5f}, SpeedCase{2.0f, 0.25f},
                                           SpeedCase{1.25f, 0.4f}, SpeedCase{0.5f, 1.0f}));

TEST_F(AnimatorTest, TwiceTheAttackSpeedFiresALoopingAttackTwiceAsOften) {
  // Both runs share the log, so it is cleared first. Advance drives this one animator without the
  // system, and disabling it at the end takes it out of the system before the next unit is made.
  auto count = [this](float speed) {
    log.clear();
    Animator& a = Make(Fighter(/*loopAttack=*/true));
    a.SetFloat("AttackSpeed", speed);
    a.Play("Attack");
    a.Advance(4.0f);
    a.SetEnabled(false);
    return Events().size();
  };
  // Four seconds at speed 1 pass the event at 0.5, 1.5, 2.5 and 3.5. At speed 2 they cover eight
  // loops of the clip.
  EXPECT_EQ(count(1.0f), 4u);
  EXPECT_EQ(count(2.0f), 8u);
}

// The first 120 steps make two seconds, the full length of the Death clip. Reaching its end is no
// exit: the state is held until isDying is cleared, and the hook then runs once.
TEST_F(AnimatorTest, TheExitHookOfAStateIsCalledOnceWhenItIsLeft) {
  Animator& a = Make();
  int exits = 0;
  int enters = 0;
  a.AddListener(
      [&](Animator& self, const AnimatorNotification& n) {
        if (n.Type == AnimatorNotification::Kind::StateExit) {
          ++exits;
          // The exit is reported before the current state changes, so a listener can still ask the
          // animator which state is ending.
          EXPECT_EQ(self.CurrentStateName(), "Death");  // still the state being left
        }
        if (n.Type == AnimatorNotification::Kind::StateEnter) ++enters;
      },
      "Death");
  a.SetBool("isDying", true);
  for (int i = 0; i < 120; ++i)
    system.Update(1.0f / 60.0f);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  a.SetBool("isDying", false);
  for (int i = 0; i < 120; ++i)
    system.Update(1.0f / 60.0f);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(enters, 1);
}

// A behaviour on the animator's object that hears its notifications, as a
// character's fire handler does.
class FireHandler : public ClonableBehaviour<FireHandler>, public IAnimatorListener {
 public:
  void OnAnimatorNotification(Animator& animator, const AnimatorNotification& n) override {
    if (n.Type != AnimatorNotification::Kind::Event) return;
    ++Fired;
    // Destroys the object, and with it the animator, while that animator is still raising the
    // notification.
    if (DestroyOnFire) animator.Object()->Destroy();
  }
  int Fired = 0;
  bool DestroyOnFire = false;
};

TEST_F(AnimatorTest, BehavioursOnTheObjectHearItsEvents) {
  Animator& a = Make(Fighter(/*loopAttack=*/true));
  auto& handler = object->AddBehaviour<FireHandler>();
  a.Play("Attack");
  system.Update(2.0f);
  // Two seconds of the looping attack pass the event at 0.5 and 1.5.
  EXPECT_EQ(handler.Fired, 2);
}

// Whether the object has behaviours that listen is kept between notifications: one added or
// removed later is heard, or no longer heard, from the next one on.
TEST_F(AnimatorTest, BehavioursAddedOrRemovedLaterAreHeardFromTheNextNotification) {
  Animator& a = Make(Fighter(/*loopAttack=*/true));
  a.Play("Attack");
  system.Update(1.0f);
  ASSERT_THAT(Events(), ElementsAre("Attack.OnFire@0.50"));

  auto& handler = object->AddBehaviour<FireHandler>();
  system.Update(1.0f);
  EXPECT_EQ(handler.Fired, 1);

  auto& second = object->AddBehaviour<FireHandler>();
  // Held, so their counts can be read once they are off the object.
  const std::shared_ptr<SceneBehaviour> first = handler.weak_from_this().lock();
  const std::shared_ptr<SceneBehaviour> kept = second.weak_from_this().lock();
  object->RemoveBehaviour(handler);
  system.Update(1.0f);
  EXPECT_EQ(handler.Fired, 1);
  EXPECT_EQ(second.Fired, 1);
  object->RemoveBehaviour(second);
  system.Update(1.0f);
  EXPECT_EQ(second.Fired, 1);
  EXPECT_EQ(Events().size(), 4u);
}

// Five seconds would pass five fire events, but the first one destroys the object and the rest of
// the delta must be dropped. The fixture's listener logs no event at all, so behaviours on the
// object are told before added listeners.
TEST_F(AnimatorTest, AListenerThatDestroysTheObjectEndsThePlaybackSafely) {
  Animator& a = Make(Fighter(/*loopAttack=*/true));
  auto& handler = object->AddBehaviour<FireHandler>();
  handler.DestroyOnFire = true;
  a.Play("Attack");
  std::weak_ptr<SceneObject> ref = object;
  // Drops the fixture's own reference, which would otherwise keep the object in memory after
  // Destroy.
  object.reset();
  system.Update(5.0f);
  EXPECT_FALSE(IsAlive(ref));
  EXPECT_EQ(system.AnimatorCount(), 0u);
  // Only the first event, and no listener after the handler heard it.
  EXPECT_TRUE(Events().empty());
  // One more update, to show that the system keeps no stale entry for the destroyed animator.
  system.Update(1.0f);
}

TEST_F(AnimatorTest, AListenerThatReplacesTheLastHoldOfTheControllerEndsThePlaybackSafely) {
  // The animator holds the only reference to its controller, which the listener lets go.
  Animator& a = Make(Fighter(/*loopAttack=*/true));
  int fired = 0;
  a.AddListener([&](Animator& animator, const AnimatorNotification& n) {
    if (n.Type != AnimatorNotification::Kind::Event) return;
    ++fired;
    // The new controller arrives in the middle of an update that was playing the old one. The
    // remaining time is dropped: one event is heard instead of five, and the animator stands in
    // the new controller's default state.
    animator.SetController(Fighter());
  });
  a.Play("Attack");
  system.Update(5.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  system.Update(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_EQ(fired, 1);
}

// Both listeners are removed during the first fire event. The second is not called for that event
// although it had not had its turn yet, and the fixture's listener goes on to hear all three.
TEST_F(AnimatorTest, AListenerMayRemoveItselfAndOthersDuringANotification) {
  Animator& a = Make(Fighter(true));
  int first = 0;
  int second = 0;
  Animator::ListenerId secondId = 0;
  // The lambda captures firstId by reference before it has a value. That works because it is read
  // when an event fires, after AddListener has returned the id.
  Animator::ListenerId firstId = a.AddListener([&](Animator& self, const AnimatorNotification& n) {
    if (n.Type != AnimatorNotification::Kind::Event) return;
    ++first;
    self.RemoveListener(firstId);
    self.RemoveListener(secondId);
  });
  secondId = a.AddListener([&](Animator&, const AnimatorNotification&) { ++second; });
  a.Play("Attack");
  system.Update(3.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // heard the entry before it was removed
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(AnimatorTest, PlayJumpsOnTheNextUpdateReportingTheExit) {
  Animator& a = Make();
  system.Update(0.1f);
  EXPECT_TRUE(a.Play("Attack", 0.6f));
  EXPECT_FALSE(a.Play("Fly"));
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  system.Update(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_NEAR(a.NormalizedTime(), 0.7f, 1e-5f);
  // Starting past the fire event skips it.
  EXPECT_THAT(log, ElementsAre("enter Idle", "exit Idle", "enter Attack"));
}

// Switching off reports no exit, so the log goes from "enter Death" straight to "enter Idle". The
// state time stays readable while the object is off; parameters and state go back to their
// defaults on enabling. Disabling the animator itself unregisters it in the same way as
// deactivating its object.
TEST_F(AnimatorTest, EnablingAgainRebindsToTheDefaultsAndDisablingStopsSilently) {
  Animator& a = Make();
  a.SetBool("isDying", true);
  a.SetFloat("AttackSpeed", 3.0f);
  system.Update(0.5f);
  ASSERT_EQ(a.CurrentStateName(), "Death");
  object->SetActive(false);
  EXPECT_FALSE(a.IsRegistered());
  system.Update(1.0f);
  EXPECT_NEAR(a.StateTime(), 0.5, 1e-6);
  object->SetActive(true);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_FALSE(a.GetBool("isDying"));
  EXPECT_FLOAT_EQ(a.GetFloat("AttackSpeed"), 1.0f);
  system.Update(0.1f);
  EXPECT_THAT(log, ElementsAre("enter Idle", "exit Idle", "enter Death", "enter Idle"));

  a.SetEnabled(false);
  EXPECT_EQ(system.AnimatorCount(), 0u);
  system.Update(1.0f);
  EXPECT_NEAR(a.StateTime(), 0.1, 1e-6);
}

// The controller and the Speed field carry over to the copy, while parameter values go back to
// their defaults.
TEST_F(AnimatorTest, ACopySharesTheControllerAndStartsFresh) {
  Animator& a = Make();
  a.Speed = 2.0f;
  a.SetBool("isDying", true);
  auto copy = scene.Instantiate(*object);
  auto* b = copy->GetBehaviour<Animator>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Controller(), a.Controller());
  EXPECT_FLOAT_EQ(b->Speed, 2.0f);
  EXPECT_FALSE(b->GetBool("isDying"));
  EXPECT_EQ(system.AnimatorCount(), 2u);
  log.clear();
  // Advances the copy alone. Its first update reports the entry into Idle, which would be logged
  // if the listeners had been copied.
  b->Advance(0.1f);
  EXPECT_TRUE(log.empty());  // listeners stay with the original
}

// While "on" holds, both transitions stay open and each leads straight to the other, so a loop
// that ran until nothing changes would not end.
TEST_F(AnimatorTest, TransitionsThatChaseEachOtherDoNotHang) {
  AnimatorControllerDesc d;
  d.Parameters = {Param("on", AnimatorParameterType::Bool)};
  d.States = {State("A"), State("B")};
  d.Transitions = {Go("A", "B", {When("on")}), Go("B", "A", {When("on")})};
  Animator& a = Make(AnimatorController::Build(d).Controller);
  a.SetBool("on", true);
  system.Update(0.5f);
  // A bounded number of jumps at the start and at the end of the delta.
  EXPECT_LE(log.size(), 1u + 4u * Animator::MaxTransitionsPerMoment);
  EXPECT_GT(log.size(), 1u);
}

// At speed 0 the clip time stands still, so the exit time is not reached however long the update
// is. Once the speed is back at 1, 1.5 s covers the whole attack and leaves 0.5 s for Idle.
TEST_F(AnimatorTest, AStateAtSpeedZeroHoldsItsExitTransition) {
  Animator& a = Make();
  a.SetFloat("AttackSpeed", 0.0f);
  a.SetTrigger("isAttacking");
  system.Update(5.0f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.0f);
  a.SetFloat("AttackSpeed", 1.0f);
  system.Update(1.5f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_NEAR(a.StateTime(), 0.5, 1e-6);
}

// RunStep advances the animator by one fixed step. The frame of 0.1 s at a time scale of 0.5 adds
// 0.05 s, and after Unhook a further step adds nothing.
TEST_F(AnimatorTest, TheSystemRunsInTheAnimationPhaseWithScaledTime) {
  Time time;
  FrameLoop loop(time);
  system.HookInto(loop);
  Animator& a = Make();
  loop.RunStep();
  EXPECT_NEAR(a.StateTime(), Time::FixedStep, 1e-6);
  time.TimeScale = 0.5f;
  loop.RunFrame(0.1f);
  EXPECT_NEAR(a.StateTime(), Time::FixedStep + 0.05, 1e-6);
  system.Unhook();
  loop.RunStep();
  EXPECT_NEAR(a.StateTime(), Time::FixedStep + 0.05, 1e-6);
}

// Here the system goes first, the reverse of the fixture's order. Its destructor has to detach the
// animators still registered with it, so that destroying the object afterwards does not reach back
// into a system that no longer exists.
TEST_F(AnimatorTest, TheSystemOutlivedByItsAnimatorsLetsThemGo) {
  auto o = scene.CreateObject("unit");
  Animator* a = nullptr;
  {
    AnimationSystem temporary;
    a = &o->AddBehaviour<Animator>(temporary, Fighter());
  }
  EXPECT_FALSE(a->IsRegistered());
  o->Destroy();
}

}  // namespace
}  // namespace bulwark
