// Icon ids built from names.
#include "ui/icon_ids.h"

namespace bulwark::IconIds {
namespace {

// Each capital is lowered and gets an underscore before it, the first letter included, and that
// underscore is what parts prefix from name. Capitals in a row are split too: "icon" and "HPBar"
// give "icon_h_p_bar".
std::string Snake(std::string_view prefix, std::string_view name) {
  std::string id(prefix);
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      id += '_';
      id += static_cast<char>(c - 'A' + 'a');
    } else {
      id += c;
    }
  }
  return id;
}

}  // namespace

std::string ResourceIcon(std::string_view resourceId) {
  return Snake("icon", resourceId);
}

std::string TalentIcon(TalentType talent) {
  return Snake("talent", ToString(talent));
}

std::string BuildingIcon(std::string_view buildingId) {
  return Snake("building", buildingId);
}

}  // namespace bulwark::IconIds
