// The GUI's element makers.
#include "ui/gui_kit.h"

#include <algorithm>

#include "platform/ui/icon_fallback.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"

namespace bulwark {

// Both anchors sit on one point, so `size` is the element's real size and `position` the offset of
// its centre from that point.
RectLayout Anchored(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return GuiPlace{anchor, position, size}.Layout();
}

// The pivot takes the same `y` as the anchors, which keeps the strip inside its parent at either
// end: with `y` 1 and `height` 84 it hangs down from the top edge, with `y` 0 it rises from the
// bottom.
RectLayout Strip(float y, float height) {
  RectLayout layout;
  layout.AnchorMin = glm::vec2(0.0f, y);
  layout.AnchorMax = glm::vec2(1.0f, y);
  layout.Pivot = glm::vec2(0.5f, y);
  layout.Size = glm::vec2(0.0f, height);
  return layout;
}

RectLayout Stretched() {
  RectLayout layout;
  layout.AnchorMin = glm::vec2(0.0f);
  layout.AnchorMax = glm::vec2(1.0f);
  layout.Size = glm::vec2(0.0f);
  return layout;
}

// The makers below drop this shared_ptr and hand out raw pointers and references into the child,
// so they rely on `parent` keeping it alive.
std::shared_ptr<SceneObject> Element(SceneObject& parent, const std::string& name,
                                     RectLayout layout) {
  std::shared_ptr<SceneObject> object = parent.CreateChild(name);
  object->Layout = layout;
  object->SetTransient(true);
  return object;
}

Image& Fill(SceneObject& object, glm::vec4 color, bool catchesPointer, float corner) {
  Image& image = object.AddBehaviour<Image>();
  image.Color = color;
  // A corner of 0 or less gives a plain rectangle.
  image.Shape = corner > 0.0f ? ImageShape::RoundedRect : ImageShape::Rect;
  image.CornerRadius = corner;
  image.RaycastTarget = catchesPointer;
  return image;
}

// Both ids have to change together, since the fallback is tied to the icon by id. A GlyphIcon's
// glyph text is not touched here.
void IconSlot::Show(const std::string& iconId) const {
  if (Picture != nullptr) Picture->SpriteId = iconId;
  if (Fallback != nullptr) Fallback->IconId = iconId;
}

IconSlot MakeIcon(SceneObject& parent, const std::string& name, const std::string& iconId,
                  RectLayout layout, SceneObject* fallback) {
  std::shared_ptr<SceneObject> object = Element(parent, name, layout);
  IconSlot slot;
  slot.Picture = &object->AddBehaviour<Image>();
  slot.Picture->Shape = ImageShape::Sprite;
  slot.Picture->ArtOnly = true;
  slot.Picture->RaycastTarget = false;
  slot.Picture->SpriteId = iconId;
  if (fallback != nullptr) slot.Fallback = &MarkIconFallback(*fallback, iconId);
  return slot;
}

GlyphIcon MakeGlyphIcon(SceneObject& parent, const std::string& name, const std::string& iconId,
                        RectLayout layout, glm::vec4 discColor, const std::string& glyph,
                        float glyphSize, float corner) {
  GlyphIcon made;
  std::shared_ptr<SceneObject> object = Element(parent, name, layout);
  made.Object = object.get();
  std::shared_ptr<SceneObject> disc = Element(*object, name + "Disc", Stretched());
  made.Disc = &Fill(*disc, discColor, false, corner);
  // Fill has just made a plain rectangle for a corner of 0, so the shape is overridden after it.
  if (corner <= 0.0f) made.Disc->Shape = ImageShape::Circle;
  made.Glyph = &MakeLabel(*disc, name + "Glyph", glyph, glyphSize, Stretched(), true);
  made.Glyph->Color = GuiPalette::Ink;
  made.Icon.Picture = &object->AddBehaviour<Image>();
  made.Icon.Picture->Shape = ImageShape::Sprite;
  made.Icon.Picture->ArtOnly = true;
  made.Icon.Picture->RaycastTarget = false;
  made.Icon.Picture->SpriteId = iconId;
  // The mark goes on the disc because it covers children too: the glyph is included, while the
  // picture on the parent element stays out of it.
  made.Icon.Fallback = &MarkIconFallback(*disc, iconId);
  return made;
}

IconSlot AddButtonIcon(GameButton& button, const std::string& iconId, RectLayout iconLayout,
                       const RectLayout* captionLayout) {
  // The button must already be attached to an object, as those from GuiKit::Button are.
  SceneObject& object = *button.Object();
  if (Label* caption = GuiKit::CaptionOf(button); caption != nullptr && captionLayout != nullptr)
    caption->Object()->Layout = *captionLayout;
  // No fallback is passed, so the returned slot's Fallback is null and Show changes just the
  // picture.
  return MakeIcon(object, object.Name() + "Icon", iconId, iconLayout);
}

// An object that is already marked keeps its one IconFallback, which is pointed at the new id.
IconFallback& MarkIconFallback(SceneObject& object, const std::string& iconId) {
  IconFallback* fallback = object.GetBehaviour<IconFallback>();
  if (fallback == nullptr) fallback = &object.AddBehaviour<IconFallback>();
  fallback->IconId = iconId;
  return *fallback;
}

Label& MakeLabel(SceneObject& parent, const std::string& name, const std::string& value,
                 float fontSize, RectLayout layout, bool bold) {
  std::shared_ptr<SceneObject> object = Element(parent, name, layout);
  Label& label = object->AddBehaviour<Label>();
  label.Value = value;
  label.FontSize = fontSize;
  label.Color = GuiPalette::Text;
  label.Bold = bold;
  return label;
}

GameButton& GuiKit::Button(SceneObject& parent, const std::string& name,
                           const std::string& caption, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, glm::vec4 color) const {
  std::shared_ptr<SceneObject> object = Element(parent, name, Anchored(anchor, position, size));
  // The corner is 30% of the shorter side: a 200x88 button gets 26.4.
  Fill(*object, color, true, std::min(size.x, size.y) * 0.3f);
  GameButton& button = object->AddBehaviour<GameButton>();
  // The gate is copied when the button is made, so a later SetTapGate reaches only buttons made
  // after it.
  button.TapGate = _services.TapGate;
  button.Sound = _services.Sound;
  // The caption's font is 40% of the height, capped at 26: a height of 52 gives 20.8, and from 65
  // up it stays 26.
  if (!caption.empty())
    MakeLabel(*object, name + "Caption", caption, std::min(26.0f, size.y * 0.4f));
  return button;
}

// The lookup goes by name, so renaming the button's object or its caption after Button made them
// breaks it.
Label* GuiKit::CaptionOf(const GameButton& button) {
  SceneObject* object = button.Object();
  if (object == nullptr) return nullptr;
  SceneObject* caption = object->FindChild(object->Name() + "Caption");
  return caption != nullptr ? caption->GetBehaviour<Label>() : nullptr;
}

void FitWidthToText(SceneObject& element, const Label& label, float minWidth, float padding) {
  if (!element.Layout) return;
  // Characters, not bytes: a UTF-8 sequence is one glyph.
  size_t glyphs = 0;
  for (unsigned char c : label.Value)
    glyphs += (c & 0xC0) != 0x80 ? 1 : 0;
  // The bold digits of the game's font are about 0.7 of its size wide.
  constexpr float GlyphWidth = 0.7f;
  // Four digits at font size 20 with padding 12 need 4 * 20 * 0.7 + 12 = 68, so a `minWidth` of 80
  // would win. The width is worked out afresh on each call, so shorter text narrows the element
  // again; call it after changing the label's text or font size.
  const float width =
      std::max(minWidth, static_cast<float>(glyphs) * label.FontSize * GlyphWidth + padding);
  // The pivot stays put as the size changes, so the edge it names does too.
  element.Layout->Size.x = width;
}

}  // namespace bulwark
