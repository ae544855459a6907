/*
 * Logs music and effects in one list, in call order, stamped with game time or 0 without a clock.
 */
#include "engine/Audio.h"

namespace vestara {

void RecordingAudio::PlayMusic(const std::string& clip, bool) {
    musicClip_ = clip;
    musicPlaying_ = true;
    played.push_back({clip, true, gameTime_ ? *gameTime_ : 0});
}

void RecordingAudio::PlayEffect(const std::string& clip) {
    played.push_back({clip, false, gameTime_ ? *gameTime_ : 0});
}

}  // namespace vestara
