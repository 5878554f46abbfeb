// The GUI scale grows or shrinks the whole layout, and at every scale and in both languages the
// screens a player meets stay usable, as their layout dumps show: nothing leaves the window, no
// caption runs past its button, no two controls of one screen overlap, every control is large
// enough for a finger, and every label still stands out from what is behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../platform/storage/temp_folder.h"
#include "app/desktop.h"
#include "app/layout_dump.h"
#include "console_test_support.h"
#include "frame/game.h"
#include "screen_dumps.h"
#include "tutorial/tutorial_system.h"
#include "ui/gui.h"
#include "ui/languages.h"
#include "ui/settings_panel.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// A finger's width on a phone: the smallest tap target at any scale, in window pixels.
constexpr float MinTapPixels = 44.0f;
constexpr float Slack = 1.0f;

struct Box {
  float X = 0, Y = 0, W = 0, H = 0;
  static Box Of(const Json& e) {
    return {e["x"].get<float>(), e["y"].get<float>(), e["w"].get<float>(), e["h"].get<float>()};
  }
  bool Inside(const Box& o) const {
    return X >= o.X - Slack && Y >= o.Y - Slack && X + W <= o.X + o.W + Slack &&
           Y + H <= o.Y + o.H + Slack;
  }
  bool Contains(float px, float py) const {
    return px >= X && px <= X + W && py >= Y && py <= Y + H;
  }
  // The overlap along each axis; both above Slack is a real overlap.
  bool Overlaps(const Box& o) const {
    return std::min(X + W, o.X + o.W) - std::max(X, o.X) > Slack &&
           std::min(Y + H, o.Y + o.H) - std::max(Y, o.Y) > Slack;
  }
};

std::string Describe(const Json& e) {
  std::string text =
      e.value("layer", std::string()) + "/" + e["name"].get<std::string>() + " at " +
      std::to_string(e["x"].get<float>()) + "," + std::to_string(e["y"].get<float>()) + " " +
      std::to_string(e["w"].get<float>()) + "x" + std::to_string(e["h"].get<float>());
  if (e.contains("text")) text += " \"" + e["text"].get<std::string>() + "\"";
  return text;
}

bool IsLarge(const Json& entry) {
  const float size = entry.value("fontSize", 0.0f);
  return size >= 24.0f || (entry.value("bold", false) && size >= 18.66f);
}

bool Shown(const Json& e) {
  return e["w"].get<float>() > 0.0f && e["h"].get<float>() > 0.0f;
}

// Elements that reach past the screen by design: the shop's dotted backdrop drifts under its
// window's frame; the bars and names over the world follow what they mark.
bool MayLeaveTheScreen(const Json& e) {
  const std::string layer = e.value("layer", std::string());
  return e["name"] == "ShopBackground" || layer == "WorldObjectsContainer" ||
         layer == "MarkersContainer";
}

using screen_dumps::StartPlayed;

using Param = std::tuple<Language, int>;

class LayoutScaleTest : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowError windowError;
    _window = SdlWindow::Create(WindowOptions{}, &windowError);
    ASSERT_NE(_window, nullptr) << windowError.Message;
  }

  // The dump of each screen a player meets, in a game started at the language and scale.
  std::vector<std::pair<std::string, Json>> Dumps() {
    const auto [language, percent] = GetParam();
    const std::vector<screen_dumps::Screen> screens = {
        {"PrepareBattle", [](GameSession&) {}},
        {"Battle",
         [](GameSession& s) {
           s.GetGame().ChangeGameMode(GameActiveMode::Battle);
           s.Step(600);
         }},
        {"Town", [](GameSession& s) { s.GetGame().ChangeGameMode(GameActiveMode::Town); }},
        {"ChooseHeroWindow", [](GameSession& s) { s.Tap("HeroSlot1"); }},
        {"HeroWindow",
         [](GameSession& s) {
           s.Tap("HeroSlot1");
           s.Step(30);
           s.Tap("ChooseHeroSlot0");
         }},
        {"SettingsPanel", [](GameSession& s) { s.Tap("SettingsButton"); }},
        {"ShopPanel", [](GameSession& s) { s.Tap("ShopButton"); }},
        {"TalentsWindow", [](GameSession& s) { s.Tap("TalentsButton"); }},
        {"ResultWindow",
         [](GameSession& s) {
           s.GetGui().OpenWindow(WindowKind::ResultWindow, WindowPriority::Low, Entity{});
         }},
    };
    return screen_dumps::DumpScreens(*_window, screens, language, percent, 90);
  }

  std::unique_ptr<SdlWindow> _window;
};

