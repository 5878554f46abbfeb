// Moved to frame/buff_balances.h; this forwarder keeps code written before the move
// building and goes once nothing includes it.
#pragma once

#include "frame/buff_balances.h"
