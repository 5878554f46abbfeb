// A frame's GUI as a flat list of 2D primitives, painted in order over the world.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace bulwark {

// Pixels of the GUI's reference screen: origin at the top left, y down.
struct DrawRect {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
  bool operator==(const DrawRect&) const = default;
};

enum class DrawAlign { Left, Center, Right };

struct PaintCommand {
  enum class Kind { Rect, RoundedRect, Circle, FillBar, Text, Icon };
  Kind Type = Kind::Rect;
  // Circle: the square around it. Text: the box it is aligned in (centred vertically).
  DrawRect Rect;
  glm::vec4 Color{1.0f};  // RGBA in 0..1
  // FillBar: the empty part.
  glm::vec4 BackColor{0.0f, 0.0f, 0.0f, 0.5f};
  // RoundedRect and FillBar: corner radius.
  float Radius = 0.0f;
  // FillBar: the filled share, 0..1 from the left.
  float Fill = 0.0f;
  // Text: the line. Icon: the icon id the renderer's icon source rasterises.
  std::string Text;
  float FontSize = 20.0f;  // pixel height of the font in reference pixels
  bool Bold = false;
  DrawAlign Align = DrawAlign::Left;
  // Rect and RoundedRect: turned about the rectangle's centre, degrees counter-clockwise as seen.
  float Rotation = 0.0f;
  // Only the part inside this rectangle is drawn (a scroll view's viewport); none: all of it.
  std::optional<DrawRect> Clip;
};

class DrawList {
 public:
  void Clear() {
    Commands.clear();
    _clip.reset();
  }
  // The clip of the commands added from now on.
  void SetClip(std::optional<DrawRect> clip) { _clip = clip; }

  void Rect(const DrawRect& rect, const glm::vec4& color, float rotation = 0.0f) {
    PaintCommand c;
    c.Type = PaintCommand::Kind::Rect;
    c.Rect = rect;
    c.Color = color;
    c.Rotation = rotation;
    Push(std::move(c));
  }
  void RoundedRect(const DrawRect& rect, float radius, const glm::vec4& color,
                   float rotation = 0.0f) {
    PaintCommand c;
    c.Type = PaintCommand::Kind::RoundedRect;
    c.Rect = rect;
    c.Radius = radius;
    c.Color = color;
    c.Rotation = rotation;
    Push(std::move(c));
  }
  void Circle(const glm::vec2& centre, float radius, const glm::vec4& color) {
    PaintCommand c;
    c.Type = PaintCommand::Kind::Circle;
    c.Rect = {centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
    c.Color = color;
    Push(std::move(c));
  }
  void FillBar(const DrawRect& rect, float fill, const glm::vec4& color, const glm::vec4& back,
               float radius = 0.0f) {
    PaintCommand c;
    c.Type = PaintCommand::Kind::FillBar;
    c.Rect = rect;
    c.Fill = fill;
    c.Color = color;
    c.BackColor = back;
    c.Radius = radius;
    Push(std::move(c));
  }
  // An icon of the renderer's icon source filling `rect`, tinted by `color` (white: as drawn).
  void Icon(const DrawRect& rect, std::string iconId, const glm::vec4& color) {
    PaintCommand c;
    c.Type = PaintCommand::Kind::Icon;
    c.Rect = rect;
    c.Text = std::move(iconId);
    c.Color = color;
    Push(std::move(c));
  }
  void Text(const DrawRect& rect, std::string text, float fontSize, const glm::vec4& color,
            DrawAlign align = DrawAlign::Left, bool bold = false) {
    PaintCommand c;
    c.Type = PaintCommand::Kind::Text;
    c.Rect = rect;
    c.Text = std::move(text);
    c.FontSize = fontSize;
    c.Color = color;
    c.Align = align;
    c.Bold = bold;
    Push(std::move(c));
  }

  std::vector<PaintCommand> Commands;

 private:
  void Push(PaintCommand c) {
    c.Clip = _clip;
    Commands.push_back(std::move(c));
  }

  std::optional<DrawRect> _clip;
};

}  // namespace bulwark
