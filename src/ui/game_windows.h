// The game's windows. Each is its own type, since the manager and the tutorial tell windows apart
// by exact type; their contents come with the screens that fill them.
#pragma once

#include <string_view>

#include "platform/ecs/world.h"
#include "ui/window_behaviour.h"

namespace bulwark {

// A window that knows what it was opened about (a slot, a settings entity, a building).
class GameWindow : public WindowWithCloseButtons {
 public:
  Entity Subject;
  virtual WindowKind Kind() const = 0;
};

template <WindowKind K, bool HidesMainScreen = false>
class KindWindow : public GameWindow {
 public:
  WindowKind Kind() const override { return K; }
  bool HideResourcePanel() const override { return HidesMainScreen; }
};

class ChooseHeroWindow final : public KindWindow<WindowKind::ChooseHeroWindow> {};
class HeroWindow final : public KindWindow<WindowKind::HeroWindow> {};
class TalentsWindow final : public KindWindow<WindowKind::TalentsWindow> {};
class PubWindow final : public KindWindow<WindowKind::PubWindow> {};
class BuffBuildingWindow final : public KindWindow<WindowKind::BuffBuildingWindow> {};
class PromotionTreeWindow final : public KindWindow<WindowKind::PromotionTreeWindow> {};
// The shop is the one window that hides the main screen.
class ShopPanel final : public KindWindow<WindowKind::ShopPanel, true> {};
class SettingsPanel final : public KindWindow<WindowKind::SettingsPanel> {};

// The class name of a window kind, as the console reports it.
std::string_view WindowKindName(WindowKind kind);

}  // namespace bulwark
