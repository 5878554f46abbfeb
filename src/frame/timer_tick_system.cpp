// The countdown rules: plain timers, timed buffs and the death timer.
#include "frame/timer_tick_system.h"

#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/simple_timer.h"
#include "frame/timers.h"

namespace bulwark {

namespace {

template <class T>
SimpleTimer& CountdownOf(T& component) {
  return component.Timer;
}
// The wave timing carries a bare countdown as its component.
SimpleTimer& CountdownOf(SimpleTimer& timer) {
  return timer;
}

// Completion is tested before ticking, so the step that takes a countdown
// below zero still leaves its component for the owners to read; the next step
// removes it. Returns true when the countdown has run out.
bool ExpireOrTick(SimpleTimer& timer, float deltaTime) {
  if (timer.IsCompleted()) return true;
  timer.Tick(deltaTime);
  return false;
}

}  // namespace

template <class T>
TimerTickSystem::Step TimerTickSystem::Plain() {
  return Step{&_world.GetFilter(Include<T>{}), &TimerTickSystem::TickPlain<T>};
}

template <class T>
TimerTickSystem::Step TimerTickSystem::Buffed() {
  return Step{&_world.GetFilter(Include<T>{}), &TimerTickSystem::TickBuff<T>};
}

// Deleting while iterating is safe: the filter holds the membership change
// back until the loop ends, so every member is visited exactly once.
// The passes hand each member its countdown; a countdown deleted is not touched again.
template <class T>
void TimerTickSystem::TickPlain(Filter& members) {
  members.Each<T>([&](Entity e, T& component) {
    if (ExpireOrTick(CountdownOf(component), _time.DeltaTime)) _world.Del<T>(e);
  });
}

template <class T>
void TimerTickSystem::TickBuff(Filter& members) {
  members.Each<T>([&](Entity e, T& component) {
    Buff& buff = component.Buff;
    // A permanent buff was made with a negative length: it looks expired but
    // only its owner ends it.
    if (buff.Permanent) return;
    if (!ExpireOrTick(buff.Timer, _time.DeltaTime)) return;
    _world.Del<T>(e);
    // A buff entity is its buff and the group it is for; once the buff has run out the group
    // alone would keep the entity alive for ever. An entity that carries more (a tower names
    // its group too) keeps it.
    if (e.IsAlive() && _world.ComponentCount(e) == 1 && _world.Has<BuffTargetComponent>(e)) {
      _world.Del<BuffTargetComponent>(e);
    }
  });
}

void TimerTickSystem::TickDeathTimers(Filter& members) {
  members.Each<DeathTimer>([&](Entity e, DeathTimer& death) {
    if (!ExpireOrTick(death.Timer, _time.DeltaTime)) return;
    // The request goes on first: when the death timer is the entity's last
    // component, deleting it first would end the entity, and the request could
    // no longer be got through the now stale handle.
    _world.Get<IsDestroyEntityRequest>(e);
    _world.Del<DeathTimer>(e);
  });
}

TimerTickSystem::TimerTickSystem(World& world, const Time& time)
    : _world(world),
      _time(time),
      _steps{
          Plain<AttackCooldownTimer>(),
          Plain<Stunned>(),
          Plain<Slowed>(),
          Plain<AlternativeFire>(),
          Plain<AbilityCooldownTimer>(),
          Plain<RecoveryTimer>(),
          Plain<PubIncomeTimer>(),
          Buffed<AttackSpeedBuff>(),
          Buffed<AttackDamageBuff>(),
          Buffed<GoldIncomeBuff>(),
          Buffed<ExperienceIncomeBuff>(),
          Step{&world.GetFilter(Include<DeathTimer>{}), &TimerTickSystem::TickDeathTimers},
          Plain<SimpleTimer>(),
      } {}

void TimerTickSystem::Run() {
  // Most kinds of countdown have no holder at a time: their passes are skipped.
  for (const Step& step : _steps) {
    if (!step.Members->Empty()) (this->*step.Rule)(*step.Members);
  }
}

}  // namespace bulwark
