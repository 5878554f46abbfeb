// The shot and reload sources of a gun.
#include "frame/gun_audio_component.h"

#include <utility>

namespace bulwark {

// Gives a gun two sound sources and steers them as it fires, reloads, pauses and leaves play. Both
// constructors go through CreateSources, so a copy takes over the mixer, clip library and clip
// choice but gets sources of its own and starts with cleared flags and count. The reload and pause
// flags are kept apart from the sources, so they also work on a gun that has none. Disabling,
// destroying and recycling all end in Silence.
GunAudioComponent::GunAudioComponent(GunAudioServices services, Clips clips)
    : _services(services), _clips(clips) {
  CreateSources();
}

GunAudioComponent::GunAudioComponent(const GunAudioComponent& other)
    : ClonableBehaviour<GunAudioComponent>(other),
      IPoolRecycleHandler(other),
      _services(other._services),
      _clips(other._clips) {
  CreateSources();
}

void GunAudioComponent::CreateSources() {
  if (_services.Mixer == nullptr || _services.Clips == nullptr) return;
  if (_clips.Shot) {
    _audioSourceShot = _services.Mixer->CreateSource(AudioGroup::Sound);
    _audioSourceShot->SetClip(_services.Clips->Get(*_clips.Shot));
  }
  if (_clips.Reload) {
    _audioSourceReload = _services.Mixer->CreateSource(AudioGroup::Sound);
    _audioSourceReload->SetClip(_services.Clips->Get(*_clips.Reload));
    _audioSourceReload->SetLoop(true);
  }
}

void GunAudioComponent::PlayShoot() {
  ++_shotsPlayed;
  if (_audioSourceShot == nullptr) return;
  _audioSourceShot->PlayOneShot(_audioSourceShot->Clip(), ShotVolume);
  // A shot fired during a pause is started and then held, so it sounds once UnPause is called.
  if (_paused) _audioSourceShot->Pause();
}

void GunAudioComponent::StartPlayReload() {
  if (_reloading) return;
  _reloading = true;
  if (_audioSourceReload == nullptr) return;
  _audioSourceReload->Play();
  if (_paused) _audioSourceReload->Pause();
}

void GunAudioComponent::StopPlayReload() {
  _reloading = false;
  if (_audioSourceReload != nullptr) _audioSourceReload->Stop();
}

void GunAudioComponent::Pause() {
  _paused = true;
  if (_audioSourceShot != nullptr) _audioSourceShot->Pause();
  if (_audioSourceReload != nullptr) _audioSourceReload->Pause();
}

void GunAudioComponent::UnPause() {
  _paused = false;
  if (_audioSourceShot != nullptr) _audioSourceShot->UnPause();
  if (_audioSourceReload != nullptr) _audioSourceReload->UnPause();
}

void GunAudioComponent::Silence() {
  // The pause flag is cleared too, or a gun reused from the pool would hold its next shot at once;
  // the shot count carries on.
  _reloading = false;
  _paused = false;
  if (_audioSourceShot != nullptr) _audioSourceShot->Stop();
  if (_audioSourceReload != nullptr) _audioSourceReload->Stop();
}

void GunAudioComponent::OnDisable() {
  Silence();
}

void GunAudioComponent::OnDestroy() {
  Silence();
}

void GunAudioComponent::OnPoolRecycled() {
  Silence();
}

}  // namespace bulwark
