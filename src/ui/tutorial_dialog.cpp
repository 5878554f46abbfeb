// The character dialog: phrases, mirroring for the speaker's side, and the portrait's squash and
// breathing, all on the unscaled clock.
#include "ui/tutorial_dialog.h"

#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/main_screen.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

// The portrait's resting X scale: the artwork faces the other way.
constexpr float kRestingScaleX = -1.0f;
// Portrait looks are children named with this prefix and the sprite they stand for.
constexpr const char* kLookPrefix = "Look_";
constexpr const char* kUnknownLook = "Look_Unknown";

// One axis of an object's local scale, keyed by the object.
Tween ScaleAxis(TweenManager& tweens, SceneObject& object, int axis, float to, float seconds) {
  // The tween can outlive the object, so both closures hold it weakly; once it is gone the getter
  // reads 0 and the setter does nothing. Having the object as target lets KillAll(portrait) stop
  // both axes together.
  std::weak_ptr<SceneObject> weak = object.weak_from_this();
  return tweens
      .To(
          [weak, axis] {
            auto o = weak.lock();
            return o != nullptr ? o->Local.Scale[axis] : 0.0f;
          },
          [weak, axis](float value) {
            if (auto o = weak.lock()) o->Local.Scale[axis] = value;
          },
          to, seconds)
      .SetTarget(&object);
}

// `position` is measured from the parent's centre and `rotation` is in degrees, turning about the
// axis that faces the screen. Only a rounded rectangle gets a corner radius.
Image& ShapePart(SceneObject& parent, const std::string& name, ImageShape shape, glm::vec2 position,
                 glm::vec2 size, glm::vec4 color, float rotation = 0.0f) {
  std::shared_ptr<SceneObject> object =
      Element(parent, name, Anchored(glm::vec2(0.5f), position, size));
  object->Local.Rotation = glm::angleAxis(glm::radians(rotation), glm::vec3(0, 0, 1));
  Image& image = Fill(*object, color, false, shape == ImageShape::RoundedRect ? 10.0f : 0.0f);
  image.Shape = shape;
  return image;
}

// The commander: a friendly face under a helmet, drawn from plain shapes.
void BuildGuideLook(SceneObject& look) {
  const glm::vec4 skin{0.96f, 0.78f, 0.62f, 1.0f};
  const glm::vec4 helmet{0.36f, 0.46f, 0.28f, 1.0f};
  const glm::vec4 dark{0.12f, 0.10f, 0.10f, 1.0f};
  ShapePart(look, "Shoulders", ImageShape::RoundedRect, {0, -58}, {120, 44}, helmet);
  ShapePart(look, "Head", ImageShape::Circle, {0, 4}, {104, 112}, skin);
  ShapePart(look, "Helmet", ImageShape::RoundedRect, {0, 48}, {120, 46}, helmet);
  // Set off centre, the brim spans x from -74 to 58. The portrait's resting X scale of -1 flips
  // that to -58 to 74, so it juts towards the text beside it.
  ShapePart(look, "Brim", ImageShape::RoundedRect, {-8, 28}, {132, 12},
            glm::vec4(0.27f, 0.35f, 0.2f, 1));
  ShapePart(look, "LeftEye", ImageShape::Circle, {-20, 4}, {14, 16}, dark);
  ShapePart(look, "RightEye", ImageShape::Circle, {20, 4}, {14, 16}, dark);
  ShapePart(look, "Smile", ImageShape::RoundedRect, {0, -28}, {38, 8},
            glm::vec4(0.7f, 0.3f, 0.25f, 1));
}

