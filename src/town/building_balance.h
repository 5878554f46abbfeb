// Moved to frame/building_balance.h; this forwarder keeps code written before the move
// building and goes once nothing includes it.
#pragma once

#include "frame/building_balance.h"
