// The small toolkit every screen of the GUI is built with: the palette, layout shorthands and
// the element makers, so windows built in different files look like one game.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/scene_object.h"
#include "ui/gui_layout.h"

namespace bulwark {

class GameButton;
class IconFallback;
class ISoundController;
class ITapGate;
class Image;
class Label;
class Scheduler;
class TweenManager;

// The palette: a night-blue HUD with warm action buttons.
namespace GuiPalette {
constexpr glm::vec4 Panel{0.09f, 0.12f, 0.20f, 0.88f};
constexpr glm::vec4 Window{0.14f, 0.18f, 0.28f, 1.0f};
constexpr glm::vec4 Card{0.20f, 0.25f, 0.37f, 1.0f};
// Behind the icons of portraits and tiles: dark enough for every icon colour to stand out.
constexpr glm::vec4 PortraitTile{0.07f, 0.09f, 0.15f, 1.0f};
constexpr glm::vec4 Backdrop{0.0f, 0.0f, 0.0f, 0.55f};
// Deep enough under white captions for WCAG AA (4.5:1 and more).
constexpr glm::vec4 Action{0.74f, 0.34f, 0.02f, 1.0f};
constexpr glm::vec4 Secondary{0.18f, 0.38f, 0.70f, 1.0f};
constexpr glm::vec4 Positive{0.16f, 0.50f, 0.26f, 1.0f};
constexpr glm::vec4 Danger{0.82f, 0.26f, 0.24f, 1.0f};
constexpr glm::vec4 Disabled{0.38f, 0.40f, 0.45f, 1.0f};
constexpr glm::vec4 Message{0.08f, 0.10f, 0.16f, 0.92f};
constexpr glm::vec4 Text{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 MutedText{0.72f, 0.76f, 0.84f, 1.0f};
// Quieter than Text yet readable on the buttons' colours.
constexpr glm::vec4 SoftText{0.90f, 0.93f, 1.0f, 1.0f};
constexpr glm::vec4 Soft{1.0f, 0.82f, 0.25f, 1.0f};
constexpr glm::vec4 Hard{0.45f, 0.85f, 1.0f, 1.0f};
constexpr glm::vec4 Bolts{0.78f, 0.80f, 0.86f, 1.0f};
// Dark writing on light badges and coins.
constexpr glm::vec4 Ink{0.10f, 0.10f, 0.16f, 1.0f};
// The empty part of a progress bar.
constexpr glm::vec4 Track{0.0f, 0.0f, 0.0f, 0.45f};
}  // namespace GuiPalette

// Layout shorthands, in GUI units of the 540x960 reference.
RectLayout Anchored(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Stretched along x at the height `y` (0 bottom, 1 top), `height` tall.
RectLayout Strip(float y, float height);
RectLayout Stretched();

// A child laid out by `layout`. GUI elements are built in code, so they are never saved.
std::shared_ptr<SceneObject> Element(SceneObject& parent, const std::string& name,
                                     RectLayout layout);
// A coloured (rounded when `corner` > 0) background that catches the pointer or lets it through.
Image& Fill(SceneObject& object, glm::vec4 color, bool catchesPointer, float corner = 14.0f);
Label& MakeLabel(SceneObject& parent, const std::string& name, const std::string& value,
                 float fontSize, RectLayout layout = Stretched(), bool bold = false);

// An icon of the game's icon set, by its icon id (content/icons.json), on an element of its
// own. Without the set's art the picture is not drawn and what MarkIconFallback marked for the
// same id is drawn instead (a tile with a glyph); with the art, the fallback is left out.
struct IconSlot {
  Image* Picture = nullptr;
  // Null when the slot has nothing drawn in its place.
  IconFallback* Fallback = nullptr;
  // Shows another icon (a hero's portrait after a promotion); its fallback follows.
  void Show(const std::string& iconId) const;
};
// The picture fills `layout` in `parent`; `fallback`, when given, is marked as its stand-in.
IconSlot MakeIcon(SceneObject& parent, const std::string& name, const std::string& iconId,
                  RectLayout layout = Stretched(), SceneObject* fallback = nullptr);
// An icon on `parent` whose stand-in is a disc (or a rounded tile when `corner` > 0) of
// `discColor` with `glyph` on it in dark ink: the element `name` holds the picture, its child
// `name` + "Disc" the stand-in and the disc's child `name` + "Glyph" the glyph.
struct GlyphIcon {
  IconSlot Icon;
  Image* Disc = nullptr;
  Label* Glyph = nullptr;
  SceneObject* Object = nullptr;
};
GlyphIcon MakeGlyphIcon(SceneObject& parent, const std::string& name, const std::string& iconId,
                        RectLayout layout, glm::vec4 discColor, const std::string& glyph,
                        float glyphSize, float corner = 0.0f);
// Puts an icon on a captioned button: the picture at `iconLayout` and the caption moved to
// `captionLayout` (unchanged when null). The caption stays: icons mark buttons, words name them.
IconSlot AddButtonIcon(GameButton& button, const std::string& iconId, RectLayout iconLayout,
                       const RectLayout* captionLayout = nullptr);
// Marks `object` (and its children) as what is drawn while the art of `iconId` is not at hand.
IconFallback& MarkIconFallback(SceneObject& object, const std::string& iconId);

// Widens `element` to hold `label`'s text at its font size (never below `minWidth`), keeping the
// edge its pivot names where it is: a badge pivoted on its right grows to the left. Glyphs are
// reckoned at the font's widest digit, so a number always fits.
void FitWidthToText(SceneObject& element, const Label& label, float minWidth, float padding);

// What the GUI's elements reach of the game around them; any may be null.
struct GuiServices {
  TweenManager* Tweens = nullptr;
  bulwark::Scheduler* Scheduler = nullptr;
  ISoundController* Sound = nullptr;
  // Null: every press counts.
  ITapGate* TapGate = nullptr;
};

// Makes elements that need the services: buttons that ask the tutorial and click.
class GuiKit {
 public:
  explicit GuiKit(GuiServices services) : _services(services) {}

  const GuiServices& Services() const { return _services; }
  void SetTapGate(ITapGate* gate) { _services.TapGate = gate; }

  // A rounded button named `name` with a caption labelled `name` + "Caption" (none when empty).
  GameButton& Button(SceneObject& parent, const std::string& name, const std::string& caption,
                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color) const;
  GameButton& Button(SceneObject& parent, const std::string& name, const std::string& caption,
                     const GuiPlace& place, glm::vec4 color) const {
    return Button(parent, name, caption, place.Anchor, place.Position, place.Size, color);
  }
  // The caption Button gave `button`, to restyle it; null when it was made without one.
  static Label* CaptionOf(const GameButton& button);

 private:
  GuiServices _services;
};

}  // namespace bulwark
