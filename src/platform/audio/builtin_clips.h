// The game's own sounds, synthesised when first heard instead of shipped as files.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace bulwark {

enum class BuiltInClip {
  Click,
  WindowOpen,
  Upgrade,
  TalentUp,
  Shot,
  Reload,  // loops seamlessly
  Explosion,
  BattleStart,
  WinJingle,
  LoseJingle,
  MusicBed,  // loops seamlessly: four chords of two seconds
};

inline constexpr int BuiltInClipCount = static_cast<int>(BuiltInClip::MusicBed) + 1;

std::string_view BuiltInClipName(BuiltInClip clip);
std::optional<BuiltInClip> ParseBuiltInClip(std::string_view name);
// Length in seconds; the clip has exactly FramesFor(this) frames.
float BuiltInClipSeconds(BuiltInClip clip);
AudioClip MakeBuiltInClip(BuiltInClip clip);

// Gives each clip once and shares it; its samples are made the first time it is heard.
class ClipLibrary {
 public:
  const std::shared_ptr<const AudioClip>& Get(BuiltInClip clip);
  // The clips given out so far.
  std::vector<std::shared_ptr<const AudioClip>> Given() const;

 private:
  std::array<std::shared_ptr<const AudioClip>, BuiltInClipCount> _clips;
};

}  // namespace bulwark
