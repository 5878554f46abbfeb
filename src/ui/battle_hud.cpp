// The battle HUD's templates, pool and layout.
#include "ui/battle_hud.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/boss_hp_view.h"
#include "ui/canvas_target.h"
#include "ui/damage_number.h"
#include "ui/drop_profit.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/health_view.h"
#include "ui/icon_ids.h"
#include "ui/income_gui.h"
#include "ui/spell_battle_slot.h"
#include "ui/wave_panel.h"

namespace bulwark {

namespace {

// World units between a unit's top and its bar, and between its top and its income label.
constexpr float kHealthClearance = 0.45f;
constexpr float kIncomeClearance = 1.3f;
constexpr float kHealthFallback = 2.3f;
constexpr float kIncomeFallback = 3.2f;
// Damage numbers start just over the health bar, so the bar stays readable under them.
constexpr float kDamageClearance = 0.9f;
constexpr float kDamageFallback = 2.8f;

// The enemies' bars run from red to orange, the player's units' from yellow to green, so the
// two sides tell apart at a glance.
constexpr HealthGradient kEnemyGradient{glm::vec4(0.80f, 0.12f, 0.12f, 1.0f),
                                        glm::vec4(0.95f, 0.42f, 0.16f, 1.0f),
                                        glm::vec4(0.98f, 0.58f, 0.20f, 1.0f)};
constexpr HealthGradient kPlayerGradient{glm::vec4(0.95f, 0.80f, 0.20f, 1.0f),
                                         glm::vec4(0.62f, 0.88f, 0.30f, 1.0f),
                                         glm::vec4(0.30f, 0.86f, 0.42f, 1.0f)};
constexpr HealthGradient kBossGradient{glm::vec4(0.78f, 0.08f, 0.10f, 1.0f),
                                       glm::vec4(0.90f, 0.22f, 0.14f, 1.0f),
                                       glm::vec4(0.88f, 0.18f, 0.24f, 1.0f)};

// The dark strip behind a fill, shared by the unit bars and the boss bar.
constexpr glm::vec4 kTrack{0.05f, 0.05f, 0.08f, 0.85f};

// The widget's CanvasTarget, as GetBehaviour finds it: the class is final, so comparing the exact
// type finds the same one without a cast through every behaviour in front of it.
CanvasTarget* FollowerOf(const SceneObject& widget) {
  for (const auto& behaviour : widget.Behaviours()) {
    // typeid needs the object itself to see its run-time type; given the pointer it would yield
    // the pointer's own static type and match nothing.
    SceneBehaviour& candidate = *behaviour;
    if (typeid(candidate) == typeid(CanvasTarget)) return static_cast<CanvasTarget*>(&candidate);
  }
  // UpdateFollowers skips a child that has no CanvasTarget.
  return nullptr;
}

// Anchor and position are both zero, as the widget's CanvasTarget does the placing.
RectLayout AtOrigin(glm::vec2 size) {
  return Anchored(glm::vec2(0.0f), glm::vec2(0.0f), size);
}

}  // namespace

// Works from the collider's top in the view's own space, scaled to world units, and returns a
// purely vertical offset. A box centred at 1.0 with a height of 2.0 under a scale of 1.5 has its
// top at (1.0 + 1.0) * 1.5 = 3.0, so a health bar with its clearance of 0.45 hangs at 3.45.
glm::vec3 BattleHud::OffsetAbove(const SceneObject& view, float clearance, float fallback) {
  if (!view.Collider) return glm::vec3(0.0f, fallback, 0.0f);
  const Collider& collider = *view.Collider;
  // A box gives half its height; every other shape is measured by its radius.
  const float halfHeight =
      collider.Type == Collider::Shape::Box ? collider.Size.y * 0.5f : collider.Radius;
  const float top = (collider.Center.y + halfHeight) * view.LossyScale().y;
  // A top below the origin counts as zero, so the widget hangs at least `clearance` above the
  // origin.
  return glm::vec3(0.0f, std::max(0.0f, top) + clearance, 0.0f);
}

BattleHud::BattleHud(SceneObject& root, SceneObject& spellParent, const Canvas& canvas,
                     const GuiKit& kit, IGui& gui, WavePanel* wavePanel)
    : _canvas(canvas), _kit(kit), _gui(gui), _wavePanel(wavePanel), _pool(canvas.GuiScene()) {
  // Under everything else: the bars belong to the world the HUD lies over.
  _worldObjects = Element(root, "WorldObjectsContainer", Stretched());
  _worldObjects->SetSiblingIndex(0);
  _spellContainer = Element(spellParent, "BattleSpellContainer", Stretched());
  // The templates are given the address of _pool, so the HUD has to stay in one place for as long
  // as they are used.
  BuildTemplates(kit);
  BuildBossBar(root);
}

// Destroys what hangs outside the GUI root's tree: the pool's holder and the templates. The two
// containers and the boss bar are children of the objects passed to the constructor and are left
// to them.
BattleHud::~BattleHud() {
  // The holder may be missing or already destroyed by this time, so both are checked first.
  if (SceneObject* holder = _pool.Holder(); holder != nullptr && !holder->IsDestroyed())
    holder->Destroy();
  if (_templates != nullptr) _templates->Destroy();
}

void BattleHud::BuildTemplates(const GuiKit& kit) {
  TweenManager* tweens = kit.Services().Tweens;
  // Templates are kept apart, inactive, and never drawn or found by name.
  _templates = SceneObject::Create("HudTemplates");
  _templates->SetTransient(true);
  _templates->SetActive(false);

  auto healthView = [&](const std::string& name, const HealthGradient& gradient) {
    std::shared_ptr<SceneObject> bar = Element(*_templates, name, AtOrigin(glm::vec2(50, 10)));
    OpacityGroup& group = bar->AddBehaviour<OpacityGroup>();
    group.BlocksRaycasts = false;
    group.Alpha = 0.0f;
    Fill(*bar, kTrack, false, 0.0f);
    std::shared_ptr<SceneObject> fill = Element(*bar, name + "Fill", Stretched());
    fill->Layout->Size = glm::vec2(-3.0f, -3.0f);
    Image& image = Fill(*fill, gradient.High, false, 0.0f);
    CanvasTarget& target = bar->AddBehaviour<CanvasTarget>();
    HealthView& view = bar->AddBehaviour<HealthView>();
    view.CanvasGroup = &group;
    view.Progressbar = &image;
    view.Target = &target;
    view.Gradient = gradient;
    view.Tweens = tweens;
    view.Pool = &_pool;
    return &view;
  };
  _unitHealthView = healthView("UnitHealthView", kEnemyGradient);
  _summonedHealthView = healthView("SummonedHealthView", kPlayerGradient);

  {
    std::shared_ptr<SceneObject> income =
        Element(*_templates, "IncomeGui", AtOrigin(glm::vec2(110, 40)));
    OpacityGroup& group = income->AddBehaviour<OpacityGroup>();
    group.BlocksRaycasts = false;
    group.Alpha = 0.0f;
    CanvasTarget& target = income->AddBehaviour<CanvasTarget>();
    std::shared_ptr<SceneObject> value = Element(
        *income, "IncomeValue", Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(96, 36)));
    Fill(*value, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), false, 18.0f);
    Label& text = value->AddBehaviour<Label>();
    text.FontSize = 24.0f;
    text.Bold = true;
    text.Color = GuiPalette::Soft;
    std::shared_ptr<SceneObject> coin = Element(
        *value, "IncomeIcon", Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(4, 0), glm::vec2(26, 26)));
    Image& icon = Fill(*coin, GuiPalette::Soft, false, 0.0f);
    icon.Shape = ImageShape::Circle;
    IncomeGui& gui = income->AddBehaviour<IncomeGui>();
    gui.CanvasGroup = &group;
    gui.ResourceImage = &icon;
    gui.Value = &text;
    gui.Target = &target;
    gui.Tweens = tweens;
    gui.Pool = &_pool;
    _incomeGui = &gui;
  }

  {
    std::shared_ptr<SceneObject> number =
        Element(*_templates, "DamageNumber", AtOrigin(glm::vec2(120, 44)));
    OpacityGroup& group = number->AddBehaviour<OpacityGroup>();
    group.BlocksRaycasts = false;
    group.Alpha = 0.0f;
    CanvasTarget& target = number->AddBehaviour<CanvasTarget>();
    std::shared_ptr<SceneObject> plate = Element(
        *number, "DamageValue", Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(48, 32)));
    Fill(*plate, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f), false, 14.0f);
    std::shared_ptr<SceneObject> text = Element(*plate, "DamageText", Stretched());
    Label& value = text->AddBehaviour<Label>();
    value.FontSize = DamageNumber::HitFontSize;
    value.Bold = true;
    value.WordWrap = false;
    // A burst from the icon set, or a "!" on a gold disc without it.
    GlyphIcon mark = MakeGlyphIcon(
        *plate, "DamageMark", std::string(IconIds::CriticalHit),
        Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(20, 0), glm::vec2(30, 30)),
        glm::vec4(1.0f, 0.78f, 0.18f, 1.0f), "!", 22.0f);
    mark.Object->SetActive(false);
    DamageNumber& widget = number->AddBehaviour<DamageNumber>();
    widget.CanvasGroup = &group;
    widget.Plate = plate.get();
    widget.Value = &value;
    widget.Mark = mark.Object;
    widget.Target = &target;
    widget.Tweens = tweens;
    widget.Pool = &_pool;
    _damageNumber = &widget;
  }

  {
    GameButton& button =
        kit.Button(*_templates, "SpellBattleSlot", "", glm::vec2(0.0f, 0.5f),
                   glm::vec2(FirstSpellSlotX, 0), glm::vec2(SpellSlotSize), GuiPalette::Secondary);
    SceneObject& object = *button.Object();
    Image* background = object.GetBehaviour<Image>();
    std::shared_ptr<SceneObject> iconObject = Element(
        object, "SpellIcon", Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -40), glm::vec2(60, 60)));
    Image& icon = Fill(*iconObject, glm::vec4(0.0f, 0.0f, 0.0f, 0.28f), false, 0.0f);
    icon.Shape = ImageShape::Circle;
    Label& glyph = MakeLabel(*iconObject, "SpellGlyph", "", 40.0f, Stretched(), true);
    IconSlot picture = MakeIcon(*iconObject, "SpellPicture", "", Stretched(), glyph.Object());
    std::shared_ptr<SceneObject> mana = Element(
        object, "SpellMana", Anchored(glm::vec2(0.5f, 0.0f), glm::vec2(0, 18), glm::vec2(72, 28)));
    Fill(*mana, glm::vec4(0.05f, 0.08f, 0.22f, 0.85f), false, 14.0f);
    MakeGlyphIcon(*mana, "SpellManaIcon", IconIds::ResourceIcon("Mana"),
                  Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(14, 0), glm::vec2(20, 20)),
                  ResourceColor(std::string_view("Mana")), "", 12.0f);
    Label& cost = MakeLabel(*mana, "SpellManaCost", "0", 22.0f,
                            Anchored(glm::vec2(0.5f), glm::vec2(10, 0), glm::vec2(48, 28)), true);
    // Over everything, draining downwards as the cooldown runs out.
    std::shared_ptr<SceneObject> overlay = Element(object, "SpellCooldown", Stretched());
    // Inset so its square corners stay inside the button's rounded ones.
    overlay->Layout->Size = glm::vec2(-20.0f, -20.0f);
    Image& cooldown = Fill(*overlay, glm::vec4(0.02f, 0.03f, 0.06f, 0.62f), false, 0.0f);
    cooldown.Fill = FillDirection::Vertical;
    cooldown.SetFillAmount(0.0f);
    SpellBattleSlot& slot = object.AddBehaviour<SpellBattleSlot>();
    slot.BackgroundPanel = background;
    slot.SpellIcon = &icon;
    slot.SpellGlyph = &glyph;
    slot.SpellPicture = picture.Picture;
    slot.SpellGlyphFallback = picture.Fallback;
    slot.CooldownImage = &cooldown;
    slot.ManaCost = &cost;
    slot.Button = &button;
    // White under the draining overlay while the hero cools down.
    slot.CooldownColor = glm::vec4(1.0f);
    slot.HasManaColor = GuiPalette::Secondary;
    slot.NoManaColor = GuiPalette::Disabled;
    slot.ManaTextColor = GuiPalette::Text;
    slot.NoManaTextColor = glm::vec4(1.0f, 0.42f, 0.38f, 1.0f);
    slot.Gui = &_gui;
    _spellSlot = &slot;
  }
}

