// Feeds arbitrary bytes to the content parsers: the first byte picks the file, the rest is its
// text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <cmath>

#include "battle/bullet_blueprint_loader.h"
#include "frame/blueprint.h"
#include "frame/content_loader.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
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
    case 3: {
      bulwark::BlueprintDictionary bullets;
      auto error =
          bulwark::ParseBulletBlueprints(text, "blueprints/bullets.json", nullptr, bullets);
      if (error) {
        // A refused file adds nothing.
        Check(bullets.Size() == 0);
        Check(!error->Message().empty());
        break;
      }
      // What the battle relies on of every accepted bullet: it flies, and its effects are sane.
      for (const auto& blueprint : bullets.InLoadOrder()) {
        const auto* bullet = dynamic_cast<const bulwark::BulletBlueprint*>(blueprint.get());
        Check(bullet != nullptr && !bullet->GetId().empty());
        const auto& f = bullet->GetFields();
        Check(std::isfinite(f.MoveComponent.Speed) && f.MoveComponent.Speed > 0.0f);
        Check(std::isfinite(f.RadiusDamage) && f.RadiusDamage >= 0.0f);
        Check(std::isfinite(f.DeathTime) && f.DeathTime >= 0.0f);
        Check(!f.Slow || (f.SlowPercent >= 0.0f && f.SlowPercent <= 100.0f));
        Check(!f.Stun || (std::isfinite(f.StunDuration) && f.StunDuration >= 0.0f));
        Check(f.ExplosionVolume >= 0.0f && f.ExplosionVolume <= 1.0f);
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
