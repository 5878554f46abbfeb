// The shop window: its counters, the three advert offers and the drifting backdrop.
#include "ui/shop_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "economy/resource.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "services/advertising_manager.h"
#include "services/shop_ad_offers.h"
#include "ui/drop_profit.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/icon_ids.h"
#include "ui/main_screen.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::Shop;

// A counter pill of the shop's bar; its coin is where that resource's flights land.
SceneObject* MakeCounter(SceneObject& parent, const std::string& resourceId,
                         const std::string& targetName, float x, TweenManager* tweens) {
  // Everything is built under the pill, but the object handed back is the small coin inside it, so
  // a position measured on the result is the coin's and not the middle of the whole counter.
  std::shared_ptr<SceneObject> pill = Element(parent, "Shop" + resourceId + "Counter",
                                              Place::Counter.Moved(glm::vec2(x, 0.0f)).Layout());
  Fill(*pill, GuiPalette::Card, false, Place::CounterCorner);
  std::shared_ptr<SceneObject> target = Element(*pill, targetName, Place::CounterCoin.Layout());
  GlyphIcon coin =
      MakeGlyphIcon(*target, targetName + "Coin", IconIds::ResourceIcon(resourceId), Stretched(),
                    ResourceColor(resourceId), ResourceGlyph(resourceId), Place::CounterGlyphFont);
  ResourceGuiView& view = pill->AddBehaviour<ResourceGuiView>();
  view.ResourceId = resourceId;
  view.Icon = coin.Icon.Picture;
  view.Tweens = tweens;
  view.Amount = &MakeLabel(*pill, "Shop" + resourceId + "Amount", "0", Place::CounterFont,
                           Place::CounterAmount.Layout(), true);
  return target.get();
}

// One offer: the resource's coin, what it pays, and the watch button.
GameButton& MakeOffer(const GuiKit& kit, SceneObject& parent, const std::string& name,
                      const std::string& resourceId, const std::string& description, float y,
                      Label*& amount) {
  // y only shifts the shared offer layout, so the cards differ in height on the frame and in
  // content, not in shape.
  std::shared_ptr<SceneObject> card =
      Element(parent, name + "Card", Place::Offer.Moved(glm::vec2(0.0f, y)).Layout());
  Fill(*card, GuiPalette::Card, false, Place::OfferCorner);
  std::shared_ptr<SceneObject> coin = Element(*card, name + "Icon", Place::OfferCoin.Layout());
  Fill(*coin, Place::OfferCoinBackdrop, false, 0.0f).Shape = ImageShape::Circle;
  MakeGlyphIcon(*coin, name + "IconFace", IconIds::ResourceIcon(resourceId),
                Place::OfferCoinFace.Layout(), ResourceColor(resourceId),
                ResourceGlyph(resourceId), Place::OfferGlyphFont);
  // The label goes back through the reference parameter. "+1" is the text a caller keeps if it
  // never writes to the label again.
  amount = &MakeLabel(*card, name + "RewardAmount", "+1", Place::OfferAmountFont,
                      Place::OfferAmount.Layout(), true);
  amount->Alignment = TextAlignment::MiddleLeft;
  Label& text = MakeLabel(*card, name + "Description", description, Place::OfferTextFont,
                          Place::OfferText.Layout());
  text.Alignment = TextAlignment::MiddleLeft;
  text.Color = GuiPalette::MutedText;
  return kit.Button(*card, name + "Button", Strings::GetDefault("shop_watch"), Place::OfferWatch,
                    GuiPalette::Action);
}

}  // namespace

// Both are defined here and not in the header because the header only forward-declares
// ShopAdOffers, and the unique_ptr that holds it needs the complete type to destroy it.
ShopPanel::ShopPanel() = default;
ShopPanel::~ShopPanel() = default;

