// How much experience each player level needs: a designer table, then a growth formula.
#pragma once

#include <cstdint>
#include <vector>

namespace bulwark {

struct ExperienceBalance {
  // Growth factor for the levels beyond the table.
  float _experiencePerLevelAbove = 0;
  // Entry i is the experience needed to go from level i + 1 to level i + 2.
  std::vector<int32_t> _experiencePerLevel;

  // The experience needed to go from `level` to `level` + 1; levels below 1 count as 1. Never
  // below 1, since the level-up repeats while the amount reaches the requirement.
  int32_t GetExperienceForLevel(int32_t level) const;
};

}  // namespace bulwark