// The zombie: green, one eye bigger than the other, a torn grin.
void BuildZombieLook(SceneObject& look) {
  const glm::vec4 skin{0.52f, 0.72f, 0.42f, 1.0f};
  const glm::vec4 rags{0.42f, 0.32f, 0.40f, 1.0f};
  const glm::vec4 eye{0.95f, 0.90f, 0.35f, 1.0f};
  const glm::vec4 dark{0.16f, 0.12f, 0.12f, 1.0f};
  ShapePart(look, "Shoulders", ImageShape::RoundedRect, {0, -58}, {120, 44}, rags);
  ShapePart(look, "Head", ImageShape::Circle, {0, 6}, {110, 118}, skin);
  ShapePart(look, "Scar", ImageShape::Rect, {26, 40}, {8, 34}, glm::vec4(0.35f, 0.5f, 0.3f, 1),
            30.0f);
  ShapePart(look, "LeftEye", ImageShape::Circle, {-22, 10}, {26, 26}, eye);
  ShapePart(look, "RightEye", ImageShape::Circle, {22, 8}, {16, 16}, eye);
  ShapePart(look, "LeftPupil", ImageShape::Circle, {-20, 8}, {8, 8}, dark);
  ShapePart(look, "RightPupil", ImageShape::Circle, {23, 7}, {6, 6}, dark);
  ShapePart(look, "Grin", ImageShape::RoundedRect, {0, -30}, {54, 16}, dark, -6.0f);
  ShapePart(look, "Tooth", ImageShape::Rect, {-8, -26}, {8, 8}, glm::vec4(0.95f, 0.95f, 0.85f, 1));
}

}  // namespace

SceneObject* CharacterDialog::Portrait() const {
  return CharacterImage != nullptr ? CharacterImage->Object() : nullptr;
}

// Each call with phrases starts over: it replaces the waiting phrases and the callback of a dialog
// still open, which then never runs. An empty list returns before that and leaves an open dialog
// as it was. With three phrases, the first shows at once and two wait; two presses show those and
// the third closes.
void CharacterDialog::Show(std::vector<DialogCharacterDescription> phrases,
                           std::function<void()> onComplete) {
  if (phrases.empty()) {
    if (onComplete) onComplete();
    return;
  }
  if (Screen != nullptr) Screen->Hide();
  _onComplete = onComplete ? std::move(onComplete) : [] {};
  _phrases = std::move(phrases);
  _shown = true;
  StartPhrase(_phrases.front());
  if (NextButton != nullptr) {
    // The button is kept between dialogs; without clearing it, a second Show would leave two
    // listeners and one press would skip a phrase.
    NextButton->OnClick.RemoveAllListeners();
    std::weak_ptr<SceneBehaviour> self = weak_from_this();
    NextButton->OnClick.AddListener([this, self] {
      if (self.lock() != nullptr) OnClick();
    });
  }
  SceneObject* object = Object();
  if (object == nullptr) return;
  object->SetActive(true);
  if (Canvas == nullptr) return;
  if (Tweens == nullptr) {
    Canvas->Alpha = 1.0f;
    return;
  }
  // A closing fade still running would hide the panel it is now showing.
  Tweens->KillAll(Canvas);
  Canvas->Alpha = 0.0f;
  TweenAlpha(*Tweens, *Canvas, 1.0f, FadeInSeconds)
      .SetEase(Ease::OutSine)
      .SetUpdate(TimeBase::Unscaled);
}

void CharacterDialog::OnClick() {
  // The button is still there while the panel fades out; a press then must not close the dialog a
  // second time.
  if (!_shown) return;
  if (_phrases.empty()) {
    Close();
  } else {
    StartPhrase(_phrases.front());
  }
}

// By value on purpose: the phrase often comes from `_phrases`, whose front is erased first.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void CharacterDialog::StartPhrase(DialogCharacterDescription phrase) {
  // From here the list holds only phrases still to come, which is why OnClick takes an empty list
  // as the end.
  if (!_phrases.empty()) _phrases.erase(_phrases.begin());
  if (Text != nullptr) Text->Value = Strings::GetDefault(phrase.Text);
  // Compared before SetPortrait overwrites the id. Despite its name the flag is true when the
  // speaker stays the same, and as the id survives closing, that also holds for a new dialog that
  // opens with the last speaker.
  _changeImage = CharacterImage != nullptr && CharacterImage->SpriteId == phrase.Image;
  SetPortrait(phrase.Image);
  _fromLeft = phrase.LeftSide;
  // The whole card turns round for a speaker on the right; the text turns back to stay readable.
  const glm::vec3 side(_fromLeft ? 1.0f : -1.0f, 1.0f, 1.0f);
  if (SceneObject* object = Object()) object->Local.Scale = side;
  if (Text != nullptr && Text->Object() != nullptr) Text->Object()->Local.Scale = side;
  OnShow();
}

