// Readers of the battle's scene behaviours.
#include "battle/battle_behaviours.h"

#include <memory>
#include <string_view>

#include "battle/effect_lifetime.h"
#include "frame/scene_loader.h"
#include "platform/nav/nav_mesh_agent.h"

namespace bulwark {
namespace {

// An absent field leaves `out` as it was, which is how the defaults of a freshly made NavMeshAgent
// survive.
void ReadOptionalNumber(ContentObject& fields, std::string_view key, bool exclusive, float& out) {
  ContentValue value = fields.Field(key);
  if (value.IsPresent()) ReadNumberFrom(value, 0.0f, exclusive, out);
}

}  // namespace

void RegisterBattleBehaviours(BehaviourRegistry& registry, NavigationSystem& navigation,
                              Scheduler* scheduler, ObjectPool* pool) {
  // The reader holds `navigation` by reference and runs whenever a view names this behaviour, so
  // the navigation system must outlive the registry's use.
  registry.Register("NavMeshAgent", [&navigation](BehaviourContext& context) {
    auto agent = std::make_shared<NavMeshAgent>(navigation);
    ContentObject& fields = context.Fields();
    ReadOptionalNumber(fields, "Speed", false, agent->Speed);
    ReadOptionalNumber(fields, "Radius", false, agent->Radius);
    ReadOptionalNumber(fields, "StoppingDistance", false, agent->StoppingDistance);
    ReadOptionalNumber(fields, "AngularSpeed", false, agent->AngularSpeed);
    // Without deceleration a knocked-back unit would slide for ever.
    ReadOptionalNumber(fields, "Acceleration", true, agent->Acceleration);
    context.Object().AttachBehaviour(std::move(agent));
  });
  // Both pointers are captured as they are at registration, null included, and handed to every
  // EffectLifetime made here.
  registry.Register("EffectLifetime", [scheduler, pool](BehaviourContext& context) {
    auto lifetime = std::make_shared<EffectLifetime>(scheduler, pool);
    // Read without the presence check used for the agent's fields, because Seconds is not
    // optional.
    ReadNumberFrom(context.Fields().Field("Seconds"), 0.0f, true, lifetime->Seconds);
    context.Object().AttachBehaviour(std::move(lifetime));
  });
}

}  // namespace bulwark
