// Listener lists, toggles, input fields and scroll clamping.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_event.h"
#include "platform/ui/gui_pointer_router.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/toggle.h"
#include "ui_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Listeners run in the order they were added, and removing one leaves the order of the others
// unchanged.
TEST(GuiEventTest, ListenersRunInOrderAndCanBeRemoved) {
  GuiEvent<int> event;
  std::vector<std::string> calls;
  event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  // Only the middle listener's id is kept; removing it shows that those on both sides still run.
  const GuiListenerId b =
      event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_TRUE(event.RemoveListener(b));
  // An id works once. Removing it again changes nothing and returns false.
  EXPECT_FALSE(event.RemoveListener(b));
  event.Invoke(2);
  event.RemoveAllListeners();
  event.Invoke(3);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
  // An empty callback is refused with id 0 and is not stored, so the count below stays at zero.
  EXPECT_EQ(event.AddListener(nullptr), 0u);
  EXPECT_EQ(event.ListenerCount(), 0u);
}

// Covers a listener list that changes while it is being run: removals take effect at once,
// additions only from the next Invoke.
TEST(GuiEventTest, ChangesDuringInvokeFollowTheRules) {
  GuiEvent<> event;
  std::vector<std::string> calls;
  // Declared before the first listener, which captures it by reference. The real id is filled in
  // below, before Invoke runs.
  GuiListenerId second = 0;
  event.AddListener([&] {
    calls.push_back("first");
    // Removing a later listener stops it; adding one waits for the next time.
    event.RemoveListener(second);
    event.AddListener([&] { calls.push_back("added"); });
  });
  second = event.AddListener([&] { calls.push_back("second"); });
  event.Invoke();
  EXPECT_THAT(calls, ElementsAre("first"));

  // The usual rewiring: clear everything from inside a listener, then add the new action.
  GuiEvent<> button;
  std::vector<std::string> order;
  button.AddListener([&] {
    order.push_back("old");
    // This also removes the listener that is running now. It goes on to use its captures on the
    // next line, so the event has to keep the callable alive until it returns.
    button.RemoveAllListeners();
    button.AddListener([&] { order.push_back("new"); });
  });
  button.AddListener([&] { order.push_back("dropped"); });
  button.Invoke();
  // The first Invoke runs only "old", since "dropped" was removed before its turn and "new" was
  // added too late. The second one runs "new".
  button.Invoke();
  EXPECT_THAT(order, ElementsAre("old", "new"));
}

// The listener captures a local of its creator, so a copy that took it along would act on the
// original's behalf.
TEST(GuiEventTest, CopiedControlsStartWithoutListeners) {
  Scene gui;
  auto original = gui.CreateObject("buy");
  int clicks = 0;
  original->AddBehaviour<Button>().OnClick.AddListener([&] { ++clicks; });
  auto copy = gui.Instantiate(*original);
  EXPECT_EQ(copy->GetBehaviour<Button>()->OnClick.ListenerCount(), 0u);
  // Click reports whether the click was accepted, not whether anyone listened, so it is true with
  // an empty list.
  EXPECT_TRUE(copy->GetBehaviour<Button>()->Click());
  EXPECT_EQ(clicks, 0);
}

// Each refusal is tried with the other conditions met, so each one alone is enough to block the
// click.
TEST(ButtonTest, ClickNeedsInteractableButtonActiveObjectAndGroups) {
  Scene gui;
  auto panel = gui.CreateObject("panel");
  auto& group = panel->AddBehaviour<OpacityGroup>();
  auto object = gui.CreateObject("button", panel.get());
  auto& button = object->AddBehaviour<Button>();
  int clicks = 0;
  button.OnClick.AddListener([&] { ++clicks; });

  EXPECT_TRUE(button.Click());
  button.Interactable = false;
  EXPECT_FALSE(button.Click());
  button.Interactable = true;
  group.Interactable = false;
  EXPECT_FALSE(button.Click());
  // The tint follows the effective state: the button's own flag is true here, and the group alone
  // makes it look disabled.
  EXPECT_EQ(button.CurrentTint(), button.DisabledTint);
  group.Interactable = true;
  // The button's own active flag is untouched; the inactive parent is what blocks the click.
  panel->SetActive(false);
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(clicks, 1);
}

