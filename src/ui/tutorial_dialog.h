// The tutorial's speech panel: a speaker's portrait, one phrase at a time and a button to go on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_behaviour.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class Button;
class GuiKit;
class Image;
class Label;
class MainScreen;
class OpacityGroup;
class SceneObject;
class TweenManager;

// Shows a list of phrases one after another and calls back when the last has been dismissed. Its
// tweens run in unscaled time: the tutorial slows the game to a crawl while it talks.
class CharacterDialog : public SceneBehaviour {
 public:
  // The object name of the button that moves on; scripts and tests press it by this name.
  static constexpr const char* NextButtonName = "DialogNextButton";
  static constexpr float FadeInSeconds = 0.5f;
  static constexpr float FadeOutSeconds = 0.3f;

  // Null: no animation, values are set at once.
  TweenManager* Tweens = nullptr;
  OpacityGroup* Canvas = nullptr;
  // Its SpriteId names the speaker shown; the look under it that carries that name is shown.
  Image* CharacterImage = nullptr;
  Label* Text = nullptr;
  Button* NextButton = nullptr;
  // Hidden while the dialog talks; may be null.
  MainScreen* Screen = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Starts with the first phrase; `onComplete` runs once, when the last phrase is dismissed (at
  // once for an empty list, with nothing shown).
  void Show(std::vector<DialogCharacterDescription> phrases, std::function<void()> onComplete);
  // The button: the next phrase, or closing after the last.
  void OnClick();

  bool IsShown() const { return _shown; }
  size_t PhrasesLeft() const { return _phrases.size(); }
  bool FromLeft() const { return _fromLeft; }
  // True when the phrase on show kept the previous phrase's portrait (no squash then).
  bool KeepsPortrait() const { return _changeImage; }

 private:
  void StartPhrase(DialogCharacterDescription phrase);
  void SetPortrait(const std::string& sprite);
  void OnShow();
  void IdleAnim();
  void Complete();
  void Close();
  SceneObject* Portrait() const;

  bool _shown = false;
  bool _fromLeft = true;
  bool _changeImage = false;
  std::vector<DialogCharacterDescription> _phrases;
  std::function<void()> _onComplete = [] {};
};

// Builds the hidden dialog under `root`: a card near the bottom of the screen with the portrait
// on its left, the phrase beside it and the "DialogNextButton". The button does not ask the
// tutorial: the tutorial is what is talking.
CharacterDialog& BuildCharacterDialog(const GuiKit& kit, SceneObject& root);

}  // namespace bulwark
