// The TalentsWindow: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class TalentsWindow final : public KindWindow<WindowKind::TalentsWindow> {};

}  // namespace bulwark