// Values combine from the root down to the object asked about: alphas are multiplied, 0.5 x 0.4 =
// 0.2, and for the flags a single false decides.
TEST(OpacityGroupTest, AlphaMultipliesDownAndInteractionIsAnded) {
  Scene gui;
  auto root = gui.CreateObject("root");
  root->AddBehaviour<OpacityGroup>().Alpha = 0.5f;
  // An object without a group of its own leaves its parents' values as they are.
  auto mid = gui.CreateObject("mid", root.get());
  auto leaf = gui.CreateObject("leaf", mid.get());
  auto& inner = leaf->AddBehaviour<OpacityGroup>();
  inner.Alpha = 0.4f;
  EXPECT_FLOAT_EQ(EffectiveAlpha(*mid), 0.5f);
  EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.2f);
  inner.Alpha = 7.0f;  // out of range counts as 1
  EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.5f);
  // NaN fails every comparison and would slip through a plain clamp, so it needs its own rule: it
  // counts as fully transparent.
  inner.Alpha = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(EffectiveAlpha(*leaf), 0.0f);

  EXPECT_TRUE(IsInteractableInHierarchy(*leaf));
  root->GetBehaviour<OpacityGroup>()->Interactable = false;
  EXPECT_FALSE(IsInteractableInHierarchy(*leaf));
  // The two flags are independent. An element in a disabled group still blocks the pointer from
  // what lies behind it.
  EXPECT_TRUE(BlocksRaycastsInHierarchy(*leaf));
  inner.BlocksRaycasts = false;
  EXPECT_FALSE(BlocksRaycastsInHierarchy(*leaf));
  // A group affects its own object and those below it, never its parents.
  EXPECT_TRUE(BlocksRaycastsInHierarchy(*mid));
}

// Sets up a toggle with a checkmark child and a log of the reported values. The canvas refers to
// the scene and the router to the canvas, so the members must stay declared in that order.
class ToggleTest : public ::testing::Test {
 protected:
  ToggleTest() : canvas(gui), router(canvas) {
    object = testing::AddBox(gui, "music", {0, 0}, {100, 100});
    mark = gui.CreateObject("tick", object.get());
    toggle = &object->AddBehaviour<Toggle>();
    // Connecting the mark also brings it in line with the state: the toggle starts off, so the
    // mark is hidden before the first click.
    toggle->SetCheckmark(mark);
    toggle->OnValueChanged.AddListener([this](bool on) { changes.push_back(on); });
  }
  Scene gui;
  Canvas canvas;
  GuiPointerRouter router;
  std::shared_ptr<SceneObject> object, mark;
  // Does not own the behaviour, which lives as long as the object it was added to.
  Toggle* toggle = nullptr;
  std::vector<bool> changes;
};

TEST_F(ToggleTest, ClicksFlipItAndReportEachChange) {
  EXPECT_FALSE(mark->ActiveSelf());
  router.Tap({50, 50});
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(mark->ActiveSelf());
  router.Tap({50, 50});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(mark->ActiveSelf());
  EXPECT_THAT(changes, ElementsAre(true, false));
}

// Of the four attempts only the first is reported: the second sets the value it already has, the
// third asks for silence, and the tap meets a disabled toggle.
TEST_F(ToggleTest, OnlyRealChangesAreReported) {
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  // Leaves out the callback but still updates the checkmark.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(mark->ActiveSelf());
  toggle->Interactable = false;
  router.Tap({50, 50});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_THAT(changes, ElementsAre(true));
}

// A copy has to refer to the checkmark inside its own hierarchy. If it kept the original's
// pointer, switching the copy off would hide the original's mark.
TEST_F(ToggleTest, CopyPointsAtItsOwnCheckmark) {
  toggle->SetIsOn(true);
  auto copy = gui.Instantiate(*object);
  Toggle& copied = *copy->GetBehaviour<Toggle>();
  EXPECT_TRUE(copied.IsOn());
  copied.SetIsOn(false);
  EXPECT_FALSE(copy->Child(0)->ActiveSelf());
  EXPECT_TRUE(mark->ActiveSelf());
}

