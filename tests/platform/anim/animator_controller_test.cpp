// Checking state machine descriptions: what a content file gets told.
#include "platform/anim/animator_controller.h"

#include <functional>
#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_test_support.h"

namespace bulwark {
namespace {

using ::testing::HasSubstr;
using namespace bulwark::testing;

// Every test starts from this one small description and changes it. The parameterised cases each
// break one rule and expect no controller plus an error that names the path of the field, while
// the last test extends the description and looks into the compiled controller. The indices in the
// expected paths follow the order here: state 1 is Act with the event hit, transition 0 waits for
// the trigger go, and transition 1 has an exit time and no condition. The description itself has
// to stay valid, or the cases would fail for a reason other than their own.
AnimatorControllerDesc Valid() {
  AnimatorControllerDesc d;
  d.Parameters = {Param("go", AnimatorParameterType::Trigger),
                  Param("flag", AnimatorParameterType::Bool),
                  Param("rate", AnimatorParameterType::Float, 1.0f)};
  d.States = {State("Idle", 1.0f, true), State("Act", 2.0f, false, "rate", {Event("hit", 0.5f)})};
  d.Transitions = {Go("Idle", "Act", {When("go")}), Go("Act", "Idle", {}, 1.0f)};
  return d;
}

// Break edits a fresh copy of Valid(), and Expected needs to be only a part of the error, so most
// cases fix the path and leave the rest of the wording open.
struct BadCase {
  const char* Label;
  std::function<void(AnimatorControllerDesc&)> Break;
  const char* Expected;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.Label;
}

class BadDescriptionTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDescriptionTest, IsRefusedWithThePathOfTheField) {
  AnimatorControllerDesc d = Valid();
  GetParam().Break(d);
  const auto result = AnimatorController::Build(d);
  EXPECT_EQ(result.Controller, nullptr);
  EXPECT_THAT(result.Error, HasSubstr(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDescriptionTest,
    ::testing::Values(
        BadCase{"NoStates", [](auto& d) { d.States.clear(), d.Transitions.clear(); }, "States:"},
        BadCase{"EmptyStateName", [](auto& d) { d.States[1].Name = ""; }, "States[1].Name"},
        BadCase{"TwinStates", [](auto& d) { d.States[1].Name = "Idle"; }, "States[1].Name"},
        BadCase{"ZeroLength", [](auto& d) { d.States[0].Length = 0.0f; }, "States[0].Length"},
        BadCase{"NanLength", [](auto& d) { d.States[0].Length = NAN; }, "States[0].Length"},
        BadCase{"NegativeSpeed", [](auto& d) { d.States[1].Speed = -1.0f; }, "States[1].Speed"},
        BadCase{"SpeedFromABool", [](auto& d) { d.States[1].SpeedParameter = "flag"; },
                "States[1].SpeedParameter"},
        BadCase{"EventPastTheClip", [](auto& d) { d.States[1].Events[0].Time = 1.5f; },
                "States[1].Events[0].Time"},
        BadCase{"AbsoluteEventPastTheClip",
                [](auto& d) { d.States[1].Events[0] = Event("hit", 2.5f, false); },
                "States[1].Events[0].Time"},
        BadCase{"UnnamedEvent", [](auto& d) { d.States[1].Events[0].Name = ""; },
                "States[1].Events[0].Name"},
        BadCase{"TwinParameters", [](auto& d) { d.Parameters[2].Name = "go"; },
                "Parameters[2].Name"},
        BadCase{"UnknownDefault", [](auto& d) { d.DefaultState = "Run"; }, "DefaultState"},
        BadCase{"UnknownFrom", [](auto& d) { d.Transitions[0].From = "Run"; },
                "Transitions[0].From"},
        BadCase{"UnknownTo", [](auto& d) { d.Transitions[0].To = "Run"; }, "Transitions[0].To"},
        BadCase{"UnknownParameter",
                [](auto& d) { d.Transitions[0].Conditions[0].Parameter = "stop"; },
                "Transitions[0].Conditions[0].Parameter"},
        BadCase{"ComparingATrigger",
                [](auto& d) { d.Transitions[0].Conditions[0].Mode = AnimatorConditionMode::Less; },
                "Transitions[0].Conditions[0].Mode"},
        BadCase{"IfOnAFloat", [](auto& d) { d.Transitions[0].Conditions[0].Parameter = "rate"; },
                "Transitions[0].Conditions[0].Mode"},
        BadCase{"FiresEveryUpdate", [](auto& d) { d.Transitions[1].ExitTime.reset(); },
                "Transitions[1]: expected a condition or an exit time"},
        BadCase{"NegativeExitTime", [](auto& d) { d.Transitions[1].ExitTime = -0.5f; },
                "Transitions[1].ExitTime"},
        BadCase{"ExitTimeFromAnyState",
                [](auto& d) {
                  // The exit time of 1.0 from Valid() stays. The added condition gives the
                  // transition a proper reason to fire, so the exit time is all that is left to
                  // refuse.
                  d.Transitions[1].From = "";
                  d.Transitions[1].Conditions = {When("flag")};
                },
                "Transitions[1].ExitTime"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(AnimatorControllerTest, CompilesNamesIntoIndicesAndSortsEvents) {
  AnimatorControllerDesc d = Valid();
  // Listed out of order on purpose. early is 0.25 of 2 s, so 0.5 s, the same moment as same, and
  // it comes first in this list, which is the order the sort has to keep.
  d.States[1].Events = {Event("late", 1.5f, false), Event("early", 0.25f),
                        Event("same", 0.5f, false)};
  // This is the third transition, so its index is 2, and the empty from puts it among the
  // any-state transitions instead of in the list of one state.
  d.Transitions.push_back(Go("", "Idle", {When("flag")}));
  d.DefaultState = "Act";
  const auto result = AnimatorController::Build(d);
  ASSERT_NE(result.Controller, nullptr) << result.Error;
  const AnimatorController& c = *result.Controller;
  EXPECT_EQ(c.DefaultState(), 1);
  EXPECT_EQ(c.FindState("Act"), 1);
  EXPECT_EQ(c.FindState("Run"), -1);
  EXPECT_TRUE(c.HasParameter("rate", AnimatorParameterType::Float));
  EXPECT_FALSE(c.HasParameter("rate", AnimatorParameterType::Bool));
  const auto& events = c.States()[1].Events;
  ASSERT_EQ(events.size(), 3u);
  // Normalised times become seconds of the 2 s clip; equal times keep their order.
  EXPECT_EQ(events[0].Name, "early");
  EXPECT_DOUBLE_EQ(events[0].Time, 0.5);
  EXPECT_EQ(events[1].Name, "same");
  EXPECT_EQ(events[2].Name, "late");
  EXPECT_EQ(c.AnyStateTransitions(), std::vector<size_t>{2});
  EXPECT_EQ(c.States()[0].Transitions, std::vector<size_t>{0});
}

}  // namespace
}  // namespace bulwark
