// The ChooseHeroWindow: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class ChooseHeroWindow final : public KindWindow<WindowKind::ChooseHeroWindow> {};

}  // namespace bulwark
