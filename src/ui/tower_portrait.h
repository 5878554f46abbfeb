// A tower's portrait: its icon from the icon set on a dark tile; without the set, a tile in a
// colour picked from its icon id with the initials of its name, so each hero and turret keeps one
// recognisable face across the windows either way.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "ui/gui_kit.h"

namespace bulwark {

class Image;
class Label;
class SceneObject;
class CloneMap;

// The same icon id always gives the same colour; an empty id gives the card colour.
glm::vec4 PortraitColor(const std::string& iconId);
// The first letter of each of the first two words, upper-cased ("Cool Man" -> "CM"); "?" for a
// name without letters.
std::string PortraitInitials(const std::string& name);

// A portrait under `parent`: the dark tile, the icon on it, and the coloured tile with the
// initials drawn instead of the icon without its art.
struct Portrait {
  Image* Tile = nullptr;
  Image* Tone = nullptr;
  Label* Initials = nullptr;
  IconSlot Icon;
  void Show(const std::string& iconId, const std::string& displayName) const;
  // For a behaviour holding a portrait whose object was cloned.
  void Remap(const CloneMap& map);
};
Portrait MakePortrait(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                      glm::vec2 position, float size);

}  // namespace bulwark
