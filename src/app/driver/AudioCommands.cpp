// Driver command that reads what the run's recording audio plays: the music clip, whether it
// plays and at what volume, and the effects played since the previous "audio" (names in order).
#include <memory>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Audio.h"
#include "engine/Runtime.h"

namespace vestara {

using namespace driver;

namespace {

// How far the previous answer read the audio's record.
struct AudioCursor {
    const RecordingAudio* audio = nullptr;
    size_t read = 0;
};

json AudioState(Driver& d, AudioCursor& cursor) {
    const auto* audio = dynamic_cast<const RecordingAudio*>(&d.GetRuntime().GetAudio());
    if (!audio) return Fail("this run's audio keeps no record (a front end plays it)");
    if (audio != cursor.audio || cursor.read > audio->played.size()) cursor = {audio, 0};
    json effects = json::array();
    for (size_t i = cursor.read; i < audio->played.size(); ++i)
        if (!audio->played[i].music) effects.push_back(audio->played[i].clip);
    cursor.read = audio->played.size();
    return json{{"ok", true},
                {"music", audio->MusicClip()},
                {"playing", audio->MusicPlaying()},
                {"volume", Number(audio->MusicVolume())},
                {"effects", std::move(effects)},
                {"effects_volume", Number(audio->effectsVolume)},
                {"time", Seconds(d.GameTime())}};
}

}  // namespace

void AddAudioCommands(DriverCommands& table) {
    auto cursor = std::make_shared<AudioCursor>();
    table.Add("audio", {"audio"}, [cursor](Driver& d, std::string_view rest) {
        if (!Trim(rest).empty()) return Fail("audio takes nothing more");
        return AudioState(d, *cursor);
    });
}

}  // namespace vestara
