// The HeroWindow: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class HeroWindow final : public KindWindow<WindowKind::HeroWindow> {};

}  // namespace bulwark
