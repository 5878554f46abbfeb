// The wall's health in the battle HUD: a bar with its numbers, always in view during a battle,
// flashing whenever the wall is hit.
#pragma once

#include <cstdint>
#include <memory>

#include "economy/resource.h"
#include "ui/resource_counters.h"

namespace bulwark {

class Image;
class Label;

class WallHpBar final : public ResourceCounter {
 public:
  static constexpr float FlashSeconds = 0.35f;
  static constexpr float FlashAlpha = 0.75f;

  Image* ProgressBar = nullptr;
  // Laid over the bar, clear until a hit lights it up.
  Image* Flash = nullptr;
  // "HP 850/1000".
  Label* Amount = nullptr;

  void OnResourceChanged(Resource resource) override;
  // How many hits have lit the bar, for tests and the layout dump.
  int32_t Flashes() const { return _flashes; }

 private:
  void PlayFlash();

  int64_t _shown = -1;
  int32_t _flashes = 0;
};

}  // namespace bulwark
