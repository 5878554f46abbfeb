// Setting up, moving on and putting away the battle's marks.
#include "battle/battle_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

namespace {

// Plays blast rings and death bursts from a pool of scene objects. Showing an effect draws it
// through Take from the put-away list, or builds it, and poses it at once. Advance then ages what
// is showing, poses it anew and returns the expired to the pool. The showing list stays in order
// of age, which is how the oldest is found when the limit is reached. Objects are held weakly, so
// their handles are locked and checked before use.
constexpr float kPi = 3.14159265358979f;
// Just over the ground, so a ring never sinks into it.
constexpr float kLift = 0.05f;
// How the shards of a burst fly: out and up, then falling.
constexpr float kShardSpeed = 6.0f;
// An ordinary shard of a size 1 burst starts 0.8 up and follows 0.8 + 8t - 14t², peaking after
// about 0.29 seconds. At the burst's end, 0.4 seconds, it is still 1.76 up, so it fades out in the
// air.
constexpr float kShardRise = 8.0f;
constexpr float kGravity = 28.0f;

// The alphas here are the starting ones; Pose scales them down as the blast ages.
constexpr glm::vec4 kBlastFill{1.0f, 0.55f, 0.15f, 0.30f};
constexpr glm::vec4 kBlastEdge{1.0f, 0.82f, 0.36f, 0.95f};

// Fast at first, slow at the end: a t of 0.5 already gives 0.875.
float EaseOut(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}

glm::vec4 WithAlpha(glm::vec4 color, float alpha) {
  color.a = std::clamp(alpha, 0.0f, 1.0f);
  return color;
}

// Size takes full extents, so a radius of 3 becomes 6 on x and z. The inner edge is a share of the
// outer radius, not a length.
Shape Ring(float radius, float inner, glm::vec4 color) {
  Shape ring;
  ring.Type = Shape::Kind::Ring;
  ring.Size = glm::vec3(2.0f * radius, 0.0f, 2.0f * radius);
  ring.Inner = inner;
  ring.Color = color;
  return ring;
}

// The shards of one burst leave at angles turned by a share of a turn that depends on where it
// happens, so neighbouring bursts do not look stamped from one mould.
float FirstAngle(glm::vec3 at) {
  // Only the fractional part is kept, so the angle stays within one turn. At x 10, z 0 the mix is
  // 6.18, which leaves 0.18 of a turn, about 1.13 radians. The same place gives the same angle on
  // each call, which Pose needs because it works the angle out anew each time.
  const float mixed = std::fabs(at.x * 0.618034f + at.z * 0.414214f);
  return (mixed - std::floor(mixed)) * 2.0f * kPi;
}

}  // namespace

BattleEffects::BattleEffects(SceneObject* container, const Scene* shown) : _scene(shown) {
  if (container != nullptr) _container = container->weak_from_this();
}

// Put-away effects are only inactive and still lie in the container, so both lists have to be
// destroyed here.
BattleEffects::~BattleEffects() {
  for (auto* list : {&_shown, &_spare}) {
    for (Effect& effect : *list) {
      if (auto object = effect.Object.lock(); object != nullptr && !object->IsDestroyed())
        object->Destroy();
    }
  }
  if (_ownRoot != nullptr) _ownRoot->Destroy();
}

// Looked up anew for each object built, since the container may vanish between two effects. The
// fallback root is made on first need and then kept.
SceneObject* BattleEffects::Container() {
  if (auto container = _container.lock(); container != nullptr && !container->IsDestroyed())
    return container.get();
  if (_ownRoot == nullptr) {
    _ownRoot = SceneObject::Create("BattleEffects");
    _ownRoot->SetTransient(true);
  }
  return _ownRoot.get();
}

