// The ids one content file names in another, checked once the whole pack is read: a tower's
// look, an icon, a sound or a building balance that does not exist would otherwise load
// silently and show nothing, play nothing or make a building impossible to buy.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "frame/content_reader.h"

namespace bulwark {

// What exists, by kind of id.
struct KnownContentIds {
  std::function<bool(std::string_view)> View;
  std::function<bool(std::string_view)> Icon;
  std::function<bool(std::string_view)> Sound;
  std::function<bool(std::string_view)> BuildingBalance;
};

// The first id of the pack in `contentDir` that names nothing, with its file, JSON path and
// what was expected there. Never throws.
std::optional<ContentError> CheckContentReferences(const std::filesystem::path& contentDir,
                                                   const KnownContentIds& known);

}  // namespace bulwark