void ShopPanel::Build(const GuiKit& kit, SceneObject& frame) {
  // Set before anything else, since both the choice of dots and the culling measure against it. A
  // frame without a layout falls back to the standard window size.
  _frameSize = frame.Layout ? frame.Layout->Size : GuiLayout::WindowShell::Frame.Size;
  // The title's name is the frame's name with its last five characters replaced: a frame named
  // "ShopFrame" leads to "ShopTitle". If there is no such child, the title is left alone.
  if (SceneObject* title =
          frame.FindChild(frame.Name().substr(0, frame.Name().size() - 5) + "Title")) {
    // Only an empty title is filled in, so a text set earlier stays.
    if (Label* label = title->GetBehaviour<Label>(); label != nullptr && label->Value.empty())
      label->Value = Strings::GetDefault("shop");
  }

  // The backdrop goes under everything else in the frame, the title included.
  std::shared_ptr<SceneObject> background = Element(frame, "ShopBackground", Stretched());
  background->SetSiblingIndex(0);
  Background = background.get();
  // A lattice that the drift maps onto itself, so every loop starts where the last one ended.
  const glm::vec2 a = -_backgroundMove * 0.5f;
  // With the drift at (-153.6, -88.7), a is (76.8, 44.35) and b is (76.8, -44.35). The drift
  // equals -2a, so after one loop the dot at (i, j) stands where (i - 2, j) began. Changing either
  // vector apart from the drift breaks that match.
  const glm::vec2 b(a.x, -a.y);
  const glm::vec2 half = _frameSize * 0.5f;
  for (int i = -8; i <= 8; ++i) {
    for (int j = -8; j <= 8; ++j) {
      const glm::vec2 p = static_cast<float>(i) * a + static_cast<float>(j) * b;
      // Dots are kept up to four steps beyond each edge, 307.2 across and 177.4 up, which is twice
      // the drift. Those beyond the edge are the ones that move into view during a loop.
      if (std::fabs(p.x) > half.x + a.x * 4.0f || std::fabs(p.y) > half.y + a.y * 4.0f) continue;
      std::shared_ptr<SceneObject> dot =
          Element(*background, "ShopBackgroundDot",
                  Anchored(GuiLayout::Centre, p, glm::vec2(Place::DotSize)));
      Image& image = Fill(*dot, Place::DotColor, false, 0.0f);
      image.Shape = ImageShape::Circle;
      // The place stored is the one on the backdrop. It stays fixed while the backdrop moves, and
      // the cull adds the current offset to it.
      _dots.emplace_back(dot.get(), p);
    }
  }
  // Run once by hand so that dots outside the edges are hidden even if no tween ever runs.
  CullBackdrop();

  SoftTarget = MakeCounter(frame, ResourceIds::Soft, "SoftTarget", Place::SoftCounterX,
                           Services.Tweens);
  HardTarget = MakeCounter(frame, ResourceIds::Hard, "HardTarget", Place::HardCounterX,
                           Services.Tweens);
  BoltsTarget = MakeCounter(frame, ResourceIds::Bolts, "BoltsTarget", Place::BoltsCounterX,
                            Services.Tweens);
  TalentsTarget = MakeCounter(frame, ResourceIds::TalentPoint, "TalentsTarget",
                              Place::TalentsCounterX, Services.Tweens);

  // These two labels are not kept: their offers always show the "+1" that MakeOffer wrote.
  Label* boltsAmount = nullptr;
  Label* talentsAmount = nullptr;
  CupsAdsButton = &MakeOffer(kit, frame, "CupsAds", ResourceIds::Soft,
                             Strings::GetDefault("shop_offer_soft"), Place::SoftOfferY,
                             AdsCupsRewardAmount);
  BoltsAdsButton = &MakeOffer(kit, frame, "BoltsAds", ResourceIds::Bolts,
                              Strings::GetDefault("shop_offer_bolts"), Place::BoltsOfferY,
                              boltsAmount);
  TalentsAdsButton = &MakeOffer(kit, frame, "TalentsAds", ResourceIds::TalentPoint,
                                Strings::GetDefault("shop_offer_talent"), Place::TalentsOfferY,
                                talentsAmount);
  // Replaces the "+1" from MakeOffer until Init writes the real amount.
  AdsCupsRewardAmount->Value = "+0";
  Label& hint = MakeLabel(frame, "ShopHint", Strings::GetDefault("shop_hint"), Place::HintFont,
                          Place::Hint.Layout());
  hint.Color = GuiPalette::MutedText;

  // The buttons' listeners hold the panel weakly, so a click that comes after the panel has gone
  // calls nothing.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  auto wire = [this, self](GameButton* button, void (ShopPanel::*handler)()) {
    button->OnClick.AddListener([this, self, handler] {
      if (self.lock()) (this->*handler)();
    });
  };
  wire(CupsAdsButton, &ShopPanel::OnCupsAdsClick);
  wire(BoltsAdsButton, &ShopPanel::OnBoltsAdsClick);
  wire(TalentsAdsButton, &ShopPanel::OnTalentsAdsClick);
  // Comes after the dots and the first cull, because each step of the drift culls again.
  StartBackdropDrift();
}

