// The game's sound: the looping background music with its battle-time volume changes, the
// interface sounds, the battle jingles, and the music and sound switches kept in the preferences.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/singleton_behaviour.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/builtin_clips.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class Preferences;
class TweenManager;

// The sources the controller plays; any may be missing (that sound is then silent). The
// controller keeps them alive; the mixer plays them.
// Voices for one-shot effect clips, taken in turn.
inline constexpr int EffectVoices = 6;

struct SoundSources {
  std::shared_ptr<AudioSource> Music;
  std::shared_ptr<AudioSource> OpenWindow;
  std::shared_ptr<AudioSource> Click;
  std::shared_ptr<AudioSource> Lose;
  std::shared_ptr<AudioSource> BattleStart;
  std::shared_ptr<AudioSource> BattleWon;
  std::shared_ptr<AudioSource> UpgradeBought;
  std::shared_ptr<AudioSource> TalentUp;
  // The voices of one-shot effect clips (attacks, spells, shots, explosions), and where their
  // clips come from; without either, effect clips are not played.
  std::vector<std::shared_ptr<AudioSource>> Effects;
  ClipLibrary* Clips = nullptr;
};

// The game's own sounds in sources of `mixer`: the looping music bed in the music group, the
// rest in the sound group.
SoundSources CreateBuiltInSoundSources(AudioMixer& mixer, ClipLibrary& clips);

class SoundController : public SingletonBehaviour<SoundController>, public ISoundController {
 public:
  // Preferences: on (> 0, the default) or off.
  static constexpr std::string_view MusicPreference = "Music";
  static constexpr std::string_view SoundPreference = "Sound";
  // Mixer parameters and their two settings.
  static constexpr std::string_view MusicVolumeParameter = AudioMixer::MusicVolume;
  static constexpr std::string_view SoundVolumeParameter = AudioMixer::SoundVolume;
  static constexpr float OnDecibels = 0.0f;
  static constexpr float OffDecibels = -100.0f;

  // The music's volumes in town and in battle, and how low it ducks under a jingle.
  static constexpr float DefaultMusicVolume = 0.5f;
  static constexpr float DefaultBattleMusicVolume = 0.75f;
  static constexpr float DuckedMusicVolume = 0.1f;
  // Battle start: the music swells this long after the start sound, over SwellSeconds.
  static constexpr float BattleStartSwellDelay = 0.7f;
  static constexpr float SwellSeconds = 0.2f;
  // Battle won: the music ducks after WinDuckDelay, the jingle plays, and after WinJingleSeconds
  // the music comes back over RestoreSeconds.
  static constexpr float WinDuckDelay = 1.1f;
  static constexpr float DuckSeconds = 0.2f;
  static constexpr float WinJingleSeconds = 2.5f;
  static constexpr float RestoreSeconds = 2.5f;
  // Battle lost: the music ducks at once and comes back after LoseJingleSeconds.
  static constexpr float LoseJingleSeconds = 6.0f;

  // The mixer and preferences must outlive the controller. Its fades stay with the
  // tween manager, which may go before or after it: a fade that outlives the controller does
  // nothing. Fades run in unscaled time, so a slowed game does not stretch a jingle's timing.
  SoundController(std::string objectName, AudioMixer& mixer, Preferences& prefs,
                  TweenManager& tweens, SoundSources sources,
                  float musicVolume = DefaultMusicVolume,
                  float battleMusicVolume = DefaultBattleMusicVolume);
  ~SoundController() override;

  // The music at its town volume; music and sound as the preferences say.
  void Start();
  // Once a frame: the music loops forever.
  void Update();
  // Runs Update in the loop's per-frame behaviours; the loop must outlive the hook.
  void HookInto(FrameLoop& loop);
  void Unhook();

  void Play(Sound sound) override;
  // A built-in clip by its name on the next effect voice; an unknown name plays nothing.
  void PlayEffectClip(const std::string& clip, float volume) override;
  // How many times an effect clip of that name was played.
  int EffectsPlayed(const std::string& clip) const;
  void OpenWindow();
  void Click();
  void UpgradeBought();
  void TalentUp();
  void OnBattleStart();
  void OnBattleWon();
  void OnBattleLost();

  // Stores the preference and mutes or unmutes through the mixer.
  void SetMusicEnabled(bool enabled);
  void SetSoundEnabled(bool enabled);

  // The music source's volume (0 without one).
  float MusicVolume() const;
  // Puts the music back at its town volume.
  void ResetMusicVolume();

 private:
  // Fades and delayed calls hold this, so they can tell when the controller has gone.
  struct Shared {
    SoundSources Sources;
    bool Alive = true;
  };

  Tween MusicFade(float to, float seconds);
  void AppendFade(Sequence& sequence, float to, float seconds);
  static void PlaySource(const std::shared_ptr<AudioSource>& source);

  AudioMixer& _mixer;
  Preferences& _prefs;
  TweenManager& _tweens;
  std::shared_ptr<Shared> _shared;
  float _musicVolume;
  float _battleMusicVolume;
  FrameLoop* _loop = nullptr;
  LoopHookId _hook = 0;
  size_t _nextEffect = 0;
  std::map<std::string, int, std::less<>> _effectsPlayed;
};

}  // namespace bulwark
