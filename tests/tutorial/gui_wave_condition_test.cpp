// The GUI element that waits for a wave: hidden until the wave is passed, then shown for good.
#include "tutorial/gui_wave_condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

struct Listeners {
  std::vector<IGuiCondition*> List;
  // What the GUI does each frame.
  void CheckAll() {
    // CheckState can take a condition out of List through the unbind callback, which would
    // invalidate iterators if the loop ran over List itself.
    const std::vector<IGuiCondition*> copy = List;
    for (IGuiCondition* c : copy) {
      // A condition removed earlier in the same pass is still in the copy; it must not be called
      // any more.
      if (std::find(List.begin(), List.end(), c) != List.end()) c->CheckState();
    }
  }
};

struct Element {
  std::shared_ptr<SceneObject> Object = SceneObject::Create("Element");
  GuiWaveCondition* Condition = nullptr;
};

// The callbacks hold references to wave and listeners, so a caller must declare both before the
// element.
Element MakeElement(int32_t required, int32_t& wave, Listeners& listeners) {
  Element element;
  // Kept inactive until the required wave and the callbacks are set, because activation triggers
  // the first check.
  element.Object->SetActive(false);
  element.Condition = &element.Object->AddBehaviour<GuiWaveCondition>();
  element.Condition->WaveRequired = required;
  element.Condition->Bind([&wave] { return wave; },
                          [&listeners](IGuiCondition* c) { listeners.List.push_back(c); },
                          [&listeners](IGuiCondition* c) { std::erase(listeners.List, c); });
  element.Object->SetActive(true);
  return element;
}

TEST(GuiWaveConditionTest, ShownAtOnceWhenTheWaveIsAlreadyPassed) {
  int32_t wave = 4;
  Listeners listeners;
  Element element = MakeElement(3, wave, listeners);
  EXPECT_TRUE(element.Object->ActiveSelf());
  EXPECT_TRUE(listeners.List.empty());
}

TEST(GuiWaveConditionTest, HiddenUntilTheWaveIsPassedThenShownAndSilent) {
  int32_t wave = 3;
  Listeners listeners;
  Element element = MakeElement(3, wave, listeners);
  // The comparison is strict: 3 against a required 3 stays hidden, 4 shows the element.
  EXPECT_FALSE(element.Object->ActiveSelf());  // reaching the wave is not passing it
  ASSERT_EQ(listeners.List.size(), 1u);
  listeners.CheckAll();
  EXPECT_FALSE(element.Object->ActiveSelf());

  wave = 4;
  listeners.CheckAll();
  EXPECT_TRUE(element.Object->ActiveSelf());
  EXPECT_TRUE(listeners.List.empty());
}

TEST(GuiWaveConditionTest, DestroyedElementLeavesTheListeners) {
  int32_t wave = 1;
  Listeners listeners;
  Element element = MakeElement(5, wave, listeners);
  ASSERT_EQ(listeners.List.size(), 1u);
  // The element is still hidden here, so leaving the list must not depend on its being active;
  // otherwise List would keep a dangling pointer.
  element.Object->Destroy();
  EXPECT_TRUE(listeners.List.empty());
}

}  // namespace
}  // namespace bulwark
