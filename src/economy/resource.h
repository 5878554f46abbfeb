// Resources: everything the player owns or spends, and the wall's health and mana.
#pragma once

#include <cstdint>
#include <string>

namespace bulwark {

namespace ResourceIds {
inline constexpr const char* Soft = "Soft";
inline constexpr const char* Hard = "Hard";
inline constexpr const char* Bolts = "Bolts";
inline constexpr const char* Experience = "Experience";
inline constexpr const char* TalentPoint = "TalentPoint";
inline constexpr const char* Mana = "Mana";
inline constexpr const char* Hp = "Hp";
}  // namespace ResourceIds

struct Resource {
  std::string Id;
  int64_t Amount = 0;
  // Upper bound of Amount for additions; negative means unlimited. For
  // Experience it is the requirement of the next level, never a bound.
  int64_t Capacity = 0;
};

// The resource changed (or was created) in this step.
struct ResourceChangedEvent {};

class IResourceChanged {
 public:
  virtual ~IResourceChanged() = default;
  virtual void OnResourceChanged(Resource resource) = 0;
};

// A screen element that wants to hear about one resource.
struct ResourceListener {
  std::string ResourceId;
  IResourceChanged* Listener = nullptr;
};

}  // namespace bulwark
