// The talents window's tiles.
#include "ui/talent_button.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/icon_ids.h"

namespace bulwark {

namespace {

// Tiles of one kind of gain share a colour: economy, spells, the wall's turrets, the heroes,
// the castle and the summoned soldiers.
glm::vec4 TileColor(TalentType talent) {
  switch (talent) {
    case TalentType::BonusGold:
    case TalentType::BonusExperience:
      return glm::vec4(0.62f, 0.48f, 0.16f, 1.0f);
    case TalentType::EnergyRegeneration:
    case TalentType::HeroCooldowns:
      return glm::vec4(0.24f, 0.42f, 0.74f, 1.0f);
    case TalentType::BackgroundTurretsDamage:
    case TalentType::BackgroundTurretsSpeed:
      return glm::vec4(0.44f, 0.36f, 0.62f, 1.0f);
    case TalentType::HeroesDamage:
    case TalentType::CastleDefense:
      return glm::vec4(0.66f, 0.28f, 0.26f, 1.0f);
    case TalentType::SummonedUnitsDamage:
    case TalentType::SummonedUnitsDefense:
      return glm::vec4(0.26f, 0.52f, 0.34f, 1.0f);
  }
  // Reached by a talent without a case above, which then gets the plain card colour.
  return GuiPalette::Card;
}

}  // namespace

// Make also uses this name as the prefix for the tile's child objects, so a change here renames
// them as well.
std::string TalentButton::ButtonName(TalentType talent) {
  return "TalentButton" + std::string(ToString(talent));
}

std::string TalentButton::Glyph(TalentType talent) {
  // Marks the GUI font draws.
  switch (talent) {
    case TalentType::BonusGold:
      return "$";
    case TalentType::BonusExperience:
      return "\u2605";
    case TalentType::EnergyRegeneration:
      return "\u26A1";
    case TalentType::HeroCooldowns:
      return "\u21BB";
    case TalentType::BackgroundTurretsDamage:
      return "\u27B9";
    case TalentType::BackgroundTurretsSpeed:
      return "\u00BB";
    case TalentType::HeroesDamage:
      return "\u2694";
    case TalentType::CastleDefense:
      return "\u271A";
    case TalentType::SummonedUnitsDamage:
      return "\u2692";
    case TalentType::SummonedUnitsDefense:
      return "\u2B22";
  }
  // A talent without a case above still gets a visible mark.
  return "?";
}

// Builds the tile from back to front: button, disc, glyph, picture, level badge. The press gets no
// listener here; TalentsWindow::Build adds it once the tiles exist. The returned behaviour belongs
// to the tile, so the reference holds only as long as the tile does.
TalentButton& TalentButton::Make(const GuiKit& kit, SceneObject& parent, TalentType talent,
                                 glm::vec2 position, float size) {
  const std::string name = ButtonName(talent);
  GameButton& button =
      kit.Button(parent, name, "", glm::vec2(0.5f), position, glm::vec2(size), TileColor(talent));
  SceneObject& tile = *button.Object();
  TalentButton& talentButton = tile.AddBehaviour<TalentButton>();
  talentButton.Talent = talent;
  // The talent's icon on a dark disc; its glyph stands in on the disc without the icon set.
  const std::string icon = IconIds::TalentIcon(talent);
  std::shared_ptr<SceneObject> backing = Element(tile, name + "Disc", Stretched());
  // A negative size on a stretched layout insets it: a tile of 100 leaves a disc of 82.
  backing->Layout->Size = glm::vec2(-size * 0.18f);
  Image& back = Fill(*backing, GuiPalette::PortraitTile, false, 0.0f);
  back.Shape = ImageShape::Circle;
  Label& glyph = MakeLabel(tile, name + "Glyph", Glyph(talent), size * 0.46f);
  MarkIconFallback(*glyph.Object(), icon);
  RectLayout inset = Stretched();
  // Inset further than the disc, 66 against 82 on a tile of 100, so a dark rim stays visible at
  // the sides.
  inset.Size = glm::vec2(-size * 0.34f);
  MakeIcon(tile, name + "Picture", icon, inset);
  const float badge = 34.0f;
  // Hangs from the tile's top right corner, pulled 6 units inwards both ways.
  std::shared_ptr<SceneObject> mark = Element(
      tile, name + "Level", Anchored(glm::vec2(1.0f), glm::vec2(-6.0f, -6.0f), glm::vec2(badge)));
  Image& disc = Fill(*mark, GuiPalette::Positive, false, 0.0f);
  disc.Shape = ImageShape::Circle;
  // The label is a child of the badge, so switching the badge hides or shows the number with it.
  talentButton.LevelText = &MakeLabel(*mark, name + "LevelText", "", 20.0f, Stretched(), true);
  talentButton.LevelBadge = mark.get();
  // No level is known yet; Refresh shows the badge once the level is above 0.
  mark->SetActive(false);
  return talentButton;
}

// The number is written even at level 0, where the badge hides it, so the text never lags behind
// the level.
void TalentButton::Refresh(int32_t level) {
  if (LevelText != nullptr) LevelText->Value = std::to_string(level);
  if (LevelBadge != nullptr) LevelBadge->SetActive(level > 0);
}

// Both pointers lead into the tile's own children. Left unmapped, Refresh on a clone would change
// the source tile's badge; Talent is a plain value and needs no mapping.
void TalentButton::OnCloned(const CloneMap& map) {
  LevelText = map.Map(LevelText);
  LevelBadge = map.MapObject(LevelBadge);
}

}  // namespace bulwark
