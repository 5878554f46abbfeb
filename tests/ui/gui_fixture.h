// A GUI root on its own scene, driven frame by frame like the game's loop, for the tests of its
// messages, shop, settings and flights.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_pointer_router.h"
#include "ui/gui.h"

namespace bulwark::testing {

class GuiFixture : public ::testing::Test {
 protected:
  GuiFixture() {
    tweens.HookInto(loop);
    gui.HookInto(loop);
    gui.GetCanvas().SetScreenSize(glm::vec2(540.0f, 960.0f));
  }
  ~GuiFixture() override {
    gui.Unhook();
    tweens.Unhook();
  }
  void Advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }
  // A press and release on the named object, as a finger would; true when a button clicked.
  bool Tap(const std::string& name) { return router.TapObject(name).Clicked; }
  bool IsActive(const std::string& name) { return gui.GetCanvas().Find(name) != nullptr; }

  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  RecordingSound sound;
  Scene scene;
  Gui gui{scene, GuiServices{&tweens, &scheduler, &sound, nullptr}};
  GuiPointerRouter router{gui.GetCanvas()};
};

}  // namespace bulwark::testing