// The reference points into the showing list and holds only until that list next changes. The
// caller must still set Seconds and Radius, then call Pose, because a reused object keeps the look
// of its last use.
BattleEffects::Effect& BattleEffects::Take(Kind kind, glm::vec3 position) {
  // Destroyed ones (the battle's end clears the container) are forgotten.
  auto gone = [](const Effect& e) {
    auto object = e.Object.lock();
    return object == nullptr || object->IsDestroyed();
  };
  // Done before the count, so destroyed effects do not push a living one out.
  std::erase_if(_shown, gone);
  std::erase_if(_spare, gone);
  if (_shown.size() >= MaxShown) {
    // Copied before the erase, which would leave a reference dangling. Once put away it can be
    // picked up again by the search just below if its kind matches.
    Effect oldest = _shown.front();
    _shown.erase(_shown.begin());
    if (auto object = oldest.Object.lock()) object->SetActive(false);
    _spare.push_back(oldest);
  }
  // Starting from a blank record resets the age to 0; only the scene object is carried over from a
  // put-away effect.
  Effect effect;
  auto spare = std::find_if(_spare.begin(), _spare.end(),
                            [kind](const Effect& e) { return e.Type == kind; });
  if (spare != _spare.end()) {
    effect.Object = spare->Object;
    _spare.erase(spare);
  } else {
    // The ring must be the first child and the shards must follow it: Pose and RingRadius find
    // them by index. Sizes and colours set here are placeholders until the first Pose, but a blast
    // needs exactly two shapes, or Pose leaves its ring alone.
    std::shared_ptr<SceneObject> root =
        Container()->CreateChild(kind == Kind::Blast ? "BlastRing" : "DeathBurst");
    root->SetTransient(true);
    std::shared_ptr<SceneObject> ring = root->CreateChild("Ring");
    ring->SetTransient(true);
    if (kind == Kind::Blast) {
      ring->Shapes = {Ring(1.0f, 0.0f, kBlastFill), Ring(1.0f, 0.9f, kBlastEdge)};
    } else {
      ring->Shapes = {Ring(1.0f, 0.7f, glm::vec4(1.0f))};
      for (int i = 0; i < ShardsPerBurst; ++i) {
        std::shared_ptr<SceneObject> shard = root->CreateChild("Shard");
        shard->SetTransient(true);
        Shape piece;
        piece.Type = Shape::Kind::Box;
        shard->Shapes = {piece};
      }
    }
    effect.Object = root;
  }
  effect.Type = kind;
  effect.Origin = position;
  if (auto object = effect.Object.lock()) {
    object->SetActive(true);
    object->Local.Position = position + glm::vec3(0.0f, kLift, 0.0f);
  }
  _shown.push_back(effect);
  return _shown.back();
}

void BattleEffects::ShowBlast(glm::vec3 centre, float radius) {
  // Written as a negated comparison so that NaN is refused along with zero and negative radii.
  if (!(radius > 0.0f) || !std::isfinite(radius)) return;
  if (_scene != nullptr && !_scene->IsDrawn()) return;
  // The height is dropped, so a blast in the air still marks the ground.
  Effect& effect = Take(Kind::Blast, glm::vec3(centre.x, 0.0f, centre.z));
  effect.Seconds = BlastSeconds;
  effect.Radius = radius;
  Pose(effect);
}

void BattleEffects::ShowBurst(glm::vec3 position, glm::vec4 color, float size) {
  if (!(size > 0.0f) || !std::isfinite(size)) return;
  if (_scene != nullptr && !_scene->IsDrawn()) return;
  Effect& effect = Take(Kind::Burst, position);
  effect.Seconds = BurstSeconds;
  effect.Radius = size;
  effect.Color = color;
  Pose(effect);
}

void BattleEffects::ShowDeath(const SceneObject& view) {
  // ShowBurst checks this too; asking first spares measuring a view nobody sees.
  if (_scene != nullptr && !_scene->IsDrawn()) return;
  ShowBurst(view.WorldPosition(), BodyColor(view), BodySize(view));
}

