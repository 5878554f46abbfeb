// The shop: three rewarded-video offers (coins worth one and a half best battles, a bolt, a
// talent point) over a slowly drifting backdrop, with its own counters where flights land while
// it hides the main screen.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "ui/game_window.h"

namespace bulwark {

class AdvertisingManager;
class Canvas;
class DropProfit;
class GameButton;
class Label;
class SceneObject;
class ShopAdOffers;

class ShopPanel final : public KindWindow<WindowKind::ShopPanel, true> {
 public:
  ShopPanel();
  ~ShopPanel() override;

  SceneObject* Background = nullptr;
  GameButton* CupsAdsButton = nullptr;
  GameButton* BoltsAdsButton = nullptr;
  GameButton* TalentsAdsButton = nullptr;
  Label* AdsCupsRewardAmount = nullptr;
  SceneObject* SoftTarget = nullptr;
  SceneObject* HardTarget = nullptr;
  SceneObject* BoltsTarget = nullptr;
  SceneObject* TalentsTarget = nullptr;
  // Where positions are measured and how rewards fly; set by the GUI root, either may be null.
  const bulwark::Canvas* Canvas = nullptr;
  bulwark::DropProfit* DropProfit = nullptr;
  // Given by whoever owns it (the session, through the GUI), before the game is bound.
  AdvertisingManager* Advertising = nullptr;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  // The offers need the running game's resources and the advertising manager; without a manager
  // the offer buttons do nothing.
  void Bind(Game& game) override;
  void Unbind() override;

  // Refreshes the coins offer's amount; the GUI root calls it right after asking to open.
  void Init();
  // Where a flying resource lands while the shop is open, in canvas units: the shop's own
  // counter of Soft, Hard, Bolts or TalentPoint, the zero vector for anything else.
  glm::vec3 GetResourceDestination(const std::string& resourceId) const;

  void OnCupsAdsClick();
  void OnBoltsAdsClick();
  void OnTalentsAdsClick();

  ShopAdOffers* Offers() const { return _offers.get(); }
  bool IsActive() const { return _isActive; }

 protected:
  void OnOpen() override;
  void OnClosing() override;

 private:
  void StartBackdropDrift();
  void CullBackdrop();

  bool _isActive = false;
  glm::vec2 _backgroundMove{-153.6f, -88.7f};
  float _cupsAdsMultiplier = 1.5f;
  glm::vec2 _frameSize{0.0f};
  std::unique_ptr<ShopAdOffers> _offers;
  // The backdrop's dots and where each sits on the drifting backdrop.
  std::vector<std::pair<SceneObject*, glm::vec2>> _dots;
  // The dots by their place across and up, and the stretch of each order that was inside the
  // frame's edges at the last cull: a dot outside the edges on one axis is outside on it for a
  // contiguous stretch of the order, so the next cull need only look at the dots whose stretch
  // ends moved past.
  struct Stretch {
    size_t Begin = 0;
    size_t End = 0;
  };
  std::vector<size_t> _dotsAcross;
  std::vector<size_t> _dotsUp;
  Stretch _insideAcross;
  Stretch _insideUp;
  bool _culled = false;
};

}  // namespace bulwark