void ShopPanel::StartBackdropDrift() {
  TweenManager* tweens = Services.Tweens;
  // Without a tween manager the backdrop stands still, with the culling that Build gave it.
  if (tweens == nullptr || Background == nullptr) return;
  std::weak_ptr<SceneObject> weak = Background->weak_from_this();
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  // Each loop moves the backdrop by the drift in three seconds and then jumps back to the start.
  // The jump can't be seen because the lattice falls onto itself. The ease has to be linear: any
  // other would change the speed at every seam.
  tweens
      ->To(
          [weak] {
            auto o = weak.lock();
            return o && o->Layout ? o->Layout->AnchoredPosition : glm::vec2(0.0f);
          },
          [weak](glm::vec2 v) {
            if (auto o = weak.lock(); o && o->Layout) o->Layout->AnchoredPosition = v;
          },
          _backgroundMove, 3.0f)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart)
      .SetTarget(Background)
      .OnUpdate([this, self] {
        // The step has just changed the offset, so what is visible has to be worked out again.
        if (self.lock()) CullBackdrop();
      });
}

// The GUI draws without clipping, so dots that drift past the frame's edge are hidden instead.
// The drift moves every frame, shown or not; a cull looks again only at the dots that may have
// crossed an edge since the last one.
void ShopPanel::CullBackdrop() {
  if (Background == nullptr) return;
  const glm::vec2 offset =
      Background->Layout ? Background->Layout->AnchoredPosition : glm::vec2(0.0f);
  // The limit is for a dot's centre. Taking off half its size as well as the margin keeps the
  // whole dot inside the frame.
  const glm::vec2 limit = _frameSize * 0.5f - glm::vec2(Place::DotMargin + Place::DotSize * 0.5f);
  // Tests both axes from scratch, whichever order led to the dot. That is why looking at a dot
  // twice does no harm, and why a change on one axis can't show a dot that is outside on the
  // other.
  auto cull = [&](size_t i) {
    const auto& [dot, position] = _dots[i];
    const glm::vec2 p = position + offset;
    dot->SetActive(std::fabs(p.x) <= limit.x && std::fabs(p.y) <= limit.y);
  };
  // Rounding keeps a sum in the order of its terms: along an order the dots inside the edges
  // on its axis are one stretch.
  auto inside = [&](const std::vector<size_t>& order, int axis) {
    const float o = offset[axis];
    const float l = limit[axis];
    auto place = [&](size_t i) { return _dots[i].second[axis] + o; };
    // The stretch is half-open and both edges count as inside, as in cull. For places -30, -10, 0,
    // 20, 40 and a limit of 20, Begin is 1 and End is 4, so -10, 0 and 20 are in.
    Stretch s;
    s.Begin = static_cast<size_t>(
        std::partition_point(order.begin(), order.end(), [&](size_t i) { return place(i) < -l; }) -
        order.begin());
    s.End = static_cast<size_t>(
        std::partition_point(order.begin(), order.end(), [&](size_t i) { return place(i) <= l; }) -
        order.begin());
    // In a frame smaller than the margins the limit is negative and End can fall before Begin; the
    // stretch is then made empty.
    s.End = std::max(s.End, s.Begin);
    return s;
  };
  // The orders are sorted only when the number of dots has changed. The offset is the same for all
  // dots, so drifting never alters who comes before whom.
  if (_dotsAcross.size() != _dots.size()) {
    _dotsAcross.resize(_dots.size());
    for (size_t i = 0; i < _dots.size(); ++i) _dotsAcross[i] = i;
    _dotsUp = _dotsAcross;
    std::stable_sort(_dotsAcross.begin(), _dotsAcross.end(),
                     [&](size_t a, size_t b) { return _dots[a].second.x < _dots[b].second.x; });
    std::stable_sort(_dotsUp.begin(), _dotsUp.end(),
                     [&](size_t a, size_t b) { return _dots[a].second.y < _dots[b].second.y; });
    // The saved stretches are positions in the old orders and mean nothing in new ones, so the
    // next pass must look at every dot.
    _culled = false;
  }
  const Stretch across = inside(_dotsAcross, 0);
  const Stretch up = inside(_dotsUp, 1);
  if (!_culled) {
    for (size_t i = 0; i < _dots.size(); ++i) cull(i);
  } else {
    // What changed inside on an axis lies between the old and new ends of its stretch.
    auto recull = [&](const std::vector<size_t>& order, Stretch was, Stretch now) {
      // If the stretch was 10 to 40 and is now 12 to 43, this loop takes places 10 and 11 and the
      // next one 40, 41 and 42. The jump at the end of a drift loop only makes these ranges
      // longer.
      for (size_t k = std::min(was.Begin, now.Begin); k < std::max(was.Begin, now.Begin); ++k)
        cull(order[k]);
      for (size_t k = std::min(was.End, now.End); k < std::max(was.End, now.End); ++k)
        cull(order[k]);
    };
    recull(_dotsAcross, _insideAcross, across);
    recull(_dotsUp, _insideUp, up);
  }
  // Saved after the dots are updated, as the state the next call compares with.
  _insideAcross = across;
  _insideUp = up;
  _culled = true;
}

