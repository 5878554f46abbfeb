// The spells' designer data: the part every spell has (ability_balance.h) and each kind's own,
// which lives with the kind (spell_kinds.h lists them).
#pragma once

#include "abilities/ability_balance.h"
#include "abilities/spell_kinds.h"