// Looks are matched by name: "sprite_zombie" shows the child "Look_sprite_zombie". Two passes are
// needed, because whether to fall back to the unknown look is settled only after the children have
// been searched.
void CharacterDialog::SetPortrait(const std::string& sprite) {
  if (CharacterImage == nullptr) return;
  CharacterImage->SpriteId = sprite;
  SceneObject* portrait = Portrait();
  if (portrait == nullptr) return;
  const std::string wanted = kLookPrefix + sprite;
  bool known = false;
  for (const auto& child : portrait->Children()) {
    if (child->Name() == wanted) known = true;
  }
  for (const auto& child : portrait->Children()) {
    const std::string& name = child->Name();
    // Children without the prefix, such as the ring, are shared by the looks and stay as they are.
    if (name.rfind(kLookPrefix, 0) != 0) continue;
    child->SetActive(known ? name == wanted : name == kUnknownLook);
  }
}

// A new speaker stretches for 0.2 s, slightly taller and narrower, springs back over 0.8 s and
// then breathes; the same speaker goes straight to breathing.
void CharacterDialog::OnShow() {
  SceneObject* portrait = Portrait();
  if (_changeImage || portrait == nullptr || Tweens == nullptr) {
    IdleAnim();
    return;
  }
  Tweens->KillAll(portrait);
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  Tweens->NewSequence()
      .Append(ScaleAxis(*Tweens, *portrait, 1, 1.011f, 0.2f).SetEase(Ease::OutExpo))
      .Join(ScaleAxis(*Tweens, *portrait, 0, -0.985f, 0.2f).SetEase(Ease::OutExpo))
      .Append(ScaleAxis(*Tweens, *portrait, 1, 1.0f, 0.8f).SetEase(Ease::OutElastic, 9.5f, 1.6f))
      .Join(ScaleAxis(*Tweens, *portrait, 0, kRestingScaleX, 0.8f)
                .SetEase(Ease::OutElastic, 9.5f, 1.6f))
      .AppendCallback([this, self] {
        // IdleAnim kills whatever targets the portrait, this sequence included, so the callback
        // has to stay its last step.
        if (self.lock() != nullptr) IdleAnim();
      })
      .SetTarget(portrait)
      .SetUpdate(TimeBase::Unscaled);
}

void CharacterDialog::IdleAnim() {
  SceneObject* portrait = Portrait();
  if (portrait == nullptr) return;
  if (Tweens != nullptr) Tweens->KillAll(portrait);
  // Back to rest before the loops start: they swing between the scale found here and their target,
  // Y from 1 to 0.991 and X from -1 to -1.012, 1.6 s each way. Starting in the middle of a squash
  // would shift that range.
  portrait->Local.Scale = glm::vec3(kRestingScaleX, 1.0f, 1.0f);
  if (Tweens == nullptr) return;
  ScaleAxis(*Tweens, *portrait, 1, 0.991f, 1.6f)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUpdate(TimeBase::Unscaled);
  ScaleAxis(*Tweens, *portrait, 0, -1.012f, 1.6f)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUpdate(TimeBase::Unscaled);
}

// Stops the portrait where it is without restoring its scale, and does not run the caller's
// callback; that is left to Close.
void CharacterDialog::Complete() {
  SceneObject* portrait = Portrait();
  if (Tweens != nullptr && portrait != nullptr) Tweens->KillAll(portrait);
}

