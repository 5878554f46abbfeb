// Portrait tiles of the towers.
#include "ui/tower_portrait.h"

#include <array>
#include <cctype>

#include "platform/scene/scene_object.h"
#include "platform/ui/icon_fallback.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/gui_kit.h"

namespace bulwark {

namespace {

// Warm and cool tones that all read under white initials.
constexpr std::array<glm::vec4, 7> PortraitTones = {
    glm::vec4{0.80f, 0.36f, 0.30f, 1.0f}, glm::vec4{0.27f, 0.55f, 0.78f, 1.0f},
    glm::vec4{0.35f, 0.62f, 0.38f, 1.0f}, glm::vec4{0.62f, 0.42f, 0.75f, 1.0f},
    glm::vec4{0.84f, 0.55f, 0.20f, 1.0f}, glm::vec4{0.25f, 0.62f, 0.62f, 1.0f},
    glm::vec4{0.70f, 0.35f, 0.52f, 1.0f},
};

}  // namespace

// Folds each byte of the id into a 32-bit hash, whose unsigned overflow simply wraps, and uses the
// remainder as an index into the tones. The id "a" hashes to 3826002220, which leaves 5 when
// divided by 7, so it gets the sixth tone. Adding, removing or reordering tones can recolour
// existing towers.
glm::vec4 PortraitColor(const std::string& iconId) {
  if (iconId.empty()) return GuiPalette::Card;
  // FNV-1a: stable across runs and platforms, unlike std::hash.
  uint32_t hash = 2166136261u;
  for (unsigned char c : iconId) {
    hash ^= c;
    hash *= 16777619u;
  }
  return PortraitTones[hash % PortraitTones.size()];
}

std::string PortraitInitials(const std::string& name) {
  std::string initials;
  bool wordStart = true;
  for (unsigned char c : name) {
    if (std::isspace(c) != 0) {
      wordStart = true;
      continue;
    }
    // Only the first character of a word can count, and digits do too: "7 up" gives "7U", while
    // "(Cool) Man" gives just "M", since the bracket has already used up the start of its word.
    if (wordStart && std::isalnum(c) != 0) {
      initials += static_cast<char>(std::toupper(c));
      if (initials.size() == 2) break;
    }
    wordStart = false;
  }
  return initials.empty() ? "?" : initials;
}

void Portrait::Show(const std::string& iconId, const std::string& displayName) const {
  if (Tone != nullptr) Tone->Color = PortraitColor(iconId);
  if (Initials != nullptr) Initials->Value = PortraitInitials(displayName);
  Icon.Show(iconId);
}

// A copied portrait still points into the original's objects, the two inside the icon slot
// included; a pointer left out here would make the clone repaint the original.
void Portrait::Remap(const CloneMap& map) {
  Tile = map.Map(Tile);
  Tone = map.Map(Tone);
  Initials = map.Map(Initials);
  Icon.Picture = map.Map(Icon.Picture);
  Icon.Fallback = map.Map(Icon.Fallback);
}

Portrait MakePortrait(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                      glm::vec2 position, float size) {
  std::shared_ptr<SceneObject> tile =
      Element(parent, name, Anchored(anchor, position, glm::vec2(size)));
  Portrait portrait;
  portrait.Tile = &Fill(*tile, GuiPalette::PortraitTile, false, size * 0.22f);
  std::shared_ptr<SceneObject> tone = Element(*tile, name + "Tone", Stretched());
  portrait.Tone = &Fill(*tone, GuiPalette::Card, false, size * 0.22f);
  portrait.Initials = &MakeLabel(*tone, name + "Initials", "?", size * 0.38f, Stretched(), true);
  RectLayout inset = Stretched();
  inset.Size = glm::vec2(-size * 0.24f);
  // The tone tile is handed over as the slot's fallback, and the initials are its child, so the
  // two appear together.
  portrait.Icon = MakeIcon(*tile, name + "Picture", "", inset, tone.get());
  return portrait;
}

}  // namespace bulwark
