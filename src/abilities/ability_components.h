// The ability records, each both a component and the data of a spell command (each lives with its
// kind; spell_kinds.h lists them), and the mana's recovery pace.
#pragma once

#include "abilities/spell_kinds.h"

namespace bulwark {

// On a resource entity that refills by itself: seconds per regained point.
struct RecoveryComponent {
  float RecoveryDuration = 0.0f;
};

}  // namespace bulwark
