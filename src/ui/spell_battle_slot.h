// One hero's spell button on the battle HUD: the spell's icon, its mana cost and a cooldown
// overlay. A tap casts the spell through the same path as a tap on the hero.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "battle/spell_command.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class IconFallback;

class GameButton;
class IGui;
class Image;
class Label;

class SpellBattleSlot : public ClonableBehaviour<SpellBattleSlot> {
 public:
  // How long the "on cooldown" notice stays.
  static constexpr float MessageSeconds = 0.7f;

  Image* BackgroundPanel = nullptr;
  Image* SpellIcon = nullptr;
  // The icon's picture until sprites are drawn: a symbol chosen from the icon's name.
  Label* SpellGlyph = nullptr;
  // The spell's icon from the icon set; the glyph stands in for it without the set.
  Image* SpellPicture = nullptr;
  IconFallback* SpellGlyphFallback = nullptr;
  Image* CooldownImage = nullptr;
  Label* ManaCost = nullptr;
  GameButton* Button = nullptr;
  glm::vec4 CooldownColor{1.0f};
  glm::vec4 HasManaColor{1.0f};
  glm::vec4 NoManaColor{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 ManaTextColor{1.0f};
  glm::vec4 NoManaTextColor{1.0f, 0.35f, 0.3f, 1.0f};
  // Shows the cooldown notice; may be null.
  IGui* Gui = nullptr;

  void OnCloned(const CloneMap& map) override;

  // Binds the button to `hero` and its command: the tap casts, the caption and the object's
  // name (the spell's id followed by "Button") come from the spell.
  void Initialize(World& world, Entity hero, const SpellCommandComponent& spellCommand);
  // A hero still cooling down says so; otherwise the hero is tapped, as if on the field.
  void OnClick();
  // `passed` of `cooldown` seconds have gone by (1 of 1 when the spell is ready).
  void UpdateTimer(float passed, float cooldown, bool hasMana);

  Entity HeroEntity() const { return _heroEntity; }
  const SpellCommandComponent& SpellCommand() const { return _spellCommand; }

 private:
  World* _world = nullptr;
  Entity _heroEntity;
  SpellCommandComponent _spellCommand;
};

// The symbol drawn for a spell icon's name.
std::string SpellGlyphFor(const std::string& icon);

}  // namespace bulwark
