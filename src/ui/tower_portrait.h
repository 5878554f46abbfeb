// How a tower's portrait is drawn without art: a tile in a colour picked from its icon id, with the
// initials of its name, so each hero and turret keeps one recognisable face across the windows.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace bulwark {

class Image;
class Label;
class SceneObject;

// The same icon id always gives the same colour; an empty id gives the card colour.
glm::vec4 PortraitColor(const std::string& iconId);
// The first letter of each of the first two words, upper-cased ("Cool Man" -> "CM"); "?" for a
// name without letters.
std::string PortraitInitials(const std::string& name);

// A portrait tile under `parent`: the image (returned through `image`) and its initials label.
struct Portrait {
  Image* Tile = nullptr;
  Label* Initials = nullptr;
  void Show(const std::string& iconId, const std::string& displayName) const;
};
Portrait MakePortrait(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                      glm::vec2 position, float size);

}  // namespace bulwark
