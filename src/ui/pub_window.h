// The PubWindow: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class PubWindow final : public KindWindow<WindowKind::PubWindow> {};

}  // namespace bulwark
