// How the restore price bubble looks on the GUI: a panel over the ruin with the "Hard" icon, the
// price and a restore button, fading in when it shows and out before it goes back to the pool.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class Image;
class Label;
class OpacityGroup;
class RestoreBubbleGui;
class SceneObject;
class TweenManager;

class RestoreBubbleLook : public ClonableBehaviour<RestoreBubbleLook> {
 public:
  static constexpr float FadeInSeconds = 0.3f;
  static constexpr float FadeOutSeconds = 0.2f;
  // The bubble's size in GUI units.
  static constexpr float Width = 170.0f;
  static constexpr float Height = 74.0f;

  OpacityGroup* Canvas = nullptr;
  Image* ResourceImage = nullptr;
  Label* AmountText = nullptr;

  void OnCloned(const CloneMap& map) override;

  // The template the pool copies: the bubble's logic and looks on one inactive GUI object.
  static std::shared_ptr<SceneObject> BuildTemplate();

  // Shows what the bubble's logic priced and fades it in over FadeInSeconds (in unscaled time,
  // so a slowed game does not hold it back); without tweens it shows at once.
  static void FadeIn(TweenManager* tweens, RestoreBubbleGui& bubble);
  // Fades out over FadeOutSeconds, then `done` (which gives the bubble back).
  static void FadeOut(TweenManager* tweens, RestoreBubbleGui& bubble, std::function<void()> done);
};

}  // namespace bulwark
