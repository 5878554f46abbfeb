// The battle's part of the HUD: the world-anchored widgets (unit health bars, income labels,
// damage numbers) with
// their pool, the spell buttons' row, the boss bar and the wave panel, as the battle's view
// systems reach them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ecs/world.h"
#include "platform/scene/object_pool.h"
#include "ui/damage_number.h"

namespace bulwark {

class BossHpView;
class Camera;
class Canvas;
class GuiKit;
class HealthView;
class IGui;
class IncomeGui;
class SceneObject;
class SpellBattleSlot;
class WavePanel;

class BattleHud {
 public:
  // GUI units between two spell buttons' centres, and the first one's from the left edge.
  static constexpr float SpellSlotSize = 104.0f;
  static constexpr float SpellSlotSpacing = 116.0f;
  static constexpr float FirstSpellSlotX = 70.0f;

  // Builds under `root` (the GUI root); the spell buttons go into `spellParent` (the battle's
  // bottom panel). `gui` shows the buttons' notices; the kit gives them the tutorial's gate.
  BattleHud(SceneObject& root, SceneObject& spellParent, const Canvas& canvas, const GuiKit& kit,
            IGui& gui, WavePanel* wavePanel);
  ~BattleHud();
  BattleHud(const BattleHud&) = delete;
  BattleHud& operator=(const BattleHud&) = delete;

  // The camera the world-anchored widgets are projected with; null: they stay where they are.
  void SetCamera(const Camera* camera) { _camera = camera; }
  // Once per frame, after the frame's movements: keeps every widget over its unit, and gives
  // back the health bars whose unit's view went away.
  void UpdateFollowers();

  // A hidden bar over `target` on behalf of `owner`: the enemies' look, or the player's units'.
  HealthView* TakeHealthView(Entity owner, SceneObject& target, bool playerSide);
  // A fresh spell button at the end of the row.
  SpellBattleSlot* TakeSpellSlot();
  // Gives every spell button back.
  void ClearSpellSlots();
  // The rising "+amount" over `target`; null without a target.
  IncomeGui* ShowIncome(SceneObject* target, const std::string& resourceId, int64_t amount);
  // At most this many damage numbers show at once: a crowd under fire would otherwise bury the
  // field (and the frame) in them. A new one takes the place of the oldest.
  static constexpr size_t MaxDamageNumbers = 24;
  // The rising number of a hit on `target`, where it stands now; null without a target.
  DamageNumber* ShowDamage(SceneObject* target, int64_t amount, DamageLook look);
  // The damage numbers showing, oldest first.
  std::vector<DamageNumber*> ShownDamageNumbers() const;

  BossHpView& BossBar() { return *_bossBar; }
  // May be null.
  WavePanel* Wave() const { return _wavePanel; }
  SceneObject& WorldObjectsContainer() const { return *_worldObjects; }
  SceneObject& BattleSpellContainer() const { return *_spellContainer; }
  ObjectPool& Pool() { return _pool; }

  // World units above the view's origin where a widget hangs: above its collider's top by
  // `clearance`, or `fallback` when the view has no collider.
  static glm::vec3 OffsetAbove(const SceneObject& view, float clearance, float fallback);

 private:
  void BuildTemplates(const GuiKit& kit);
  void BuildBossBar(SceneObject& root);

  const Canvas& _canvas;
  const GuiKit& _kit;
  IGui& _gui;
  WavePanel* _wavePanel;
  ObjectPool _pool;
  const Camera* _camera = nullptr;
  std::shared_ptr<SceneObject> _worldObjects;
  // The followers found lost in a pass, kept between passes for their capacity.
  std::vector<std::shared_ptr<SceneObject>> _lostFollowers;
  std::shared_ptr<SceneObject> _spellContainer;
  std::shared_ptr<SceneObject> _templates;
  HealthView* _unitHealthView = nullptr;
  HealthView* _summonedHealthView = nullptr;
  IncomeGui* _incomeGui = nullptr;
  DamageNumber* _damageNumber = nullptr;
  // The numbers handed out, oldest first; those given back meanwhile are skipped and dropped.
  std::vector<std::weak_ptr<SceneBehaviour>> _damageNumbers;
  size_t _damageSerial = 0;
  SpellBattleSlot* _spellSlot = nullptr;
  BossHpView* _bossBar = nullptr;
};

}  // namespace bulwark
