// Music, interface sounds and battle jingles, and their two mute switches.
#include "ui/sound_controller.h"

#include "platform/storage/preferences.h"
#include "platform/tween/tween_manager.h"

namespace bulwark {

namespace {

// Gives a new source its clip but does not start it. The group decides which of the two switches
// mutes it.
std::shared_ptr<AudioSource> SourceOf(AudioMixer& mixer, ClipLibrary& clips, BuiltInClip clip,
                                      AudioGroup group = AudioGroup::Sound) {
  std::shared_ptr<AudioSource> source = mixer.CreateSource(group);
  source->SetClip(clips.Get(clip));
  return source;
}

}  // namespace

SoundSources CreateBuiltInSoundSources(AudioMixer& mixer, ClipLibrary& clips) {
  SoundSources sources;
  sources.Music = SourceOf(mixer, clips, BuiltInClip::MusicBed, AudioGroup::Music);
  // The bed loops seamlessly on its own; the controller only restarts a track that stopped.
  sources.Music->SetLoop(true);
  // The remaining sources take the default sound group, so the sound switch covers them all and
  // the music switch touches only the bed.
  sources.OpenWindow = SourceOf(mixer, clips, BuiltInClip::WindowOpen);
  sources.Click = SourceOf(mixer, clips, BuiltInClip::Click);
  sources.Lose = SourceOf(mixer, clips, BuiltInClip::LoseJingle);
  sources.BattleStart = SourceOf(mixer, clips, BuiltInClip::BattleStart);
  sources.BattleWon = SourceOf(mixer, clips, BuiltInClip::WinJingle);
  sources.UpgradeBought = SourceOf(mixer, clips, BuiltInClip::Upgrade);
  sources.TalentUp = SourceOf(mixer, clips, BuiltInClip::TalentUp);
  // These voices start without a clip; PlayEffectClip gives them one each time they are used.
  for (int i = 0; i < EffectVoices; ++i)
    sources.Effects.push_back(mixer.CreateSource(AudioGroup::Sound));
  // Kept as a plain pointer, so the library must live as long as effect clips may be played.
  sources.Clips = &clips;
  return sources;
}

// The sources move into the shared block at once, because fades hold that block and not the
// controller. Nothing sounds and no switch is applied until Start and Update run.
SoundController::SoundController(std::string objectName, AudioMixer& mixer, Preferences& prefs,
                                 TweenManager& tweens, SoundSources sources, float musicVolume,
                                 float battleMusicVolume)
    : SingletonBehaviour(std::move(objectName), "SoundController"),
      _mixer(mixer),
      _prefs(prefs),
      _tweens(tweens),
      _shared(std::make_shared<Shared>(Shared{std::move(sources), true})),
      _musicVolume(musicVolume),
      _battleMusicVolume(battleMusicVolume) {}

SoundController::~SoundController() {
  // Unhooked first, so the loop can't call Update on a controller that has gone. Fades still
  // running keep the shared block alive and see the cleared flag.
  Unhook();
  _shared->Alive = false;
}

void SoundController::Start() {
  if (IsEliminated()) return;
  ResetMusicVolume();
  // Both switches stored in one write of the preferences.
  Preferences::Batch batch(_prefs);
  // A missing value counts as on. The setter writes the result back as 1 or 0, so after Start both
  // preferences are stored.
  SetMusicEnabled(_prefs.GetInt(std::string(MusicPreference), 1) > 0);
  SetSoundEnabled(_prefs.GetInt(std::string(SoundPreference), 1) > 0);
}

void SoundController::Update() {
  if (IsEliminated()) return;
  const std::shared_ptr<AudioSource>& music = _shared->Sources.Music;
  // Runs with the music switched off too: the switch mutes the mixer and does not stop the track.
  if (music != nullptr && !music->IsPlaying()) music->Play();
}

void SoundController::HookInto(FrameLoop& loop) {
  // Hooking in a second time replaces the first hook, so Update never runs twice a frame.
  Unhook();
  _loop = &loop;
  _hook = loop.Add(FramePhase::Behaviours, [this] { Update(); });
}

void SoundController::Unhook() {
  // Clearing the loop below makes a second call harmless.
  if (_loop != nullptr) _loop->Remove(_hook);
  _loop = nullptr;
  _hook = 0;
}

void SoundController::Play(Sound sound) {
  switch (sound) {
    case Sound::OpenWindow:
      return OpenWindow();
    case Sound::Click:
      return Click();
    case Sound::UpgradeBought:
      return UpgradeBought();
    case Sound::TalentUp:
      return TalentUp();
    case Sound::BattleStart:
      return OnBattleStart();
    case Sound::BattleWon:
      return OnBattleWon();
    case Sound::BattleLost:
      return OnBattleLost();
  }
}

// A missing source is simply silent, so callers need not check.
void SoundController::PlaySource(const std::shared_ptr<AudioSource>& source) {
  if (source != nullptr) source->Play();
}

void SoundController::OpenWindow() {
  if (!IsEliminated()) PlaySource(_shared->Sources.OpenWindow);
}

void SoundController::Click() {
  if (!IsEliminated()) PlaySource(_shared->Sources.Click);
}

void SoundController::UpgradeBought() {
  if (!IsEliminated()) PlaySource(_shared->Sources.UpgradeBought);
}

void SoundController::TalentUp() {
  if (!IsEliminated()) PlaySource(_shared->Sources.TalentUp);
}

void SoundController::OnBattleStart() {
  if (IsEliminated()) return;
  PlaySource(_shared->Sources.BattleStart);
  // MusicFade reads the music source without a check, so this return has to come before it. With
  // music, the swell starts 0.7 seconds after the start sound and is complete at 0.9.
  if (_shared->Sources.Music == nullptr) return;
  MusicFade(_battleMusicVolume, SwellSeconds)
      .SetDelay(BattleStartSwellDelay)
      .SetUpdate(TimeBase::Unscaled);
}

void SoundController::OnBattleWon() {
  if (IsEliminated()) return;
  // The music drops from its battle volume to the town volume at once, and the duck starts from
  // there.
  ResetMusicVolume();
  std::shared_ptr<Shared> shared = _shared;
  Sequence jingle = _tweens.NewSequence();
  // The music is down at 1.3 seconds, when the jingle starts. It begins to rise at 3.8 and is back
  // at the town volume at 6.3.
  jingle.AppendInterval(WinDuckDelay);
  AppendFade(jingle, DuckedMusicVolume, DuckSeconds);
  jingle.AppendCallback([shared] {
    if (shared->Alive) PlaySource(shared->Sources.BattleWon);
  });
  jingle.AppendInterval(WinJingleSeconds);
  AppendFade(jingle, _musicVolume, RestoreSeconds);
  jingle.SetUpdate(TimeBase::Unscaled);
}

void SoundController::OnBattleLost() {
  if (IsEliminated()) return;
  // Unlike a win, the jingle starts at once and the music ducks under it from whatever volume it
  // had. It is back at the town volume after 0.2 + 6 + 2.5 = 8.7 seconds.
  PlaySource(_shared->Sources.Lose);
  if (_shared->Sources.Music == nullptr) return;
  Sequence jingle = _tweens.NewSequence();
  AppendFade(jingle, DuckedMusicVolume, DuckSeconds);
  jingle.AppendInterval(LoseJingleSeconds);
  AppendFade(jingle, _musicVolume, RestoreSeconds);
  jingle.SetUpdate(TimeBase::Unscaled);
}

// Needs a music source: the callers check for one first. The lambdas hold the shared block, never
// the controller itself.
Tween SoundController::MusicFade(float to, float seconds) {
  std::shared_ptr<Shared> shared = _shared;
  // A fade that outlives the controller neither reads nor writes the music.
  return _tweens.To([shared] { return shared->Alive ? shared->Sources.Music->Volume() : 0.0f; },
                    [shared](float volume) {
                      if (shared->Alive) shared->Sources.Music->SetVolume(volume);
                    },
                    to, seconds);
}

void SoundController::AppendFade(Sequence& sequence, float to, float seconds) {
  // Keeping the time means the win jingle starts 1.3 seconds in, with music or without.
  if (_shared->Sources.Music == nullptr) {
    sequence.AppendInterval(seconds);  // no music: only the timing stays
  } else {
    sequence.Append(MusicFade(to, seconds));
  }
}

void SoundController::SetMusicEnabled(bool enabled) {
  if (IsEliminated()) return;
  _prefs.SetInt(std::string(MusicPreference), enabled ? 1 : 0);
  // The mixer parameter is separate from the source's own volume. Fades go on while the music is
  // muted, and switching it on again brings back the volume they have reached.
  _mixer.SetFloat(MusicVolumeParameter, enabled ? OnDecibels : OffDecibels);
}

void SoundController::SetSoundEnabled(bool enabled) {
  if (IsEliminated()) return;
  _prefs.SetInt(std::string(SoundPreference), enabled ? 1 : 0);
  _mixer.SetFloat(SoundVolumeParameter, enabled ? OnDecibels : OffDecibels);
}

float SoundController::MusicVolume() const {
  const std::shared_ptr<AudioSource>& music = _shared->Sources.Music;
  // This is the source's own volume; it does not drop to 0 when the music is switched off.
  return music != nullptr ? music->Volume() : 0.0f;
}

void SoundController::ResetMusicVolume() {
  if (_shared->Sources.Music != nullptr) _shared->Sources.Music->SetVolume(_musicVolume);
}

void SoundController::PlayEffectClip(const std::string& clip, float volume) {
  const SoundSources& sources = _shared->Sources;
  const std::optional<BuiltInClip> id = ParseBuiltInClip(clip);
  // The check for an empty list also protects the remainder below from a division by zero.
  if (!id || sources.Clips == nullptr || sources.Effects.empty()) return;
  // The voices take turns whether or not they have finished: with six of them, the seventh effect
  // cuts off the first.
  const std::shared_ptr<AudioSource>& voice = sources.Effects[_nextEffect % sources.Effects.size()];
  // Moves on before the null check, so a missing voice costs one effect and does not block the
  // next.
  ++_nextEffect;
  if (voice == nullptr) return;
  voice->Stop();
  voice->SetClip(sources.Clips->Get(*id));
  voice->SetVolume(volume);
  voice->Play();
  // Counts only the clips that reached a voice; unknown names and missing voices leave no entry.
  ++_effectsPlayed[clip];
}

int SoundController::EffectsPlayed(const std::string& clip) const {
  // Uses find so that asking about a clip never adds an entry for it.
  const auto found = _effectsPlayed.find(clip);
  return found != _effectsPlayed.end() ? found->second : 0;
}

}  // namespace bulwark