void ShopPanel::Bind(Game& game) {
  // Drops the offers of an earlier game first, so that an early return below leaves none behind.
  Unbind();
  if (Advertising == nullptr || game.ResourceSystem == nullptr) return;
  _offers = std::make_unique<ShopAdOffers>(*Advertising, *game.ResourceSystem, game.GetWorld(),
                                           game.SingletonEntity, _cupsAdsMultiplier);
  // The offers get the buttons' scene objects. These are null if the panel has not been built.
  _offers->CupsAdsButton = CupsAdsButton != nullptr ? CupsAdsButton->Object() : nullptr;
  _offers->BoltsAdsButton = BoltsAdsButton != nullptr ? BoltsAdsButton->Object() : nullptr;
  _offers->TalentsAdsButton = TalentsAdsButton != nullptr ? TalentsAdsButton->Object() : nullptr;
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  // The canvas and the flights are looked up when a reward comes, not now, so they may be set
  // after Bind. Without either, nothing flies.
  _offers->Fly = [this, self](const std::string& resourceId, int64_t amount, SceneObject* origin) {
    if (!self.lock() || DropProfit == nullptr || Canvas == nullptr) return;
    // The event carries a 32-bit amount: 3,000,000,000 is passed on as 2,147,483,647 and a
    // negative amount as 0. Only the flight sees the clamped number.
    const int64_t shown = std::clamp<int64_t>(amount, 0, std::numeric_limits<int32_t>::max());
    DropProfit->FlyResource(
        ItemCollectedEvent{resourceId, static_cast<int32_t>(shown), GuiPosition(*Canvas, origin)});
  };
  Init();
}

void ShopPanel::Unbind() {
  // From here until the next Bind the click handlers find no offers and do nothing. The amount
  // label keeps its last text until Init runs again.
  _offers.reset();
}

void ShopPanel::Init() {
  // The label exists only after Build; before that there is nothing to write.
  if (AdsCupsRewardAmount == nullptr) return;
  AdsCupsRewardAmount->Value = _offers != nullptr ? _offers->CupsRewardText() : "+0";
}

glm::vec3 ShopPanel::GetResourceDestination(const std::string& resourceId) const {
  // Positions are measured on the canvas, so without one the answer is the zero vector, the same
  // as for an unknown resource or a counter not yet built.
  if (Canvas == nullptr) return glm::vec3(0.0f);
  const SceneObject* target = nullptr;
  if (resourceId == ResourceIds::Soft) target = SoftTarget;
  if (resourceId == ResourceIds::Bolts) target = BoltsTarget;
  if (resourceId == ResourceIds::TalentPoint) target = TalentsTarget;
  if (resourceId == ResourceIds::Hard) target = HardTarget;
  return target != nullptr ? GuiPosition(*Canvas, target) : glm::vec3(0.0f);
}

void ShopPanel::OnCupsAdsClick() {
  // The button stays clickable while no game is bound, hence the check, here and in the two
  // handlers below.
  if (_offers != nullptr) _offers->OnCupsAdsClick();
}

void ShopPanel::OnBoltsAdsClick() {
  if (_offers != nullptr) _offers->OnBoltsAdsClick();
}

void ShopPanel::OnTalentsAdsClick() {
  if (_offers != nullptr) _offers->OnTalentsAdsClick();
}

void ShopPanel::OnOpen() {
  _isActive = true;
  // Opened from the queue some time after the request, it still shows the amount of now.
  Init();
}

void ShopPanel::OnClosing() {
  _isActive = false;
}

}  // namespace bulwark