void BattleHud::BuildBossBar(SceneObject& root) {
  std::shared_ptr<SceneObject> object = Element(
      root, "BossHpView", Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -120), glm::vec2(420, 60)));
  OpacityGroup& group = object->AddBehaviour<OpacityGroup>();
  group.BlocksRaycasts = false;
  Fill(*object, GuiPalette::Panel, false, 18.0f);
  std::shared_ptr<SceneObject> badge = Element(
      *object, "BossHpIcon", Anchored(glm::vec2(0.0f, 0.5f), glm::vec2(34, 0), glm::vec2(46, 46)));
  MakeGlyphIcon(*badge, "BossHpIconFace", std::string(IconIds::Boss), Stretched(),
                GuiPalette::Danger, "\u2620", 30.0f)
      .Glyph->Color = GuiPalette::Text;
  std::shared_ptr<SceneObject> track = Element(
      *object, "BossHpTrack", Anchored(glm::vec2(0.5f), glm::vec2(28, 0), glm::vec2(334, 32)));
  Fill(*track, kTrack, false, 0.0f);
  std::shared_ptr<SceneObject> fill = Element(*track, "BossHpFill", Stretched());
  fill->Layout->Size = glm::vec2(-6.0f, -6.0f);
  Image& bar = Fill(*fill, kBossGradient.High, false, 0.0f);
  Label& value = MakeLabel(*track, "BossHpValue", "", 24.0f, Stretched(), true);
  BossHpView& view = object->AddBehaviour<BossHpView>();
  view.CanvasGroup = &group;
  view.Progressbar = &bar;
  view.HpValue = &value;
  view.Gradient = kBossGradient;
  view.Tweens = _kit.Services().Tweens;
  view.Initialize();
  _bossBar = &view;
}