void CharacterDialog::Close() {
  _shown = false;
  if (Screen != nullptr) Screen->Show();
  Complete();
  SceneObject* object = Object();
  if (object != nullptr) {
    if (Tweens == nullptr || Canvas == nullptr) {
      object->SetActive(false);
    } else {
      Tweens->KillAll(Canvas);
      std::weak_ptr<SceneObject> weak = object->weak_from_this();
      TweenAlpha(*Tweens, *Canvas, 0.0f, FadeOutSeconds)
          .SetEase(Ease::OutExpo)
          .SetUpdate(TimeBase::Unscaled)
          .OnComplete([weak] {
            if (auto panel = weak.lock()) panel->SetActive(false);
          });
    }
  }
  // The caller goes on at once; the fade is only for the eye. Taken out first: the callback may
  // show the next dialog.
  std::function<void()> onComplete = std::exchange(_onComplete, [] {});
  // Last on purpose: a Show made from here marks the dialog as shown, hides the screen and kills
  // the closing fade. Run earlier, the steps above would undo that.
  onComplete();
}

// Screen is left null here and has to be set by the caller if the main screen should give way. The
// dialog and the opacity group that fades it sit on the same card.
CharacterDialog& BuildCharacterDialog(const GuiKit& kit, SceneObject& root) {
  std::shared_ptr<SceneObject> card =
      Element(root, "CharacterDialog",
              Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 250), glm::vec2(510, 250)));
  Fill(*card, GuiPalette::Window, true, 28.0f);
  OpacityGroup& group = card->AddBehaviour<OpacityGroup>();
  CharacterDialog& dialog = card->AddBehaviour<CharacterDialog>();
  dialog.Tweens = kit.Services().Tweens;
  dialog.Canvas = &group;

  // The portrait stands on the card's left edge and rises above it.
  std::shared_ptr<SceneObject> portrait =
      Element(*card, "DialogCharacterImage",
              Anchored(glm::vec2(0.0f, 1.0f), glm::vec2(104, -36), glm::vec2(176, 176)));
  portrait->Local.Scale = glm::vec3(kRestingScaleX, 1.0f, 1.0f);
  Image& frame = Fill(*portrait, GuiPalette::Card, false, 0.0f);
  frame.Shape = ImageShape::Circle;
  dialog.CharacterImage = &frame;
  // Leaves a rim of 8 units of the 176 wide disc showing. It has to come before the looks, which
  // are drawn over it.
  ShapePart(*portrait, "Ring", ImageShape::Circle, {0, 0}, {160, 160},
            glm::vec4(0.28f, 0.34f, 0.5f, 1));
  // The name after the prefix has to equal the Image of the phrases that use this look; a new
  // speaker needs a child of its own here, or the unknown look appears.
  std::shared_ptr<SceneObject> guide =
      Element(*portrait, kLookPrefix + std::string("sprite_guide"), Stretched());
  BuildGuideLook(*guide);
  std::shared_ptr<SceneObject> zombie =
      Element(*portrait, kLookPrefix + std::string("sprite_zombie"), Stretched());
  BuildZombieLook(*zombie);
  std::shared_ptr<SceneObject> unknown = Element(*portrait, kUnknownLook, Stretched());
  ShapePart(*unknown, "Head", ImageShape::Circle, {0, 10}, {100, 100}, GuiPalette::MutedText);
  ShapePart(*unknown, "Shoulders", ImageShape::RoundedRect, {0, -58}, {120, 44},
            GuiPalette::MutedText);
  guide->SetActive(false);
  zombie->SetActive(false);
  unknown->SetActive(false);

  // The portrait ends 192 units from the card's left edge (104 + 88) and the text starts at 193
  // (255 + 88 - 150), so moving or widening either one makes them overlap.
  Label& text = MakeLabel(*card, "DialogText", "", 24.0f,
                          Anchored(glm::vec2(0.5f), glm::vec2(88, 26), glm::vec2(300, 150)));
  text.Alignment = TextAlignment::MiddleLeft;
  dialog.Text = &text;

  // Not gated: while the tutorial talks it allows only the object it is about to point at.
  GameButton& next =
      kit.Button(*card, CharacterDialog::NextButtonName, Strings::GetDefault("dialog_next"),
                 glm::vec2(1.0f, 0.0f), glm::vec2(-90, 44), glm::vec2(150, 60), GuiPalette::Action);
  next.TapGate = nullptr;
  dialog.NextButton = &next;

  card->SetActive(false);
  return dialog;
}

}  // namespace bulwark