// An input field with a hint and a text label, plus a separate button to press outside the field.
// The field spans x from 0 to 200 and the button from 300 to 400, so taps at 100 and 350 reach one
// each.
class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() : canvas(gui), router(canvas) {
    object = testing::AddBox(gui, "name", {0, 0}, {200, 50});
    object->AddBehaviour<Image>();
    placeholder = gui.CreateObject("hint", object.get());
    placeholder->AddBehaviour<Label>().Value = "Your name";
    text = gui.CreateObject("text", object.get());
    label = &text->AddBehaviour<Label>();
    // Only the placeholder is handed over below. The field finds its text label by itself, and as
    // the hint carries a Label too, it must not pick that one.
    field = &object->AddBehaviour<InputField>();
    field->SetPlaceholder(placeholder);
    field->OnEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    ok = testing::AddBox(gui, "ok", {300, 0}, {100, 50});
    ok->AddBehaviour<Image>();
    ok->AddBehaviour<Button>();
  }
  // Declared before the scene and so destroyed after it: the listener writes here, and one that
  // ran while the scene is torn down would still find the vector alive.
  std::vector<std::string> ended;
  Scene gui;
  Canvas canvas;
  GuiPointerRouter router;
  std::shared_ptr<SceneObject> object, placeholder, text, ok;
  Label* label = nullptr;
  InputField* field = nullptr;
};

// Text goes to the focused field only, and the return value tells whether a field took it.
// Submitting drops the focus and reports the final text once.
TEST_F(InputFieldTest, TypingNeedsFocusFromAClick) {
  EXPECT_FALSE(router.SendText("x"));
  router.Tap({100, 25});
  EXPECT_EQ(router.FocusedField(), field);
  EXPECT_TRUE(router.SendText("Ann"));
  EXPECT_EQ(field->Text(), "Ann");
  EXPECT_EQ(label->Value, "Ann");
  EXPECT_FALSE(placeholder->ActiveSelf());
  EXPECT_TRUE(router.SendSubmit());
  EXPECT_FALSE(field->IsFocused());
  EXPECT_THAT(ended, ElementsAre("Ann"));
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEdit) {
  router.Tap({100, 25});
  router.SendText("Bo");
  router.Tap({350, 25});
  EXPECT_THAT(ended, ElementsAre("Bo"));
  EXPECT_EQ(router.FocusedField(), nullptr);
  EXPECT_FALSE(router.SendText("b"));
}

struct LimitCase {
  const char* Name;
  // In characters; zero means no limit.
  int Limit;
  // Sent one by one, so the limit has to hold for the running total and not just for a single
  // piece.
  std::vector<std::string> Typed;
  std::string Expected;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class InputLimitTest : public InputFieldTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InputLimitTest, KeepsAtMostTheLimitOfCleanCharacters) {
  field->CharacterLimit = GetParam().Limit;
  router.Tap({100, 25});
  for (const std::string& typed : GetParam().Typed)
    router.SendText(typed);
  EXPECT_EQ(field->Text(), GetParam().Expected);
}

