// The kinds of tower a slot can hold.
#pragma once

#include <cstdint>

namespace bulwark {

enum class TowerType : int32_t {
  Hero = 0,
  Turret = 1,
  BackgroundTurret = 2,
};

}  // namespace bulwark
