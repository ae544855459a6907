// Sound recipes to Ogg Vorbis: each clip of sound/sounds.json is a list of synthesised events (sine,
// triangle, square, saw, bell or filtered noise, with glide, vibrato, repeats and an
// attack/release envelope) and note tracks ("C5/0.5 E5/0.5 G5+C6/1 -/1"), mixed, normalised and
// encoded mono at kRate. Looping clips fold their tails back to the start so the loop is seamless.
#pragma once

#include <string>
#include <vector>

#include "vestara-content/BuildContext.h"

namespace vestara::content {

class SoundSynth {
public:
    static constexpr int kRate = 22050;

    // Renders one clip recipe into samples in [-1, 1]; errors name what could not be read.
    static std::vector<float> Render(const Json& clip, std::vector<std::string>& errors);
    // Frequency of a note name such as "A4" or "C#5"; 0 for a rest or a bad name.
    static double NoteFrequency(const std::string& name);

    // Writes sounds/<name>.ogg for every clip of the recipes.
    static void WriteAll(BuildContext& ctx);
};

}  // namespace vestara::content
