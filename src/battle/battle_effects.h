// The battle's short-lived marks that only the eye needs: the reach of a blast as a ring on the
// ground, and the burst a unit leaves where it falls (a ring in its colour and a few shards).
// They are plain scene objects under the battle's effects container, kept for reuse; nothing of
// the battle reads them, and they draw on no random numbers.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace bulwark {

class Scene;
class SceneObject;

class BattleEffects {
 public:
  // Seconds a blast's ring and a death's burst show.
  static constexpr float BlastSeconds = 0.5f;
  static constexpr float BurstSeconds = 0.4f;
  // At most this many show at once; a new one takes the oldest's place.
  static constexpr size_t MaxShown = 32;
  static constexpr int ShardsPerBurst = 6;

  enum class Kind { Blast, Burst };

  // The effects go under `container` (the scene's battle effects), or under a root of their own
  // that no scene draws when there is none. The battle's end may destroy what lies in the
  // container; effects found destroyed are made anew.
  // Nothing is shown while `shown` has not been drawn (null: always shown).
  explicit BattleEffects(SceneObject* container, const Scene* shown = nullptr);
  ~BattleEffects();
  BattleEffects(const BattleEffects&) = delete;
  BattleEffects& operator=(const BattleEffects&) = delete;

  // A ring on the ground around `centre` whose outer edge is `radius` away: the blast's reach.
  void ShowBlast(glm::vec3 centre, float radius);
  // The burst of a unit whose view is `view`, in its body's colour and of its size, where it
  // stands.
  void ShowDeath(const SceneObject& view);
  void ShowBurst(glm::vec3 position, glm::vec4 color, float size);
  // Moves every effect on by `seconds` of battle time; those whose time is up are put away.
  void Advance(float seconds);

  struct Shown {
    Kind Type = Kind::Blast;
    // The effect's root; its first child is the ring, the next ones the shards.
    SceneObject* Object = nullptr;
    float Age = 0.0f;
    float Seconds = 0.0f;
  };
  // The effects showing, oldest first.
  std::vector<Shown> ShownEffects() const;
  // The world radius of the outer edge of an effect's ring as it is drawn now.
  static float RingRadius(const SceneObject& effect);

  // The colour and size (width across) a unit's view shows: its largest shape's colour, and its
  // collider's width, or its shapes' when it has none.
  static glm::vec4 BodyColor(const SceneObject& view);
  static float BodySize(const SceneObject& view);

 private:
  struct Effect {
    Kind Type = Kind::Blast;
    std::weak_ptr<SceneObject> Object;
    float Age = 0.0f;
    float Seconds = 0.0f;
    float Radius = 0.0f;
    glm::vec4 Color{1.0f};
    glm::vec3 Origin{0.0f};
  };

  // An effect of this kind set up at `position`: a put-away one, or a new one.
  Effect& Take(Kind kind, glm::vec3 position);
  void Pose(Effect& effect) const;
  SceneObject* Container();

  // Held weakly: the scene may let go of it before the battle's effects are gone.
  std::weak_ptr<SceneObject> _container;
  const Scene* _scene = nullptr;
  std::shared_ptr<SceneObject> _ownRoot;
  std::vector<Effect> _shown;
  std::vector<Effect> _spare;
};

}  // namespace bulwark