void BattleHud::UpdateFollowers() {
  // Every follower is a child of the container: its frame is worked out once.
  const GuiFrame parentFrame = _canvas.FrameOf(*_worldObjects);
  // Moving a follower leaves the camera and the screen as they are: their projection is worked
  // out once.
  std::optional<ScreenProjection> projection;
  if (_camera != nullptr) projection.emplace(*_camera, _canvas.ScreenSize());
  // Moving a follower leaves the container as it is, so it is walked as it stands; the bars whose
  // unit is gone are given back afterwards, as that takes them out of it.
  _lostFollowers.clear();
  for (const auto& widget : _worldObjects->Children()) {
    if (!widget->ActiveSelf()) continue;
    CanvasTarget* target = FollowerOf(*widget);
    if (target == nullptr) continue;
    if (!projection) {
      if (target->IsTargetLost()) _lostFollowers.push_back(widget);
      continue;
    }
    // One look at the target: a lost one has no point.
    const std::optional<glm::vec3> point = target->WorldPoint();
    if (!point) {
      _lostFollowers.push_back(widget);
      continue;
    }
    target->MoveOver(*point, *projection, _canvas, parentFrame);
  }
  // Taken out for the calls, should one of them come back here.
  std::vector<std::shared_ptr<SceneObject>> lost = std::move(_lostFollowers);
  for (const auto& widget : lost) {
    if (HealthView* bar = widget->GetBehaviour<HealthView>()) bar->OnHide();
  }
  lost.clear();
  _lostFollowers = std::move(lost);
}

