// The ShopPanel, the one window that hides the main screen: its contents are still to come.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class ShopPanel final : public KindWindow<WindowKind::ShopPanel, true> {};

}  // namespace bulwark
