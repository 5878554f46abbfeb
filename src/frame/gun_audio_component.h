// A gun's own sounds: the shot it makes each time it fires, and the reload loop that runs while
// it is readied for the next shot. Both play from sources of their own, in the sound group, so
// the sound switch mutes them and the battle's pause holds them.
#pragma once

#include <memory>
#include <optional>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/builtin_clips.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

// Where a gun's sources come from; without either the gun is silent (a view read by a tool).
struct GunAudioServices {
  AudioMixer* Mixer = nullptr;
  ClipLibrary* Clips = nullptr;
};

class GunAudioComponent : public ClonableBehaviour<GunAudioComponent>,
                          public IPoolRecycleHandler {
 public:
  static constexpr float ShotVolume = 0.25f;
  static constexpr BuiltInClip DefaultShot = BuiltInClip::Shot;
  static constexpr BuiltInClip DefaultReload = BuiltInClip::Reload;

  // The gun's clips; none: that sound is not played.
  struct Clips {
    std::optional<BuiltInClip> Shot = DefaultShot;
    std::optional<BuiltInClip> Reload = DefaultReload;
  };

  GunAudioComponent() = default;
  // The shot and reload sources are made here, from the mixer of `services`.
  GunAudioComponent(GunAudioServices services, Clips clips);
  // A copy (a view taken from its template) gets sources of its own; it starts silent.
  GunAudioComponent(const GunAudioComponent& other);
  GunAudioComponent& operator=(const GunAudioComponent&) = delete;

  // The shot, once, at ShotVolume; shots overlap rather than cut each other off.
  void PlayShoot();
  // Starts the reload loop; while it runs, a second start leaves it where it is.
  void StartPlayReload();
  void StopPlayReload();
  // Holds both sources where they are, and lets them go on; a gun paused while its reload was
  // asked for starts it held.
  void Pause();
  void UnPause();

  bool IsReloading() const { return _reloading; }
  bool IsPaused() const { return _paused; }
  int ShotsPlayed() const { return _shotsPlayed; }
  // The sources, for whoever needs to hear where they are; null on a silent gun.
  const AudioSource* ShotSource() const { return _audioSourceShot.get(); }
  const AudioSource* ReloadSource() const { return _audioSourceReload.get(); }

  // A gun that is hidden, recycled or destroyed makes no sound.
  void OnDisable() override;
  void OnDestroy() override;
  void OnPoolRecycled() override;

 private:
  void CreateSources();
  void Silence();

  GunAudioServices _services;
  Clips _clips;
  std::shared_ptr<AudioSource> _audioSourceShot;
  std::shared_ptr<AudioSource> _audioSourceReload;
  bool _reloading = false;
  bool _paused = false;
  int _shotsPlayed = 0;
};

}  // namespace bulwark
