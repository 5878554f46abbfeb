// What a player reads and sees, from the layout dump of the screens they meet: every shown label
// stands out from what is behind it by the WCAG AA ratio (4.5:1, large text 3:1), in both
// languages, and with the icon set present every icon is drawn from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "../platform/storage/temp_folder.h"
#include "app/desktop.h"
#include "app/layout_dump.h"
#include "console_test_support.h"
#include "frame/game.h"
#include "screen_dumps.h"
#include "tutorial/tutorial_system.h"
#include "ui/gui.h"
#include "ui/languages.h"

namespace bulwark {
namespace {

TEST(ContrastRatioTest, MatchesTheWcagExamples) {
  EXPECT_NEAR(ContrastRatio(glm::vec3(1.0f), glm::vec3(0.0f)), 21.0f, 0.01f);
  EXPECT_NEAR(ContrastRatio(glm::vec3(0.5f), glm::vec3(0.5f)), 1.0f, 0.001f);
  // #777777 on white is the classic near miss: 4.48.
  EXPECT_NEAR(ContrastRatio(glm::vec3(0x77 / 255.0f), glm::vec3(1.0f)), 4.48f, 0.01f);
}

// WCAG's large text: 18 pt (24 px), or 14 pt (18.66 px) bold.
bool IsLarge(const nlohmann::ordered_json& entry) {
  const float size = entry.value("fontSize", 0.0f);
  return size >= 24.0f || (entry.value("bold", false) && size >= 18.66f);
}

using screen_dumps::Screen;

class LayoutContrastTest : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowError windowError;
    _window = SdlWindow::Create(WindowOptions{}, &windowError);
    ASSERT_NE(_window, nullptr) << windowError.Message;
  }

  using ScreenDumps = screen_dumps::Dumps;

  // The dump of each screen, made in a game started in `language`; made once per language for
  // both tests.
  const ScreenDumps& Dumps(Language language) {
    static std::map<Language, ScreenDumps> made;
    auto found = made.find(language);
    if (found == made.end()) found = made.emplace(language, MakeDumps(language)).first;
    return found->second;
  }

  ScreenDumps MakeDumps(Language language) {
    const std::vector<Screen> screens = {
        {"PrepareBattle", [](GameSession&) {}},
        {"Battle",
         [](GameSession& s) {
           s.GetGame().ChangeGameMode(GameActiveMode::Battle);
           s.Step(600);
         }},
        {"Town", [](GameSession& s) { s.GetGame().ChangeGameMode(GameActiveMode::Town); }},
        {"HeroWindow", [](GameSession& s) { s.Tap("HeroSlot1"); }},
        {"SettingsPanel", [](GameSession& s) { s.Tap("SettingsButton"); }},
        {"ShopPanel", [](GameSession& s) { s.Tap("ShopButton"); }},
        {"TalentsWindow", [](GameSession& s) { s.Tap("TalentsButton"); }},
    };
    return screen_dumps::DumpScreens(*_window, screens, language, std::nullopt, 40);
  }

  std::unique_ptr<SdlWindow> _window;
};

TEST_P(LayoutContrastTest, EveryShownLabelMeetsTheContrastRule) {
  for (const auto& [screen, layout] : Dumps(GetParam())) {
    int labels = 0;
    for (const auto& entry : layout["objects"]) {
      if (!entry.contains("contrast")) continue;
      ++labels;
      const float needed = IsLarge(entry) ? 3.0f : 4.5f;
      EXPECT_GE(entry["contrast"].get<float>(), needed)
          << screen << ": " << entry["name"].get<std::string>() << " \""
          << entry["text"].get<std::string>() << "\" " << entry["color"].get<std::string>()
          << " on " << entry["background"].get<std::string>() << " at "
          << entry["fontSize"].get<float>() << " px";
    }
    EXPECT_GT(labels, 3) << screen << " shows hardly any labels: the dump lost their colours";
  }
}

TEST_P(LayoutContrastTest, EveryIconIsDrawnFromTheSetWhenItIsHere) {
  for (const auto& [screen, layout] : Dumps(GetParam())) {
    if (!layout["iconSet"].get<bool>()) GTEST_SKIP() << "the icon set is not on this machine";
    int icons = 0;
    for (const auto& entry : layout["objects"]) {
      EXPECT_FALSE(entry.contains("iconFallback"))
          << screen << ": " << entry["name"].get<std::string>() << " draws a glyph for "
          << entry["iconFallback"].get<std::string>();
      if (!entry.contains("icon")) continue;
      ++icons;
      EXPECT_TRUE(entry["fromSet"].get<bool>())
          << screen << ": " << entry["name"].get<std::string>() << " ("
          << entry["icon"].get<std::string>() << ")";
    }
    EXPECT_GT(icons, 3) << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutContrastTest,
                         ::testing::Values(Language::English, Language::Russian),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(InfoOf(info.param).Code);
                         });

}  // namespace
}  // namespace bulwark
