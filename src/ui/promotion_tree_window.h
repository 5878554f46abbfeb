// The PromotionTreeWindow: its contents are still to come; it opens and closes.
#pragma once

#include "ui/game_window.h"

namespace bulwark {

class PromotionTreeWindow final : public KindWindow<WindowKind::PromotionTreeWindow> {};

}  // namespace bulwark
