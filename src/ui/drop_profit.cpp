// The reward flight's icons: each bursts out, swings to its counter, shrinks and fades on arrival.
#include "ui/drop_profit.h"

#include <algorithm>
#include <cmath>

#include "economy/resource.h"
#include "platform/random/random.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui_kit.h"
#include "ui/icon_ids.h"

namespace bulwark {

// An unknown resource gets the plain text colour here and an empty glyph from ResourceGlyph, so it
// still flies.
glm::vec4 ResourceColor(std::string_view resourceId) {
  if (resourceId == ResourceIds::Soft) return GuiPalette::Soft;
  if (resourceId == ResourceIds::Hard) return GuiPalette::Hard;
  if (resourceId == ResourceIds::Bolts) return GuiPalette::Bolts;
  if (resourceId == ResourceIds::TalentPoint) return glm::vec4(0.76f, 0.52f, 1.0f, 1.0f);
  if (resourceId == ResourceIds::Experience) return glm::vec4(0.55f, 0.90f, 0.45f, 1.0f);
  if (resourceId == ResourceIds::Hp) return glm::vec4(0.90f, 0.30f, 0.32f, 1.0f);
  return GuiPalette::Text;
}

std::string ResourceGlyph(std::string_view resourceId) {
  if (resourceId == ResourceIds::Soft) return "$";
  if (resourceId == ResourceIds::Hard) return "\u25C6";
  if (resourceId == ResourceIds::Bolts) return "\u2699";
  if (resourceId == ResourceIds::TalentPoint) return "\u2605";
  if (resourceId == ResourceIds::Experience) return "\u2726";
  if (resourceId == ResourceIds::Hp) return "\u2665";
  return "";
}

// The centre of the element in canvas units, with z at 0. Without an element the flight uses the
// canvas origin.
glm::vec3 GuiPosition(const Canvas& canvas, const SceneObject* element) {
  if (element == nullptr) return glm::vec3(0.0f);
  return glm::vec3(canvas.CanvasRectOf(*element).Center(), 0.0f);
}

// Soft sends the full number of icons whatever the amount, even for 0. Other resources send one
// icon per unit up to the limit, and a negative amount sends none.
int32_t DropProfit::IconCount(std::string_view resourceId, int32_t number) {
  if (resourceId == ResourceIds::Soft) return MaxIcons;
  return std::clamp(number, 0, MaxIcons);
}

// Without a random source the midpoint is used, so Range(0.05, 0.12) gives 0.085 and the flight is
// repeatable.
float DropProfit::Range(float min, float max) {
  return Looks != nullptr ? Looks->Range(min, max) : (min + max) * 0.5f;
}

glm::vec3 DropProfit::GetDestination(const std::string& resourceId) const {
  return Destination ? Destination(resourceId) : glm::vec3(0.0f);
}

// Icons are the children of this object and are destroyed on arrival, so the child count is the
// number in flight. Another child put here would be counted too.
size_t DropProfit::FlyingIcons() const {
  SceneObject* object = Object();
  return object != nullptr ? object->ChildCount() : 0;
}

void DropProfit::FlyResource(const ItemCollectedEvent& event) {
  const int32_t count = IconCount(event.ResourceId, event.Number);
  if (count <= 0 || Object() == nullptr) return;
  // Copied, because the routine below goes on after the event is gone.
  const std::string id = event.ResourceId;
  const glm::vec2 start(event.SpawnPosition);
  // Without a scheduler nothing can be spread over time, so all icons start at once.
  if (Scheduler == nullptr) {
    for (int32_t i = 0; i < count; ++i)
      SpawnIcon(id, start);
    return;
  }
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  // The count lives outside the routine's function, so it carries over from one run to the next.
  auto spawned = std::make_shared<int32_t>(0);
  // Unscaled: a game slowed by the tutorial must not leave the icons hanging in the air.
  Scheduler->StartRoutine(
      [this, self, id, start, count, spawned]() -> Wait {
        // Checked before anything else, as the next line already uses this object.
        if (!self.lock()) return Wait::Finish();
        SpawnIcon(id, start);
        // The count is tested before waiting: three icons mean two pauses and no idle one after
        // the last.
        if (++*spawned >= count) return Wait::Finish();
        return Wait::Seconds(Range(0.05f, 0.12f));
      },
      TimeBase::Unscaled);
}

void DropProfit::SpawnIcon(const std::string& resourceId, glm::vec2 start) {
  SceneObject* parent = Object();
  if (parent == nullptr) return;
  // Read once at the start of the flight; a counter that moves later is not followed.
  const glm::vec2 destination(GetDestination(resourceId));
  RectLayout layout;
  // Both anchors are at the canvas origin, so the start and destination can be used directly as
  // positions.
  layout.AnchorMin = glm::vec2(0.0f);
  layout.AnchorMax = glm::vec2(0.0f);
  layout.Pivot = glm::vec2(0.5f);
  layout.AnchoredPosition = start;
  layout.Size = glm::vec2(IconSize);
  std::shared_ptr<SceneObject> icon = Element(*parent, resourceId + "FlyingIcon", layout);
  OpacityGroup& fade = icon->AddBehaviour<OpacityGroup>();
  // The icons fly over the screen's buttons and must not take their taps.
  fade.BlocksRaycasts = false;
  Image& ring = Fill(*icon, glm::vec4(0.05f, 0.06f, 0.10f, 0.9f), false, 0.0f);
  ring.Shape = ImageShape::Circle;
  MakeGlyphIcon(*icon, "Face", IconIds::ResourceIcon(resourceId),
                Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(IconSize - 8.0f)),
                ResourceColor(resourceId), ResourceGlyph(resourceId), 20.0f);