// Picks the template by side, takes a copy into the world container and binds it to the unit.
// Returns null when the pool has nothing to give.
HealthView* BattleHud::TakeHealthView(Entity owner, SceneObject& target, bool playerSide) {
  HealthView* templateView = playerSide ? _summonedHealthView : _unitHealthView;
  HealthView* view = _pool.GetInstance(*templateView, _worldObjects.get());
  if (view == nullptr) return nullptr;
  // The view is passed weakly, as the bar can outlast it; UpdateFollowers then finds the target
  // lost.
  view->Initialize(owner, target.weak_from_this(),
                   OffsetAbove(target, kHealthClearance, kHealthFallback));
  // Placed at once, so the bar need not wait for the next UpdateFollowers to leave the position it
  // came with.
  if (_camera != nullptr && view->Target != nullptr)
    view->Target->UpdatePosition(*_camera, _canvas);
  return view;
}

SpellBattleSlot* BattleHud::TakeSpellSlot() {
  // Counted before the pool adds the new slot, so the first button gets index 0. Counted
  // afterwards, the whole row would shift by one spacing.
  const size_t index = _spellContainer->ChildCount();
  SpellBattleSlot* slot = _pool.GetInstance(*_spellSlot, _spellContainer.get());
  if (slot == nullptr) return nullptr;
  SceneObject* object = slot->Object();
  if (object->Layout)
    object->Layout->AnchoredPosition.x =
        FirstSpellSlotX + SpellSlotSpacing * static_cast<float>(index);
  // The tutorial may have started after the templates were built.
  if (slot->Button != nullptr) slot->Button->TapGate = _kit.Services().TapGate;
  return slot;
}

