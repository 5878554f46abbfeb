// Walks the shown GUI and writes each named element's window rectangle.
#include "app/layout_dump.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "app/game_session.h"
#include "platform/sdl/gui_renderer.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/icon_fallback.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace bulwark {
namespace {

std::string Hex(glm::vec3 c) {
  // Adding a half turns the truncating cast into rounding: 0.24 becomes 61.7 and prints as 3D,
  // while 1.0 becomes 255.5 and still prints as FF. The clamp keeps each channel to two digits.
  const glm::vec3 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
  return fmt::format("#{:02X}{:02X}{:02X}", static_cast<int>(v.r), static_cast<int>(v.g),
                     static_cast<int>(v.b));
}

// All four edges count as inside, so a point on the border between two touching shapes is in both.
bool Contains(const GuiRect& rect, glm::vec2 p) {
  return p.x >= rect.Min.x && p.x <= rect.Max.x && p.y >= rect.Min.y && p.y <= rect.Max.y;
}

// What lies behind a label's first run: every shape drawn before it under the run's centre,
// blended in drawing order over the world.
struct DrawnLabel {
  glm::vec3 Color{1.0f};
  glm::vec3 Background{WorldBackdrop};
  float FontSize = 0.0f;
  bool Bold = false;
  // Every run of the label's text as drawn, together.
  GuiRect TextBounds;
};

// Keyed by the object that issued the text. The first run settles colour, background and font;
// later runs of the same object only widen the bounds. The keys are plain pointers, so the map is
// good only while those objects live.
std::unordered_map<const SceneObject*, DrawnLabel> LabelsAsDrawn(
    const std::vector<DrawCommand>& list) {
  std::unordered_map<const SceneObject*, DrawnLabel> labels;
  for (size_t i = 0; i < list.size(); ++i) {
    const DrawCommand& text = list[i];
    if (text.Kind != DrawKind::Text) continue;
    if (auto seen = labels.find(text.Source); seen != labels.end()) {
      seen->second.TextBounds.Min = glm::min(seen->second.TextBounds.Min, text.Rect.Min);
      seen->second.TextBounds.Max = glm::max(seen->second.TextBounds.Max, text.Rect.Max);
      continue;
    }
    const glm::vec2 centre = (text.Rect.Min + text.Rect.Max) * 0.5f;
    DrawnLabel drawn;
    // Stops at the text itself: what is drawn later lies over the label, not behind it.
    for (size_t j = 0; j < i; ++j) {
      const DrawCommand& shape = list[j];
      // Icons are art, not backgrounds; a turned shape is taken as upright.
      if (shape.Kind == DrawKind::Text || shape.Kind == DrawKind::Sprite) continue;
      // A partly filled shape counts only where its filled part lies, so a label over the empty
      // end of a bar does not pick up the bar's colour.
      const GuiRect& area = shape.FillAmount < 1.0f ? shape.FillRect : shape.Rect;
      if (!Contains(area, centre)) continue;
      if (shape.Clip && !Contains(*shape.Clip, centre)) continue;
      const float a = std::clamp(shape.Color.a, 0.0f, 1.0f);
      // Each shape covers the result so far by its alpha. Over the backdrop's red of 0.24, black
      // at 0.5 gives 0.12, and white at 0.5 on top of that gives 0.56.
      drawn.Background = glm::mix(drawn.Background, glm::vec3(shape.Color), a);
    }
    // See-through text is written as the colour it ends up as. At alpha 0 it equals the
    // background, and the contrast comes out as 1.
    drawn.Color = glm::mix(drawn.Background, glm::vec3(text.Color),
                           std::clamp(text.Color.a, 0.0f, 1.0f));
    drawn.FontSize = text.FontSize;
    drawn.Bold = text.Bold;
    drawn.TextBounds = text.Rect;
    labels.emplace(text.Source, drawn);
  }
  return labels;
}

// Walks the tree depth first, adding an element before its children. It is filled by position in
// DescribeLayout, so the order of the fields matters, and what its references point to must
// outlive the walk.
struct LayoutWalker {
  const Canvas& canvas;
  GuiTransform fit;
  float referenceHeight;
  const IconLibrary& icons;
  const IconArtCheck& canDraw;
  const std::unordered_map<const SceneObject*, DrawnLabel>& labels;
  nlohmann::ordered_json& out;
  // The element under the GUI's root that the visited one belongs to.
  std::string layer;

  // One decimal place: 12.34 becomes 12.3.
  static float Round(float v) { return std::round(v * 10.0f) / 10.0f; }

