// How much memory a piece of work needs at its peak, for tests that a small input cannot
// make the game take gigabytes.
#pragma once

#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace bulwark::test_support {

// How much the peak resident memory of the process grew while body ran, in
// MB; nothing where the kernel cannot reset the peak (then a test skips).
template <class Body>
std::optional<long> PeakMemoryGrowthMb(Body body) {
  auto residentKb = [](const char* field) -> long {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
  };
  {
    // Writing 5 resets the peak to the current resident size.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    if (!reset) return std::nullopt;
  }
  const long before = residentKb("VmRSS:");
  if (before < 0 || residentKb("VmHWM:") > before + 1024) return std::nullopt;
  body();
  const long peak = residentKb("VmHWM:");
  if (peak < 0) return std::nullopt;
  return (peak - before) / 1024;
}

}  // namespace bulwark::test_support
