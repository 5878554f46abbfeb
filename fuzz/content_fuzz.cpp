// Feeds arbitrary bytes to the content parsers: the first byte picks the file, the rest is its
// text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/content_loader.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::vector<bulwark::ResourceDescription> resources;
      auto error = bulwark::ParseResources(text, "resources.json", resources);
      if (error) {
        Check(resources.empty());
        Check(!error->Message().empty());
      } else {
        Check(resources.size() >= 7);
      }
      break;
    }
    case 1: {
      bulwark::ExperienceBalance balance;
      auto error = bulwark::ParseExperienceBalance(text, "balance/experience.json", balance);
      if (!error) {
        // An accepted table must never ask for less than 1, or the level-up would not end.
        Check(!balance._experiencePerLevel.empty());
        const auto count = static_cast<int32_t>(balance._experiencePerLevel.size());
        for (int32_t level : {1, count, count + 1, count + 2, count * 3 + 7, INT32_MAX}) {
          Check(balance.GetExperienceForLevel(level) >= 1);
        }
      }
      break;
    }
    default: {
      bulwark::GameConfiguration configuration;
      auto error = bulwark::ParseConfiguration(text, "configuration.json", configuration);
      Check(error.has_value() == configuration.ZombieSprite.empty());
      break;
    }
  }
  return 0;
}
