// The HUD's resource counters: an amount with a pulsing icon, the same with a capacity bar, and
// the player's level bar fed by experience.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "economy/resource.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"
#include "platform/tween/tween.h"

namespace bulwark {

class GameButton;
class Image;
class Label;
class TweenManager;

// The part every counter shares: a listener entity of its own in the game's world, through
// which the resource system announces each change of one resource.
class ResourceCounter : public SceneBehaviour, public IResourceChanged {
 public:
  std::string ResourceId;
  // Null: the counter jumps to new values without animating.
  TweenManager* Tweens = nullptr;

  ~ResourceCounter() override;
  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Listens to `world` and shows the resource's current value at once. Starting again on the
  // same world only refreshes; on another world it moves the listener there.
  void Start(World& world);
  // Ends the listener entity (if its world still exists); the counter keeps what it shows.
  void Stop();
  bool IsListening() const;

 protected:
  World* GameWorld() const { return _world; }

 private:
  World* _world = nullptr;
  Entity _listener;
};

// Scales `icon` up and back down once, replacing a pulse still running in `pulse`.
class IconPulse {
 public:
  static constexpr float DefaultScale = 1.2f;
  static constexpr float HalfSeconds = 0.2f;

  ~IconPulse() { Stop(); }
  void Play(TweenManager* tweens, Image* icon, float scale);
  void Stop();
  bool IsPlaying() const { return _sequence.IsActive(); }

 private:
  Sequence _sequence;
};

// The share of the capacity that the amount fills, in 0..1; an unlimited or empty capacity
// (zero or below) fills nothing.
float CapacityFill(const Resource& resource);

// The amount of one resource in decimal, its icon pulsing on every change, and an optional "+"
// that opens the shop.
class ResourceGuiView : public ResourceCounter {
 public:
  Image* Icon = nullptr;
  Label* Amount = nullptr;
  float Scale = IconPulse::DefaultScale;

  // Makes `button` open the shop through `openShop` (replacing its click listeners).
  void SetAddButton(GameButton* button, std::function<void()> openShop);
  GameButton* AddButton() const { return _addButton; }

  void OnResourceChanged(Resource resource) override;
  bool IsPulsing() const { return _pulse.IsPlaying(); }

 private:
  GameButton* _addButton = nullptr;
  std::function<void()> _openShop;
  IconPulse _pulse;
};

// A resource that has a capacity: the amount, a bar filled to amount / capacity and the pulse.
class ResourceGuiProgressView : public ResourceCounter {
 public:
  static constexpr float FillSeconds = 0.2f;

  Image* Icon = nullptr;
  Image* ProgressBar = nullptr;
  Label* Amount = nullptr;
  float Scale = IconPulse::DefaultScale;

  void OnResourceChanged(Resource resource) override;
  bool IsPulsing() const { return _pulse.IsPlaying(); }

 private:
  IconPulse _pulse;
};

// The player's level as a number with the experience towards the next one as a bar.
class LevelGuiProgressView : public ResourceCounter {
 public:
  // The level's badge for a one-digit level; a longer level widens it.
  static constexpr float BadgeMinWidth = 24.0f;
  LevelGuiProgressView() { ResourceId = ResourceIds::Experience; }

  Image* ProgressBar = nullptr;
  Label* Amount = nullptr;

  void OnResourceChanged(Resource resource) override;
};

// Stops the bar's fill tween and tweens it to `fill` (out-expo), or sets it without tweens.
void TweenProgress(TweenManager* tweens, Image* bar, float fill);

}  // namespace bulwark