TEST_P(LayoutScaleTest, ScreensStayUsable) {
  const int percent = std::get<1>(GetParam());
  for (const auto& [screen, layout] : Dumps()) {
    SCOPED_TRACE(screen + " at " + std::to_string(percent) + " %");
    // A window's screen shows that window (its name is the window's class).
    if (screen.ends_with("Window") || screen.ends_with("Panel")) {
      const Json& windows = layout["windows"];
      EXPECT_NE(std::find(windows.begin(), windows.end(), screen), windows.end())
          << screen << " is not open: " << windows.dump();
    }
    const Box window{0, 0, layout["window"][0].get<float>(), layout["window"][1].get<float>()};
    std::vector<const Json*> controls;
    for (const Json& e : layout["objects"]) {
      if (!Shown(e)) continue;
      if (!MayLeaveTheScreen(e)) {
        EXPECT_TRUE(Box::Of(e).Inside(window)) << "leaves the window: " << Describe(e);
      }
      if (e.value("button", false) && e.value("interactable", false)) {
        controls.push_back(&e);
        const float w = e["tapSize"][0].get<float>();
        const float h = e["tapSize"][1].get<float>();
        EXPECT_GE(std::min(w, h), MinTapPixels) << "too small to tap: " << Describe(e);
      }
      if (e.contains("contrast")) {
        EXPECT_GE(e["contrast"].get<float>(), IsLarge(e) ? 3.0f : 4.5f)
            << "too faint: " << Describe(e) << " " << e["color"].get<std::string>() << " on "
            << e["background"].get<std::string>();
      }
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      for (size_t j = i + 1; j < controls.size(); ++j) {
        if ((*controls[i])["layer"] != (*controls[j])["layer"]) continue;
        EXPECT_FALSE(Box::Of(*controls[i]).Overlaps(Box::Of(*controls[j])))
            << Describe(*controls[i]) << " overlaps " << Describe(*controls[j]);
      }
    }
    // A drawn text stays inside its label, and a caption inside the button it lies on.
    int texts = 0;
    for (const Json& e : layout["objects"]) {
      if (!e.contains("textBox") || !Shown(e)) continue;
      ++texts;
      const Json& t = e["textBox"];
      const Box text{t[0].get<float>(), t[1].get<float>(), t[2].get<float>(), t[3].get<float>()};
      EXPECT_TRUE(text.Inside(Box::Of(e))) << "text runs past its label: " << Describe(e);
      const Json* button = nullptr;
      for (const Json* c : controls) {
        const Box b = Box::Of(*c);
        if ((*c)["layer"] == e["layer"] && b.Contains(text.X + text.W / 2, text.Y + text.H / 2) &&
            (button == nullptr || b.W * b.H < Box::Of(*button).W * Box::Of(*button).H))
          button = c;
      }
      if (button != nullptr) {
        EXPECT_TRUE(text.Inside(Box::Of(*button)))
            << "caption runs past its button: " << Describe(e) << " on " << Describe(*button);
      }
    }
    EXPECT_GT(texts, 3) << "the dump lost its labels";
    EXPECT_GT(controls.size(), 1u) << "the dump lost its controls";
  }
}

// What grows with the scale: the play button's caption is drawn 1.3 times as large at 130 % as at
// 100 %, its box and its letters.
TEST(UiScaleTest, TheWholeLayoutGrowsWithTheScale) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowError windowError;
  std::unique_ptr<SdlWindow> window = SdlWindow::Create(WindowOptions{}, &windowError);
  ASSERT_NE(window, nullptr) << windowError.Message;
  auto playButton = [&](int percent) {
    test_support::TempFolder folder;
    auto session = StartPlayed(folder, Language::English, percent);
    if (session == nullptr) return Json();
    Desktop desktop(*session, *window);
    desktop.RunFrames(40);
    const Json layout = DescribeLayout(*session, glm::vec2(540, 960));
    for (const Json& e : layout["objects"]) {
      if (e["name"] == "BattleButtonCaption") return e;
    }
    return Json();
  };
  const Json normal = playButton(100);
  const Json large = playButton(130);
  ASSERT_TRUE(normal.contains("fontSize") && large.contains("fontSize"));
  EXPECT_NEAR(large["w"].get<float>(), normal["w"].get<float>() * 1.3f, 1.0f);
  EXPECT_NEAR(large["h"].get<float>(), normal["h"].get<float>() * 1.3f, 1.0f);
  EXPECT_GT(large["fontSize"].get<float>(), normal["fontSize"].get<float>() * 1.2f);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndLanguages, LayoutScaleTest,
                         ::testing::Combine(::testing::Values(Language::English, Language::Russian),
                                            ::testing::Values(90, 100, 115, 130)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(InfoOf(std::get<0>(info.param)).Code) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace bulwark
