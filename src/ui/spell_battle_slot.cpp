// The spell button's tap and its cooldown and mana states.
#include "ui/spell_battle_slot.h"

#include "platform/ui/icon_fallback.h"

#include <cmath>
#include <limits>

#include "battle/battle_components.h"
#include "frame/timers.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

// Fills one hero's spell button, answers its taps and repaints it as cooldown and mana change.
// Initialize stores the world, the hero and the command, then paints the button as ready through
// UpdateTimer; OnClick relies on the stored world and hero and ignores taps before that. A tap
// shows a notice while the hero carries an AbilityCooldownTimer, otherwise it requests the hero's
// HeroClickEvent, and the cast itself happens outside this class. Widget pointers may be null and
// are tested before use.
std::string SpellGlyphFor(const std::string& icon) {
  struct Match {
    const char* Part;
    const char* Glyph;
  };
  // The first match wins; the kinds of spell the heroes carry have a word in their icon's name.
  static constexpr Match kGlyphs[] = {
      {"summon", "\u265E"}, {"grenade", "\u2604"}, {"volley", "\u2604"}, {"fire", "\u2739"},
      {"frenzy", "\u26A1"}, {"rapid", "\u2739"},   {"buff", "\u271A"},   {"cooldown", "\u231B"},
  };
  for (const Match& match : kGlyphs) {
    // The word may stand anywhere in the name, but letter case counts: "Fire" would fall through
    // to the default symbol.
    if (icon.find(match.Part) != std::string::npos) return match.Glyph;
  }
  return "\u2726";
}

// Each widget pointer is exchanged for its counterpart in the copy. A widget pointer added to the
// class needs a line here too, or a cloned button would paint the source's widget.
void SpellBattleSlot::OnCloned(const CloneMap& map) {
  BackgroundPanel = map.Map(BackgroundPanel);
  SpellIcon = map.Map(SpellIcon);
  SpellGlyph = map.Map(SpellGlyph);
  SpellPicture = map.Map(SpellPicture);
  SpellGlyphFallback = map.Map(SpellGlyphFallback);
  CooldownImage = map.Map(CooldownImage);
  ManaCost = map.Map(ManaCost);
  Button = map.Map(Button);
}

void SpellBattleSlot::Initialize(World& world, Entity hero,
                                 const SpellCommandComponent& spellCommand) {
  _world = &world;
  _heroEntity = hero;
  _spellCommand = spellCommand;
  if (Button != nullptr) {
    // Initialize can run again for another hero; without this a single tap would call OnClick once
    // per earlier call.
    Button->OnClick.RemoveAllListeners();
    // The listener holds the slot weakly, so a tap that comes after the slot is gone does nothing.
    std::weak_ptr<SceneBehaviour> weak = weak_from_this();
    Button->OnClick.AddListener([weak] {
      if (auto self = std::static_pointer_cast<SpellBattleSlot>(weak.lock())) self->OnClick();
    });
  }
  if (ManaCost != nullptr) ManaCost->Value = std::to_string(spellCommand.ManaCost);
  const std::string icon = spellCommand.Spell != nullptr ? spellCommand.Spell->GetIcon() : "";
  if (SpellIcon != nullptr) SpellIcon->SpriteId = icon;
  if (SpellGlyph != nullptr) SpellGlyph->Value = SpellGlyphFor(icon);
  if (SpellPicture != nullptr) SpellPicture->SpriteId = icon;
  if (SpellGlyphFallback != nullptr) SpellGlyphFallback->IconId = icon;
  if (SceneObject* object = Button != nullptr ? Button->Object() : nullptr;
      object != nullptr && spellCommand.Spell != nullptr) {
    object->SetName(spellCommand.Spell->GetId() + "Button");
  }
  UpdateTimer(1.0f, 1.0f, true);
}

void SpellBattleSlot::OnClick() {
  // The battle may be over and its heroes gone while the button still shows.
  if (_world == nullptr || !_world->IsAlive(_heroEntity)) return;
  if (_world->Has<AbilityCooldownTimer>(_heroEntity)) {
    if (Gui != nullptr) Gui->ShowTextOnlyMessage(Text{"on_cooldown", {}}, MessageSeconds);
    return;
  }
  _world->Get<HeroClickEvent>(_heroEntity);
}

void SpellBattleSlot::UpdateTimer(float passed, float cooldown, bool hasMana) {
  // A zero or broken cooldown counts as over.
  const float left = cooldown > 0.0f && std::isfinite(passed) ? 1.0f - passed / cooldown : 0.0f;
  if (CooldownImage != nullptr) CooldownImage->SetFillAmount(left);
  // With 3 of 12 seconds passed, left is 1 - 3 / 12 = 0.75. Past the end it turns negative and
  // counts as ready.
  const bool coolingDown = left > std::numeric_limits<float>::min();
  // Cooldown takes precedence over mana here, while the cost's colour below follows mana alone.
  if (BackgroundPanel != nullptr)
    BackgroundPanel->Color = coolingDown ? CooldownColor : hasMana ? HasManaColor : NoManaColor;
  if (ManaCost != nullptr) ManaCost->Color = hasMana ? ManaTextColor : NoManaTextColor;
}

}  // namespace bulwark
