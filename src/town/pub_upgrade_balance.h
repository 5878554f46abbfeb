// Moved to frame/pub_upgrade_balance.h; this forwarder keeps code written before the move
// building and goes once nothing includes it.
#pragma once

#include "frame/pub_upgrade_balance.h"
