// Walks the GUI once, carrying frames, alpha and clipping down the tree.
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"

namespace bulwark {
namespace {

// Turns the GUI tree into draw commands, depth first. Visit derives an object's frame from its
// parent's, Place converts it to screen pixels, and AddImage and AddLabel append to `out` before
// the children are visited, so children land on top of their parent. Frame, alpha and clip go down
// as arguments, so siblings can't affect each other, while a control's tint stays with its own
// object. The members are references and a pointer, so what they refer to must outlive the walk.
struct Walker {
  const Canvas& canvas;
  const ITextMeasurer& measurer;
  const IconArtCheck* icons;
  std::vector<DrawCommand>& out;

  struct Placement {
    GuiRect Rect;  // unturned, screen pixels
    float Rotation = 0.0f;
    glm::vec2 PixelScale{1.0f};  // screen pixels per local unit along each axis
    glm::vec2 Center{0.0f};
  };

  // The centre goes through the whole map, while the size uses only the axis lengths, which leaves
  // the turn to Rotation. With an axis scale of 1 and a canvas scale of 2, a 100 by 40 element
  // becomes 200 by 80 pixels.
  Placement Place(const GuiFrame& frame) const {
    Placement p;
    p.PixelScale = frame.AxisScale() * canvas.ScaleFactor();
    const glm::vec2 localCenter = (frame.LocalMin + frame.LocalMax) * 0.5f;
    p.Center = canvas.CanvasToScreen(frame.LocalToCanvas(localCenter));
    p.Rect = GuiRect::FromCenterSize(p.Center, frame.LocalSize() * p.PixelScale);
    p.Rotation = frame.RotationDegrees();
    return p;
  }

  static bool Finite(const GuiRect& r) {
    return std::isfinite(r.Min.x) && std::isfinite(r.Min.y) && std::isfinite(r.Max.x) &&
           std::isfinite(r.Max.y);
  }

  void AddImage(const Image& image, const SceneObject& object, const Placement& p, float alpha,
                glm::vec4 tint, const std::optional<GuiRect>& clip) {
    if (!image.Visible || p.Rect.IsEmpty() || !Finite(p.Rect)) return;
    // A null pointer and an empty function both count as missing art; the emptiness test must come
    // before the call, because calling an empty std::function throws.
    if (image.ArtOnly && image.Shape == ImageShape::Sprite &&
        !(icons != nullptr && *icons && (*icons)(image.SpriteId))) {
      return;
    }
    DrawCommand c;
    c.Color = image.Color * tint;
    c.Color.a = ClampAlpha(c.Color.a) * alpha;
    c.FillAmount = ClampFill(image.FillAmount);
    // Written as negated comparisons so that NaN is dropped along with zero.
    if (!(c.Color.a > 0.0f) || !(c.FillAmount > 0.0f)) return;
    switch (image.Shape) {
      case ImageShape::Rect:
        c.Kind = DrawKind::Rect;
        break;
      case ImageShape::RoundedRect:
        c.Kind = DrawKind::RoundedRect;
        break;
      case ImageShape::Circle:
        c.Kind = DrawKind::Circle;
        break;
      case ImageShape::Sprite:
        c.Kind = DrawKind::Sprite;
        break;
    }
    c.Rect = p.Rect;
    c.RotationDegrees = p.Rotation;
    c.Clip = clip;
    const float radius = std::isfinite(image.CornerRadius) ? image.CornerRadius : 0.0f;
    // The smaller axis scale keeps corners round under uneven scaling, and the cap is half the
    // shorter side: 40 pixels for a 200 by 80 rectangle.
    c.CornerRadius = std::clamp(radius * std::min(p.PixelScale.x, p.PixelScale.y), 0.0f,
                                std::min(p.Rect.Width(), p.Rect.Height()) * 0.5f);
    c.SpriteId = image.SpriteId;
    c.Fill = image.Fill;
    c.FillReversed = image.FillReversed;
    c.FillRect = p.Rect;
    // Other fill directions keep the full rectangle. With Min.x 100, width 200 and amount 0.25,
    // the part drawn is 100 to 150, or 250 to 300 when reversed. Since y points up, a plain
    // vertical fill rises from the bottom.
    if (c.Fill == FillDirection::Horizontal) {
      const float w = p.Rect.Width() * c.FillAmount;
      if (c.FillReversed) {
        c.FillRect.Min.x = p.Rect.Max.x - w;
      } else {
        c.FillRect.Max.x = p.Rect.Min.x + w;
      }
    } else if (c.Fill == FillDirection::Vertical) {
      const float h = p.Rect.Height() * c.FillAmount;
      if (c.FillReversed) {
        c.FillRect.Min.y = p.Rect.Max.y - h;
      } else {
        c.FillRect.Max.y = p.Rect.Min.y + h;
      }
    }
    // A plain pointer: it is valid only as long as the object itself lives.
    c.Source = &object;
    out.push_back(std::move(c));
  }

