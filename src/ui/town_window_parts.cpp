// The shared pieces of the town's building windows.
#include "ui/town_window_parts.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/gui_kit.h"

namespace bulwark {

SceneObject& MakeCard(SceneObject& frame, const std::string& name, glm::vec2 position,
                      glm::vec2 size) {
  std::shared_ptr<SceneObject> card =
      Element(frame, name, Anchored(glm::vec2(0.5f, 1.0f), position, size));
  Fill(*card, GuiPalette::Card, false, 18.0f);
  return *card;
}

Label& MakePriceRow(SceneObject& parent, const std::string& name, glm::vec4 resourceColor,
                    glm::vec2 position, float width, float fontSize, bool squareMark) {
  std::shared_ptr<SceneObject> row =
      Element(parent, name, Anchored(glm::vec2(0.5f), position, glm::vec2(width, fontSize + 12)));
  const float mark = fontSize + 4.0f;
  std::shared_ptr<SceneObject> coin =
      Element(*row, name + "Icon",
              Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(mark * 0.5f, 0.0f), glm::vec2(mark, mark)));
  Image& icon = Fill(*coin, resourceColor, false, squareMark ? mark * 0.25f : 0.0f);
  if (!squareMark) icon.Shape = ImageShape::Circle;
  // The amount takes the rest of the row, starting after the coin.
  const float gap = mark + 10.0f;
  RectLayout amount = Stretched();
  amount.Size = glm::vec2(-gap, 0.0f);
  amount.AnchoredPosition = glm::vec2(gap * 0.5f, 0.0f);
  Label& label = MakeLabel(*row, name + "Amount", "", fontSize, amount, true);
  label.Alignment = TextAlignment::MiddleLeft;
  return label;
}

Label* FrameTitle(SceneObject& frame) {
  SceneObject* window = frame.Parent();
  if (window == nullptr) return nullptr;
  SceneObject* title = frame.FindChild(window->Name() + "Title");
  return title != nullptr ? title->GetBehaviour<Label>() : nullptr;
}

void RefreshAfterPurchase(Scheduler& scheduler, DisposableGroup& pending, float lateSeconds,
                          const std::function<void()>& refresh) {
  pending.Clear();
  // A callback of the next step runs before that step's systems, so the one that sees the
  // request carried out is the step after.
  DisposableGroup* group = &pending;
  Scheduler* reactive = &scheduler;
  pending.Add(scheduler.NextFixedStep(
      [group, reactive, refresh] { group->Add(reactive->NextFixedStep(refresh)); }));
  pending.Add(scheduler.After(lateSeconds, refresh));
}

std::string FormatNumber(float value) {
  if (!std::isfinite(value)) return fmt::format("{}", value);
  // "{}" is the shortest round trip, which prints whole floats as "8" already; a negative zero
  // reads as plain zero.
  if (value == 0.0f) return "0";
  return fmt::format("{}", value);
}

}  // namespace bulwark
