// Returning short-lived effects to the pool.
#include "battle/effect_lifetime.h"

#include <utility>

#include "platform/scene/object_pool.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

EffectLifetime::~EffectLifetime() {
  if (_countdown) _countdown->Dispose();
}

void EffectLifetime::OnEnable() {
  if (_scheduler != nullptr) Start(*_scheduler, _pool);
}

void EffectLifetime::OnDisable() {
  if (!_countdown) return;
  _countdown->Dispose();
  _countdown.reset();
}

void EffectLifetime::OnDestroy() {
  OnDisable();
}

void EffectLifetime::Start(Scheduler& scheduler, ObjectPool* pool) {
  OnDisable();
  _countdown = scheduler.After(Seconds, [this, pool] { Expire(pool); });
}

void EffectLifetime::Expire(ObjectPool* pool) {
  // The countdown has fired; forgetting it first keeps the recycling below (which disables this
  // behaviour) from disposing of the timer that is running it.
  _countdown.reset();
  SceneObject* object = Object();
  if (object == nullptr || object->IsDestroyed()) return;
  if (pool != nullptr && object->GetBehaviour<PoolMarker>() != nullptr) {
    pool->RecycleInstance(object);
  } else {
    object->SetActive(false);
  }
}

}  // namespace bulwark
