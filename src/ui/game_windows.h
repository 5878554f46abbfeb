// The headers of every window the GUI builds (the list of them is BULWARK_WINDOWS).
#pragma once

#include <string_view>

#include "ui/buff_building_window.h"
#include "ui/choose_hero_window.h"
#include "ui/game_window.h"
#include "ui/hero_window.h"
#include "ui/pause_panel.h"
#include "ui/promotion_tree_window.h"
#include "ui/pub_window.h"
#include "ui/result_window.h"
#include "ui/settings_panel.h"
#include "ui/shop_panel.h"
#include "ui/talents_window.h"

namespace bulwark {

}  // namespace bulwark
