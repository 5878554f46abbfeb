// Moved to frame/talents.h; this forwarder keeps code written before the move
// building and goes once nothing includes it.
#pragma once

#include "frame/talents.h"
