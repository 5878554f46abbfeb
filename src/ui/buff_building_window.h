// The BuffBuildingWindow: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class BuffBuildingWindow final : public KindWindow<WindowKind::BuffBuildingWindow> {};

}  // namespace bulwark