void BattleHud::ClearSpellSlots() {
  // A copy of the list, because giving a slot back can take it out of the container while the loop
  // runs. The copy also keeps each slot alive for the renaming.
  const std::vector<std::shared_ptr<SceneObject>> slots = _spellContainer->Children();
  for (const auto& slot : slots) {
    _pool.RecycleInstance(slot.get());
    // The pool's copies are named after the spell; a waiting one must not answer to that name.
    slot->SetName(_spellSlot->Object()->Name());
  }
}

IncomeGui* BattleHud::ShowIncome(SceneObject* target, const std::string& resourceId,
                                 int64_t amount) {
  // An object can be destroyed while something still points to it, so the null test alone is not
  // enough.
  if (target == nullptr || target->IsDestroyed()) return nullptr;
  IncomeGui* label = _pool.GetInstance(*_incomeGui, _worldObjects.get());
  if (label == nullptr) return nullptr;
  label->Initialize(target->weak_from_this(),
                    OffsetAbove(*target, kIncomeClearance, kIncomeFallback), resourceId, amount);
  // Uses the overload that works out the parent frame itself; UpdateFollowers passes in a frame
  // shared by all its widgets.
  if (_camera != nullptr && label->Target != nullptr)
    label->Target->UpdatePosition(*_camera, _canvas);
  return label;
}

DamageNumber* BattleHud::ShowDamage(SceneObject* target, int64_t amount, DamageLook look) {
  if (target == nullptr || target->IsDestroyed()) return nullptr;
  // Numbers given back on their own (their fade ran out) leave the list here.
  std::erase_if(_damageNumbers, [](const std::weak_ptr<SceneBehaviour>& weak) {
    const auto number = std::static_pointer_cast<DamageNumber>(weak.lock());
    return number == nullptr || !number->IsShown();
  });
  while (_damageNumbers.size() >= MaxDamageNumbers) {
    if (auto oldest = std::static_pointer_cast<DamageNumber>(_damageNumbers.front().lock()))
      oldest->Release();
    _damageNumbers.erase(_damageNumbers.begin());
  }
  // Blows that follow each other closely on one unit add up in one number.
  for (auto it = _damageNumbers.rbegin(); it != _damageNumbers.rend(); ++it) {
    auto recent = std::static_pointer_cast<DamageNumber>(it->lock());
    if (recent != nullptr && recent->Takes(*target, look)) {
      recent->Add(amount);
      return recent.get();
    }
  }
  DamageNumber* number = _pool.GetInstance(*_damageNumber, _worldObjects.get());
  if (number == nullptr) return nullptr;
  // Numbers in quick succession step aside from each other in a fixed pattern; a critical one
  // stands in the middle, a little higher.
  static constexpr glm::vec2 kSpread[] = {{0, 0},   {-30, 8}, {28, 14}, {-14, 22},
                                           {16, 4},  {-34, 18}, {34, 0}};
  const glm::vec2 spread = look == DamageLook::Critical
                               ? glm::vec2(0.0f, 16.0f)
                               : kSpread[_damageSerial++ % std::size(kSpread)];
  number->Initialize(*target, target->WorldPosition(),
                     OffsetAbove(*target, kDamageClearance, kDamageFallback), spread, amount, look);
  if (_camera != nullptr && number->Target != nullptr)
    number->Target->UpdatePosition(*_camera, _canvas);
  _damageNumbers.push_back(number->weak_from_this());
  // Critical numbers stay over the plain ones around them.
  for (const auto& weak : _damageNumbers) {
    auto shown = std::static_pointer_cast<DamageNumber>(weak.lock());
    if (shown != nullptr && shown->Look() == DamageLook::Critical && shown->Object() != nullptr)
      shown->Object()->SetSiblingIndex(_worldObjects->ChildCount() - 1);
  }
  return number;
}

std::vector<DamageNumber*> BattleHud::ShownDamageNumbers() const {
  std::vector<DamageNumber*> shown;
  for (const auto& weak : _damageNumbers) {
    auto number = std::static_pointer_cast<DamageNumber>(weak.lock());
    if (number != nullptr && number->IsShown()) shown.push_back(number.get());
  }
  return shown;
}

}  // namespace bulwark