  // Without tweens the icon would never reach its end and be removed, so it goes at once.
  if (Tweens == nullptr) {
    icon->Destroy();
    return;
  }
  TweenManager& tweens = *Tweens;
  std::weak_ptr<SceneObject> weak = icon;
  // Each access locks the icon again, since it may be destroyed while the tween still runs.
  auto scaleTo = [&tweens, weak](float to, float seconds, float delay) {
    tweens
        .To(
            [weak] {
              auto o = weak.lock();
              return o ? o->Local.Scale : glm::vec3(1.0f);
            },
            [weak](glm::vec3 v) {
              if (auto o = weak.lock()) o->Local.Scale = v;
            },
            glm::vec3(to), seconds)
        .SetDelay(delay)
        .SetEase(Ease::InExpo)
        .SetUpdate(TimeBase::Unscaled)
        .SetTarget(weak.lock().get());
  };
  // The move is relative, so the two started below add up on the same position instead of
  // overwriting each other.
  auto moveBy = [&tweens, weak](glm::vec2 by, float seconds, Ease ease) {
    return tweens
        .To(
            [weak] {
              auto o = weak.lock();
              return o && o->Layout ? o->Layout->AnchoredPosition : glm::vec2(0.0f);
            },
            [weak](glm::vec2 v) {
              if (auto o = weak.lock(); o && o->Layout) o->Layout->AnchoredPosition = v;
            },
            by, seconds)
        .SetRelative()
        .SetEase(ease)
        .SetUpdate(TimeBase::Unscaled)
        .SetTarget(weak.lock().get());
  };

  // Growth starts at 0.1 seconds and is over by 0.6 at the latest, so it never meets the shrinking
  // that starts at 0.7.
  scaleTo(1.5f, Range(0.1f, 0.5f), 0.1f);
  OpacityGroup* group = &fade;
  tweens
      .To([weak, group] { return weak.lock() ? group->Alpha : 0.0f; },
          [weak, group](float a) {
            // The group belongs to the icon, so its bare pointer may be used only while the icon
            // can be locked.
            if (weak.lock()) group->Alpha = a;
          },
          0.0f, 0.2f)
      .SetDelay(0.8f)
      .SetEase(Ease::InExpo)
      .SetUpdate(TimeBase::Unscaled)
      .SetTarget(icon.get());
  scaleTo(0.4f, 0.2f, 0.7f);

  // The burst goes out sideways and up or down, then the swing ends exactly on the counter.
  const glm::vec2 toTarget = destination - start;
  const float length = glm::length(toTarget);
  // An icon that starts on its counter has no direction; zero is used instead of dividing by zero.
  const glm::vec2 d = length > 0.0f ? toTarget / length : glm::vec2(0.0f);
  const float rx = Range(0.5f, 0.6f) * ScreenSize.x;
  const float ry = Range(0.26f, 0.417f) * ScreenSize.y;
  // A counter straight to the left gives no burst, one straight above gives over half a screen
  // width sideways, and one to the right at least a full width, which is why the limit below is
  // needed.
  glm::vec2 burst((d.x + 1.0f) * rx, d.y * ry);
  // Kept on the screen: a burst towards a counter on the right would leave it entirely.
  burst =
      glm::clamp(start + burst, glm::vec2(IconSize * 0.5f), ScreenSize - IconSize * 0.5f) - start;
  moveBy(burst, Range(0.4f, 0.6f), Ease::OutSine);
  // The swing covers what the limited burst leaves over: from 100 to 900 with a burst of 300 it
  // adds 500. Both moves start together, and this longer one removes the icon when it ends.
  moveBy(destination - start - burst, 0.9f, Ease::InOutSine).OnComplete([weak] {
    if (auto o = weak.lock()) o->Destroy();
  });
}

}  // namespace bulwark
