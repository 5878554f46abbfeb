// Walks the shown GUI and writes each named element's window rectangle.
#include "app/layout_dump.h"

#include <cmath>

#include "app/game_session.h"
#include "platform/sdl/gui_renderer.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace bulwark {
namespace {

// DescribeLayout works out one fit from the canvas's reference size to the asked window size, and
// the walker uses it for each rectangle. The walker holds references to the canvas and to the
// caller's array, so both must outlive the walk. WriteLayout turns the finished JSON into text and
// replaces the file through WriteFileAtomic.
struct LayoutWalker {
  const Canvas& canvas;
  GuiTransform fit;
  float referenceHeight;
  nlohmann::ordered_json& out;

  static float Round(float v) { return std::round(v * 10.0f) / 10.0f; }

  void Visit(const SceneObject& object) {
    // Returning here skips the children too, so an inactive parent hides its whole subtree.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (!object.Name().empty()) {
      // With a reference height of 960, a rectangle whose Max.y is 900 starts 60 below the top,
      // before the fit is applied.
      const GuiRect rect = canvas.ScreenRectOf(object);
      // The canvas counts up from the bottom; a window counts down from the top.
      const glm::vec2 topLeft = fit.Apply(glm::vec2(rect.Min.x, referenceHeight - rect.Max.y));
      nlohmann::ordered_json entry;
      entry["name"] = object.Name();
      entry["x"] = Round(topLeft.x);
      entry["y"] = Round(topLeft.y);
      entry["w"] = Round(rect.Width() * fit.Scale);
      entry["h"] = Round(rect.Height() * fit.Scale);
      if (const auto* button = object.GetBehaviour<Selectable>()) {
        entry["button"] = true;
        entry["interactable"] = button->IsInteractable();
      }
      // An element with a hidden label is still listed, but without its text.
      if (const auto* label = object.GetBehaviour<Label>(); label != nullptr && label->Visible) {
        entry["text"] = label->Value;
      }
      // JSON has no NaN or infinity, so such an entry is dropped; its children are still visited.
      if (std::isfinite(rect.Min.x) && std::isfinite(rect.Min.y) && std::isfinite(rect.Max.x) &&
          std::isfinite(rect.Max.y)) {
        out.push_back(std::move(entry));
      }
    }
    // Adding the parent before its children keeps the back-to-front order.
    for (const auto& child : object.Children())
      Visit(*child);
  }
};

}  // namespace

nlohmann::ordered_json DescribeLayout(GameSession& session, glm::vec2 windowSize) {
  const Canvas& canvas = session.GetGui().GetCanvas();
  const glm::vec2 reference = canvas.ScreenSize();
  nlohmann::ordered_json layout;
  layout["window"] = {windowSize.x, windowSize.y};
  layout["mode"] = std::string(ToString(session.GetGame().GameContext.ActiveMode()));
  nlohmann::ordered_json windows = nlohmann::ordered_json::array();
  for (const std::string& window : session.GetGui().OpenWindowNames())
    windows.push_back(window);
  layout["windows"] = std::move(windows);
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  LayoutWalker walker{canvas, FitGui(reference, windowSize), reference.y, objects};
  for (const auto& root : canvas.GuiScene().Roots())
    walker.Visit(*root);
  // Moved only after the walk, because the walker appends to this array by reference.
  layout["objects"] = std::move(objects);
  return layout;
}

bool WriteLayout(GameSession& session, glm::vec2 windowSize, const std::filesystem::path& file,
                 std::string* error) {
  const std::string text = DescribeLayout(session, windowSize).dump(1) + "\n";
  std::string reason;
  if (WriteFileAtomic(file, text, &reason)) return true;
  if (error != nullptr) *error = "cannot write " + file.string() + ": " + reason;
  return false;
}

}  // namespace bulwark
