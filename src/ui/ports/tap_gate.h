// The tutorial's say over taps; the gate itself lives with the views of the frame, which ask it
// too.
#pragma once

#include "frame/tap_gate.h"
