// The fire events of the towers' attack clips against their shots per period.
#include "battle/tower_fire_events.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/character_animation.h"
#include "platform/scene/scene_object.h"
#include "town/hero_balance.h"

namespace bulwark {
namespace {

// The JSON path of the attack clip's fire events of view `id` in its views file, or of the view
// itself when it has no animation entry; "" when the file has no such view.
std::string FireEventsPath(const std::string& file, const std::string& id) {
  try {
    std::optional<ContentError> error;
    std::optional<std::string> text = ContentReader::ReadFile(file, error);
    if (!text) return "";
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    const auto list = document.is_object() ? document.find("Views") : document.end();
    if (list == document.end() || !list->is_array()) return "";
    for (size_t i = 0; i < list->size(); ++i) {
      const nlohmann::json& view = (*list)[i];
      if (!view.is_object() || view.value("Id", std::string()) != id) continue;
      std::string base = AppendPath("/Views", i);
      const auto behaviours = view.find("Behaviours");
      if (behaviours == view.end() || !behaviours->is_array()) return base;
      for (size_t j = 0; j < behaviours->size(); ++j) {
        const nlohmann::json& behaviour = (*behaviours)[j];
        if (!behaviour.is_object() ||
            behaviour.value("Type", std::string()) != "CharacterAnimation")
          continue;
        return AppendPath(AppendPath(AppendPath(AppendPath(base, "Behaviours"), j), "Attack"),
                          "FireEvents");
      }
      return base;
    }
  } catch (const std::exception&) {
    // Only resource exhaustion gets here; the fault is still reported, without its place.
  }
  return "";
}

std::vector<std::string> ViewsOf(const TowerBlueprint& tower) {
  std::vector<std::string> ids;
  auto add = [&ids](const std::string& id) {
    if (id.empty()) return;
    for (const std::string& known : ids) {
      if (known == id) return;
    }
    ids.push_back(id);
  };
  add(tower.Prefab());
  const HeroBalance* balance = tower.Balance();
  if (balance == nullptr) return ids;
  add(balance->GetHeroPromotionBalance1().View);
  for (const HeroPromotionBalance& stage : balance->GetHeroPromotionBalance2())
    add(stage.View);
  for (const HeroPromotionBalance& stage : balance->GetHeroPromotionBalance3())
    add(stage.View);
  return ids;
}

}  // namespace

std::optional<ContentError> CheckTowerFireEvents(const ViewLibrary& views,
                                                 const BlueprintDictionary& blueprints) {
  for (const auto& blueprint : blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr || tower->Balance() == nullptr) continue;
    const int32_t shots = tower->Balance()->ShotsPerPeriod();
    if (shots <= 1) continue;
    for (const std::string& id : ViewsOf(*tower)) {
      const CharacterAnimation* animation = views.FindBehaviour<CharacterAnimation>(id);
      if (animation == nullptr) continue;  // a view that is not animated strikes without a clip
      // A clip without fire events strikes once, at its start.
      const size_t events = animation->Description.Attack.Events.empty()
                                ? 1
                                : animation->Description.Attack.Events.size();
      if (events >= static_cast<size_t>(shots)) continue;
      const std::string& file = views.SourceOf(id);
      return ContentError{
          file, FireEventsPath(file, id),
          fmt::format("at least {} fire events in the attack clip of view {}: tower {} fires {} "
                      "shots per attack, one at each fire event ({} found)",
                      shots, id, tower->GetId(), shots, events)};
    }
  }
  return std::nullopt;
}

}  // namespace bulwark