  void Visit(const SceneObject& object) {
    // Returning here also leaves out everything below the object, as does the icon check that
    // follows.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (IsReplacedByIcon(object, &canDraw)) return;
    // An element without a name gets no entry, but its children are still visited.
    if (!object.Name().empty()) {
      const GuiRect rect = canvas.ScreenRectOf(object);
      // The canvas counts up from the bottom; a window counts down from the top.
      const glm::vec2 topLeft = fit.Apply(glm::vec2(rect.Min.x, referenceHeight - rect.Max.y));
      nlohmann::ordered_json entry;
      entry["name"] = object.Name();
      entry["x"] = Round(topLeft.x);
      entry["y"] = Round(topLeft.y);
      // Sizes take only the scale of the fit; the corner goes through Apply as a position.
      entry["w"] = Round(rect.Width() * fit.Scale);
      entry["h"] = Round(rect.Height() * fit.Scale);
      entry["layer"] = layer;
      if (const auto* button = object.GetBehaviour<Selectable>()) {
        entry["button"] = true;
        entry["interactable"] = button->IsInteractable();
        // What a finger can hit: the rectangle and the control's margin around it.
        const glm::vec2 margin = glm::max(button->HitMargin, glm::vec2(0.0f)) * 2.0f *
                                 canvas.FrameOf(object).AxisScale() * canvas.ScaleFactor() *
                                 fit.Scale;
        // The margin counts on both sides, and a negative one counts as zero. With a fit of 0.5
        // and the other scales at 1, a width of 100 and a margin of 8 give 50 + 8 = 58.
        entry["tapSize"] = {Round(rect.Width() * fit.Scale + margin.x),
                            Round(rect.Height() * fit.Scale + margin.y)};
      }
      if (const auto* label = object.GetBehaviour<Label>(); label != nullptr && label->Visible) {
        entry["text"] = label->Value;
        // A visible label with no text command in the draw list keeps its "text" but gets none of
        // the drawn fields.
        if (auto drawn = labels.find(&object); drawn != labels.end()) {
          entry["color"] = Hex(drawn->second.Color);
          entry["background"] = Hex(drawn->second.Background);
          entry["fontSize"] = Round(drawn->second.FontSize * fit.Scale);
          entry["bold"] = drawn->second.Bold;
          // Worked out from the unrounded colours, then rounded itself, so a ratio of 4.46 is
          // written as 4.5.
          entry["contrast"] =
              Round(ContrastRatio(drawn->second.Color, drawn->second.Background));
          const GuiRect& t = drawn->second.TextBounds;
          const glm::vec2 textTopLeft = fit.Apply(glm::vec2(t.Min.x, referenceHeight - t.Max.y));
          entry["textBox"] = {Round(textTopLeft.x), Round(textTopLeft.y),
                              Round(t.Width() * fit.Scale), Round(t.Height() * fit.Scale)};
        }
      }
      if (const auto* image = object.GetBehaviour<Image>();
          image != nullptr && image->Visible && image->Shape == ImageShape::Sprite &&
          (image->ArtOnly || icons.Find(image->SpriteId) != nullptr)) {
        // An art-only image is listed only if the set can draw it. Any other sprite the library
        // finds is listed either way, and "fromSet" tells the two cases apart.
        if (!image->ArtOnly || icons.CanDraw(image->SpriteId)) {
          entry["icon"] = image->SpriteId;
          entry["fromSet"] = icons.CanDraw(image->SpriteId);
        }
      }
      if (const auto* fallback = object.GetBehaviour<IconFallback>()) {
        entry["iconFallback"] = fallback->IconId;
      }
      // JSON has no infinity or NaN, and the library would write null in their place. Such an
      // element is dropped, but its children are still walked.
      if (std::isfinite(rect.Min.x) && std::isfinite(rect.Min.y) && std::isfinite(rect.Max.x) &&
          std::isfinite(rect.Max.y)) {
        out.push_back(std::move(entry));
      }
    }
    // The root's children name the layers: the main screen, each window, each message.
    const bool root = object.Parent() == nullptr;
    for (const auto& child : object.Children()) {
      // Set only at the root; deeper calls leave it alone, so a whole subtree shares the name of
      // its topmost ancestor below the root.
      if (root) layer = child->Name();
      Visit(*child);
    }
  }
};

}  // namespace

float RelativeLuminance(glm::vec3 color) {
  auto linear = [](float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    // The sRGB curve is a straight line near black and a power curve above it; luminance has to be
    // summed from linear light.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(color.r) + 0.7152f * linear(color.g) + 0.0722f * linear(color.b);
}

float ContrastRatio(glm::vec3 a, glm::vec3 b) {
  const float la = RelativeLuminance(a);
  const float lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

nlohmann::ordered_json DescribeLayout(GameSession& session, glm::vec2 windowSize) {
  const Canvas& canvas = session.GetGui().GetCanvas();
  const glm::vec2 reference = canvas.ScreenSize();
  nlohmann::ordered_json layout;
  layout["window"] = {windowSize.x, windowSize.y};
  layout["mode"] = std::string(ToString(session.GetGame().GameContext.ActiveMode()));
  // Made an array explicitly so that no open windows gives [] and not null.
  nlohmann::ordered_json windows = nlohmann::ordered_json::array();
  for (const std::string& window : session.GetGui().OpenWindowNames())
    windows.push_back(window);
  layout["windows"] = std::move(windows);
  const IconLibrary& icons = session.Icons();
  layout["iconSet"] = icons.SetLoaded();
  // The draw list and the walker share this one check, so both agree on which elements an icon
  // replaces.
  const IconArtCheck canDraw = [&icons](std::string_view id) { return icons.CanDraw(id); };
  const auto labels = LabelsAsDrawn(BuildDrawList(canvas, DefaultTextMeasurer(), &canDraw));
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  // The fit maps canvas units to window pixels. The walker writes straight into `objects`, which
  // may be moved into the layout only after the last root is visited.
  LayoutWalker walker{canvas, FitGui(reference, windowSize), reference.y, icons, canDraw, labels,
                      objects, std::string()};
  for (const auto& root : canvas.GuiScene().Roots()) {
    // The root's own entry carries its own name as layer, until its children set theirs.
    walker.layer = root->Name();
    walker.Visit(*root);
  }
  layout["objects"] = std::move(objects);
  return layout;
}

bool WriteLayout(GameSession& session, glm::vec2 windowSize, const std::filesystem::path& file,
                 std::string* error) {
  const std::string text = DescribeLayout(session, windowSize).dump(1) + "\n";
  std::string reason;
  if (WriteFileAtomic(file, text, &reason)) return true;
  // `error` may be null, and it is left untouched on success.
  if (error != nullptr) *error = "cannot write " + file.string() + ": " + reason;
  return false;
}

}  // namespace bulwark