// In CutsAtTheLimit "abc" leaves room for two, so "defgh" adds only "de". In DropsBrokenUtf8 each
// piece holds a sequence that is cut short or bytes that never occur in UTF-8; those are dropped
// and the valid letters beside them stay.
INSTANTIATE_TEST_SUITE_P(
    Limits, InputLimitTest,
    ::testing::Values(LimitCase{"NoLimit", 0, {"hello", " ", "world"}, "hello world"},
                      LimitCase{"CutsAtTheLimit", 5, {"abc", "defgh"}, "abcde"},
                      LimitCase{"FullIgnoresMore", 3, {"abc", "d", "e"}, "abc"},
                      // Characters, not bytes: each of these is two bytes.
                      LimitCase{"CountsCodePoints",
                                3,
                                {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
                                "\xc3\xa9\xc3\xa9\xc3\xa9"},
                      LimitCase{"DropsControlCharacters", 0, {"a\nb\tc\x7f"}, "abc"},
                      LimitCase{"DropsBrokenUtf8", 0, {"a\xc3", "b\xff\xfe", "\xe2\x82"}, "ab"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The last character takes three bytes, and one backspace has to remove all of them or invalid
// UTF-8 would remain. On an empty field backspace returns false, and the hint is shown again.
TEST_F(InputFieldTest, BackspaceRemovesWholeCharacters) {
  router.Tap({100, 25});
  router.SendText("a\xe2\x82\xac");  // "a€"
  EXPECT_TRUE(router.SendBackspace());
  EXPECT_EQ(field->Text(), "a");
  EXPECT_TRUE(router.SendBackspace());
  EXPECT_FALSE(router.SendBackspace());
  EXPECT_TRUE(placeholder->ActiveSelf());
}

// Setting the text switches rich text off on the label, otherwise typed tags would be read as
// markup and vanish from view.
TEST_F(InputFieldTest, TypedTagsAreShownAsTyped) {
  label->RichText = true;
  field->SetText("<b>x</b>");
  EXPECT_FALSE(label->RichText);
  EXPECT_EQ(label->Value, "<b>x</b>");
}

TEST_F(InputFieldTest, HidingTheFieldEndsTheEdit) {
  router.Tap({100, 25});
  router.SendText("Cy");
  // Hiding counts as finishing: the text is reported and the focus released at once, without
  // waiting for another tap.
  object->SetActive(false);
  EXPECT_THAT(ended, ElementsAre("Cy"));
  EXPECT_EQ(router.FocusedField(), nullptr);

  object->SetActive(true);
  router.Tap({100, 25});
  router.SendText("!");
  // Destroying the field releases the focus as well but reports nothing, so the log still holds
  // just the entry from hiding it.
  object->Destroy();
  EXPECT_THAT(ended, ElementsAre("Cy"));
  EXPECT_EQ(router.FocusedField(), nullptr);
}

// A viewport 300 high at (0,0); content anchored at its top.
class ScrollClampTest : public ::testing::TestWithParam<std::tuple<float, float, float>> {};

// The offset is how far the content has moved up from its top position, and its range is 0 to
// content height minus viewport height, never below zero. For content 1000 high in a viewport of
// 300 the limit is 700, so a request for 900 ends there.
TEST_P(ScrollClampTest, OffsetStaysBetweenTopAndBottom) {
  const auto [contentHeight, requested, expected] = GetParam();
  Scene gui;
  Canvas canvas(gui);
  auto viewport = testing::AddBox(gui, "list", {0, 0}, {200, 300});
  auto& view = viewport->AddBehaviour<ScrollView>();
  auto content = gui.CreateObject("content", viewport.get());
  // Anchor and pivot are both at the top, so at offset zero the content's upper edge meets the
  // viewport's at y = 300.
  content->Layout = RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, contentHeight}};
  std::vector<float> reported;
  view.OnValueChanged.AddListener([&](float v) { reported.push_back(v); });

  EXPECT_NEAR(view.SetOffset(canvas, requested), expected, 1e-3f);
  EXPECT_NEAR(view.Offset(canvas), expected, 1e-3f);
  EXPECT_NEAR(canvas.CanvasRectOf(*content).Max.y, 300.0f + expected, 1e-3f);
  // The view starts at zero, so a request that ends at zero changes nothing and must not be
  // reported.
  EXPECT_EQ(reported.size(), expected != 0.0f ? 1u : 0u);
}

// The NAN row has no usable request to clamp, and the offset stays at zero.
INSTANTIATE_TEST_SUITE_P(Offsets, ScrollClampTest,
                         ::testing::Values(std::make_tuple(1000.0f, 250.0f, 250.0f),
                                           std::make_tuple(1000.0f, 900.0f, 700.0f),
                                           std::make_tuple(1000.0f, -50.0f, 0.0f),
                                           // Shorter than the viewport: stays at the top.
                                           std::make_tuple(200.0f, 100.0f, 0.0f),
                                           std::make_tuple(1000.0f, NAN, 0.0f)));

// Offsets are measured in the viewport's own units, so a scale on a parent changes neither the
// current offset nor the limit.
TEST(ScrollViewTest, ShrunkContentIsPulledBackAndScaleDoesNotChangeTheUnits) {
  Scene gui;
  Canvas canvas(gui);
  auto window = gui.CreateObject("window");
  auto viewport = testing::AddBox(gui, "list", {0, 0}, {200, 300}, window.get());
  auto& view = viewport->AddBehaviour<ScrollView>();
  auto content = gui.CreateObject("content", viewport.get());
  content->Layout = RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000}};
  view.SetOffset(canvas, 600.0f);
  // While the window plays its opening scale the offset keeps its units.
  window->Local.Scale = {0.3f, 0.3f, 1.0f};
  EXPECT_NEAR(view.Offset(canvas), 600.0f, 1e-3f);
  EXPECT_NEAR(view.MaxOffset(canvas), 700.0f, 1e-3f);
  content->Layout->Size.y = 500.0f;
  // Writing the size directly does not move the content, so the caller has to clamp afterwards.
  // The new limit is 500 - 300 = 200, which pulls the old 600 back.
  view.Clamp(canvas);
  EXPECT_NEAR(view.Offset(canvas), 200.0f, 1e-3f);
}

}  // namespace
}  // namespace bulwark
