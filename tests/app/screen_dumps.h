// The layout dumps of the screens a player meets, each in a fresh game that has been played a
// little, started in a chosen language (and interface size), with the privacy panel and the
// tutorial out of the way.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../platform/storage/temp_folder.h"
#include "app/desktop.h"
#include "app/layout_dump.h"
#include "console_test_support.h"
#include "frame/game.h"
#include "tutorial/tutorial_system.h"
#include "ui/gui.h"
#include "ui/languages.h"
#include "ui/settings_panel.h"

namespace bulwark::screen_dumps {

struct Screen {
  std::string Name;
  // Leads a fresh, played game to the screen.
  std::function<void(GameSession&)> Open;
};

using Dumps = std::vector<std::pair<std::string, nlohmann::ordered_json>>;

// A game in `folder` started twice: the second start reads the language (and the interface
// size, when given) from the preferences as a player's game would. Null after a failed check.
inline std::unique_ptr<GameSession> StartPlayed(const test_support::TempFolder& folder,
                                                Language language,
                                                std::optional<int> uiScalePercent) {
  SessionError error;
  auto session = console_test::StartSession(folder.Path(), 3, &error);
  if (session == nullptr) {
    ADD_FAILURE() << error.Message;
    return nullptr;
  }
  session->Prefs().SetInt(std::string(LanguagePref), static_cast<int>(language));
  if (uiScalePercent) session->Prefs().SetInt(SettingsPanel::UiScalePreference, *uiScalePercent);
  session.reset();
  session = console_test::StartSession(folder.Path(), 3, &error);
  if (session == nullptr) {
    ADD_FAILURE() << error.Message;
    return nullptr;
  }
  session->GetGui().PrivacyPanel().Hide();
  session->GetGame().TutorialSystem->ForceSkipAll();
  return session;
}

// Each screen opened in its own game, drawn for `frames` frames in `window`, then dumped; stops
// at the first game that does not start.
inline Dumps DumpScreens(SdlWindow& window, const std::vector<Screen>& screens, Language language,
                         std::optional<int> uiScalePercent, int frames) {
  Dumps dumps;
  for (const Screen& screen : screens) {
    test_support::TempFolder folder;
    auto session = StartPlayed(folder, language, uiScalePercent);
    if (session == nullptr) return dumps;
    Desktop desktop(*session, window);
    screen.Open(*session);
    desktop.RunFrames(frames);
    dumps.emplace_back(screen.Name, DescribeLayout(*session, glm::vec2(540, 960)));
  }
  return dumps;
}

}  // namespace bulwark::screen_dumps
