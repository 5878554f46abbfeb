// The main screen's actions on the running game.
#pragma once

#include "ui/main_screen.h"

namespace bulwark {

class Game;
class Scheduler;

// Everything but EndBattle, which belongs to the battle (the caller adds it). `turretsMaxLevel`
// is the background turrets' last level.
MainScreenActions GameMainScreenActions(Game& game, Scheduler& scheduler, int32_t turretsMaxLevel,
                                        MainScreenActions base);

}  // namespace bulwark
