// Clip length arithmetic.
#include "platform/audio/audio_clip.h"

#include <cmath>

namespace bulwark {

// Converts a length in seconds to a whole number of frames at the clip sample rate.
size_t FramesFor(float seconds) {
  // Written as a negated comparison so that NaN also gives 0.
  if (!(seconds > 0.0f)) return 0;
  if (seconds > AudioClip::MaxSeconds) seconds = AudioClip::MaxSeconds;
  return static_cast<size_t>(std::llround(static_cast<double>(seconds) * AudioClip::SampleRate));
}

}  // namespace bulwark