  void AddLabel(const Label& label, const SceneObject& object, const Placement& p, float alpha,
                const std::optional<GuiRect>& clip) {
    if (!label.Visible || !Finite(p.Rect) || !(label.FontSize > 0.0f)) return;
    std::vector<TextRun> runs = label.Runs();
    float fontPixels = label.FontSize * p.PixelScale.y;
    if (runs.empty() || !(fontPixels > 0.0f)) return;
    // The minimum is scaled like the font size, so both are in pixels. Wrapping and rectangle must
    // match those given to LayoutText below, or the fitted size would belong to another layout.
    fontPixels = FitFontSize(runs, fontPixels, label.MinFontSize * p.PixelScale.y, label.WordWrap,
                             p.Rect, measurer);
    const float radians = glm::radians(p.Rotation);
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    for (PlacedTextRun& run :
         LayoutText(runs, fontPixels, label.Alignment, label.WordWrap, p.Rect, measurer)) {
      DrawCommand c;
      c.Kind = DrawKind::Text;
      c.Color = run.Color;
      c.Color.a = ClampAlpha(c.Color.a) * alpha;
      // Each run has its own colour, so a transparent one is skipped without ending the label.
      if (!(c.Color.a > 0.0f)) continue;
      // Runs were laid out unturned; a turned label turns them about its centre.
      const glm::vec2 d = run.Rect.Center() - p.Center;
      // At 90 degrees, a run 30 pixels right of the centre moves to 30 pixels above it.
      const glm::vec2 center = p.Center + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
      c.Rect = GuiRect::FromCenterSize(center, run.Rect.Size());
      c.RotationDegrees = p.Rotation;
      c.Clip = clip;
      c.Text = std::move(run.Text);
      c.FontSize = run.FontSize;
      c.Bold = run.Bold;
      c.Source = &object;
      out.push_back(std::move(c));
    }
  }

  void Visit(const SceneObject& object, const GuiFrame& parent, float parentAlpha,
             const std::optional<GuiRect>& clip) {
    // Returning here leaves out the whole subtree, as do the other early returns below.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (IsReplacedByIcon(object, icons)) return;
    float alpha = parentAlpha;
    glm::vec4 tint{1.0f};
    // Alpha and tint are gathered in a pass of their own, so a group or control listed after an
    // image still affects it. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    for (const auto& b : object.Behaviours()) {
      if (const auto* group = dynamic_cast<const OpacityGroup*>(b.get())) {
        alpha *= ClampAlpha(group->Alpha);
      }
      if (const auto* control = dynamic_cast<const Selectable*>(b.get())) {
        tint *= control->CurrentTint();
      }
    }
    if (!(alpha > 0.0f)) return;
    const GuiFrame frame = ChildFrame(parent, object);
    const Placement placement = Place(frame);
    for (const auto& b : object.Behaviours()) {
      if (const auto* image = dynamic_cast<const Image*>(b.get())) {
        AddImage(*image, object, placement, alpha, tint, clip);
      } else if (const auto* label = dynamic_cast<const Label*>(b.get())) {
        AddLabel(*label, object, placement, alpha, clip);
      }
    }
    // Only the children get the narrower clip; the view's own images and labels were added with
    // the inherited one.
    std::optional<GuiRect> childClip = clip;
    if (const auto* view = object.GetBehaviour<ScrollView>();
        view != nullptr && view->ClipContent) {
      // The clip is an upright rectangle, so a turned view clips to its bounding box.
      const GuiRect bounds = frame.CanvasBounds();
      const GuiRect screen{canvas.CanvasToScreen(bounds.Min), canvas.CanvasToScreen(bounds.Max)};
      // Nested views clip to their overlap: 0 to 100 and 50 to 200 leave 50 to 100.
      childClip = clip ? clip->Intersect(screen) : screen;
    }
    for (const auto& child : object.Children())
      Visit(*child, frame, alpha, childClip);
  }
};

}  // namespace

bool IsReplacedByIcon(const SceneObject& object, const IconArtCheck* icons) {
  // With no way to ask about art, the fallback stays visible.
  if (icons == nullptr || !*icons) return false;
  const auto* fallback = object.GetBehaviour<IconFallback>();
  return fallback != nullptr && (*icons)(fallback->IconId);
}

std::vector<DrawCommand> BuildDrawList(const Canvas& canvas, const ITextMeasurer& measurer,
                                       const IconArtCheck* icons) {
  std::vector<DrawCommand> out;
  Walker walker{canvas, measurer, icons, out};
  const GuiFrame root = canvas.RootFrame();
  for (const auto& r : canvas.GuiScene().Roots())
    walker.Visit(*r, root, 1.0f, std::nullopt);
  return out;
}

}  // namespace bulwark
