// One talent of the talents window's grid: its tile, a mark of what it improves, and its level.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "frame/talents.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class GameButton;
class GuiKit;
class Label;
class SceneObject;

class TalentButton : public ClonableBehaviour<TalentButton> {
 public:
  TalentType Talent = TalentType::BonusGold;
  // Shown only above level 0.
  Label* LevelText = nullptr;
  SceneObject* LevelBadge = nullptr;

  // The tile of `talent` under `parent`: a GameButton named "TalentButton" + the talent's name,
  // `size` square at `position`.
  static TalentButton& Make(const GuiKit& kit, SceneObject& parent, TalentType talent,
                            glm::vec2 position, float size);
  static std::string ButtonName(TalentType talent);
  // The mark a talent's tile shows.
  static std::string Glyph(TalentType talent);

  void Refresh(int32_t level);
  void OnCloned(const CloneMap& map) override;
};

}  // namespace bulwark
