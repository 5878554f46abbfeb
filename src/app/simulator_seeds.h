// Several campaigns of the balance simulator at once: one process per seed, each with its own
// data folder, run side by side on the machine's cores; their rows are gathered into one CSV.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/simulator.h"

namespace bulwark {

struct SeedRunOptions {
  // What every campaign plays: battles, scripted player, battle limit and content. Its data folder,
  // when set, holds one folder per seed ("seed-N"); without, each campaign gets a temporary one.
  // Its CSV path receives the gathered rows; without, they go to the output stream.
  SimulatorOptions Simulator;
  std::vector<uint64_t> Seeds;
  // Campaigns played at the same time; 0 = one per core, never more than there are seeds.
  int32_t Jobs = 0;
  // The program that plays one campaign (`simulate --seed N ...`).
  std::filesystem::path Executable = "/proc/self/exe";
};

// Reads a list of seeds: numbers and ranges separated by commas ("1-5", "3", "1,4,7-9"), in the
// order given. False with a message on `error` for anything else, an empty or reversed range, or
// a seed named twice.
bool ParseSeedList(const std::string& text, std::vector<uint64_t>& seeds, std::string& error);

// Plays every seed's campaign in its own process and writes their CSV rows, seed after seed in the
// list's order, to the CSV file or `out`; one progress bar on `progress`. The exit status: 0 when
// every campaign finished, else 1 with no rows written.
int RunSeeds(const SeedRunOptions& options, std::ostream& out, std::ostream& progress);

}  // namespace bulwark
