// The SettingsPanel: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class SettingsPanel final : public KindWindow<WindowKind::SettingsPanel> {};

}  // namespace bulwark
