// The battle's speed and pause, and the time scale they give.
#include "frame/battle_pace.h"

#include "platform/storage/preferences.h"

namespace bulwark {

BattlePace::BattlePace(Preferences* prefs) : _prefs(prefs) {
  // Without preferences the pace starts at MinSpeed.
  const int stored = prefs != nullptr ? prefs->GetInt(SpeedPreference, MinSpeed) : MinSpeed;
  _speed = stored >= MinSpeed && stored <= MaxSpeed ? stored : MinSpeed;
}

bool BattlePace::SetSpeed(int speed) {
  if (speed < MinSpeed || speed > MaxSpeed) return false;
  _speed = speed;
  if (_prefs != nullptr) _prefs->SetInt(SpeedPreference, speed);
  return true;
}

int BattlePace::CycleSpeed() {
  // At 3 the next value is 1, otherwise 2 or 3, so SetSpeed's range check passes and its result
  // can be ignored.
  SetSpeed(_speed >= MaxSpeed ? MinSpeed : _speed + 1);
  return _speed;
}

float BattlePace::TimeScale(bool inBattle, std::optional<float> tutorialScale) const {
  if (_paused) return 0.0f;
  // Tests presence, not value: a tutorial scale of 0 is returned as 0 and does not fall through to
  // the speed.
  if (tutorialScale) return *tutorialScale;
  return inBattle ? static_cast<float>(_speed) : 1.0f;
}

}  // namespace bulwark