void BattleEffects::Advance(float seconds) {
  // A paused step of 0 changes nothing, and neither does a negative or NaN one.
  if (!(seconds > 0.0f)) return;
  // The index grows only when an effect stays, because an erase moves the next one into the same
  // slot.
  for (size_t i = 0; i < _shown.size();) {
    Effect& effect = _shown[i];
    auto object = effect.Object.lock();
    if (object == nullptr || object->IsDestroyed()) {
      _shown.erase(_shown.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    effect.Age += seconds;
    if (effect.Age >= effect.Seconds) {
      object->SetActive(false);
      // The copy has to come before the erase, as the effect is a reference into the list being
      // erased from.
      _spare.push_back(effect);
      _shown.erase(_shown.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    Pose(effect);
    ++i;
  }
}

// Everything is worked out from the effect's age rather than from its previous pose, so the length
// of the steps does not change the path.
void BattleEffects::Pose(Effect& effect) const {
  auto root = effect.Object.lock();
  if (root == nullptr || root->ChildCount() == 0) return;
  const float t = std::clamp(effect.Age / std::max(effect.Seconds, 1e-6f), 0.0f, 1.0f);
  SceneObject& ring = *root->Child(0);
  if (effect.Type == Kind::Blast) {
    // The reach is the blast's from the first moment: the disc flashes and goes, the edge fades.
    const float radius = effect.Radius;
    // The edge's band: a fixed share of small blasts, at most about half a unit on large ones.
    const float band = std::min(0.12f, 0.5f / radius);
    // The band is a share of the radius: a radius of 2 gives 0.12, or 0.24 units, while a radius
    // of 10 gives 0.05, or 0.5 units.
    if (ring.Shapes.size() == 2) {
      // The fill fades with the square of the time left and the edge evenly: halfway through,
      // their alphas are 0.075 and 0.475.
      ring.Shapes[0] = Ring(radius, 0.0f, WithAlpha(kBlastFill, kBlastFill.a * (1.0f - t) * (1.0f - t)));
      ring.Shapes[1] = Ring(radius, 1.0f - band, WithAlpha(kBlastEdge, kBlastEdge.a * (1.0f - t)));
    }
    return;
  }
  // A burst: the ring spreads from under the body to beyond it and thins as it fades.
  const float size = effect.Radius;
  const glm::vec4 bright = glm::mix(effect.Color, glm::vec4(1.0f), 0.35f);
  // Grows from 0.4 to 1.6 times the body's width, and has reached 1.45 by half time.
  const float radius = size * (0.4f + 1.2f * EaseOut(t));
  if (!ring.Shapes.empty())
    ring.Shapes[0] = Ring(radius, 0.45f + 0.4f * t, WithAlpha(bright, std::sqrt(1.0f - t)));
  // The flight runs on seconds, not on the 0 to 1 share, because the speeds and the fall are per
  // second.
  const float age = effect.Age;
  const float first = FirstAngle(effect.Origin);
  const float height = size * 0.8f;
  // Child 0 is the ring, so shard angles count from i - 1; six shards stand 60 degrees apart.
  for (size_t i = 1; i < root->ChildCount(); ++i) {
    SceneObject& shard = *root->Child(i);
    const float angle = first + 2.0f * kPi * static_cast<float>(i - 1) / ShardsPerBurst;
    const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
    // Alternate shards fly a little faster and higher.
    const float kick = (i % 2 == 0) ? 1.25f : 1.0f;
    const float up = height + kShardRise * kick * age - 0.5f * kGravity * age * age;
    // The root is already raised by the lift, so it is taken off again here. A shard therefore
    // never drops lower than 0.1 above the burst's position.
    shard.Local.Position = out * (kShardSpeed * kick * age * std::max(size, 0.5f)) +
                           glm::vec3(0.0f, std::max(0.1f, up) - kLift, 0.0f);
    // The axis lies across the flight, so shards tumble forwards; its upward part of 0.6 adds some
    // spin.
    shard.Local.Rotation = glm::angleAxis(age * 9.0f * kick, glm::normalize(glm::vec3(out.z, 0.6f, -out.x)));
    const float piece = size * 0.3f * (1.0f - 0.5f * t);
    if (!shard.Shapes.empty()) {
      shard.Shapes[0].Size = glm::vec3(piece);
      shard.Shapes[0].Color = WithAlpha(effect.Color, 0.95f * (1.0f - t * t));
    }
  }
}

// The pointers are plain ones and do not keep the objects alive, so they are for use at once.
std::vector<BattleEffects::Shown> BattleEffects::ShownEffects() const {
  std::vector<Shown> shown;
  for (const Effect& effect : _shown) {
    auto object = effect.Object.lock();
    if (object == nullptr || object->IsDestroyed()) continue;
    shown.push_back({effect.Type, object.get(), effect.Age, effect.Seconds});
  }
  return shown;
}

float BattleEffects::RingRadius(const SceneObject& effect) {
  if (effect.ChildCount() == 0) return 0.0f;
  const SceneObject& ring = *effect.Child(0);
  float radius = 0.0f;
  for (const Shape& shape : ring.Shapes)
    radius = std::max(radius, 0.5f * shape.Size.x * ring.LossyScale().x);
  return radius;
}

glm::vec4 BattleEffects::BodyColor(const SceneObject& view) {
  glm::vec4 color(0.8f, 0.8f, 0.8f, 1.0f);
  // Starting below zero lets a flat shape of no volume still give its colour. On a tie the earlier
  // shape wins, and a view without shapes stays light grey.
  float largest = -1.0f;
  for (const Shape& shape : view.Shapes) {
    const glm::vec3 s = glm::abs(shape.Size);
    const float volume = s.x * s.y * s.z;
    if (volume > largest) {
      largest = volume;
      color = shape.Color;
    }
  }
  color.a = 1.0f;
  return color;
}

float BattleEffects::BodySize(const SceneObject& view) {
  const glm::vec3 scale = glm::abs(view.LossyScale());
  const float across = std::max(scale.x, scale.z);
  if (view.Collider) {
    const Collider& collider = *view.Collider;
    const float width = collider.Type == Collider::Shape::Box
                            ? std::max(collider.Size.x, collider.Size.z)
                            : 2.0f * collider.Radius;
    // A collider of no width falls through to the shapes, and a view with neither counts as 1 wide
    // before scaling. A radius of 0.5 at scale 1.5 gives 1.5.
    if (width > 0.0f) return width * across;
  }
  float width = 0.0f;
  for (const Shape& shape : view.Shapes)
    width = std::max({width, std::fabs(shape.Size.x), std::fabs(shape.Size.z)});
  return (width > 0.0f ? width : 1.0f) * across;
}

}  // namespace bulwark
