// The popup animation shared by every screen: in with the open sound, out with the close sound,
// hidden at the end; a popup already hidden is left alone.
#include "game/common/PopupAnimation.h"

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

int Plays(const RecordingAudio& audio, const std::string& clip) {
    int n = 0;
    for (const auto& p : audio.played) n += p.clip == clip;
    return n;
}

TEST(PopupAnimationTest, OpensAndClosesWithItsSoundsAndHidesAtTheEnd) {
    Runtime runtime(RuntimeConfig{});
    RecordingAudio audio;
    runtime.SetAudio(&audio);
    Node* popup = runtime.CreateNode("popup");
    Node* bg = popup->CreateChild("bg");
    Node* content = popup->CreateChild("content");
    popup->SetActive(false);

    PopupAnimation::Show(*popup);
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(bg->groupAlpha, 0);
    EXPECT_EQ(content->localScale.x, 0);
    runtime.RunFor(PopupAnimation::kOpenSeconds + 0.05, kFrame);
    EXPECT_FLOAT_EQ(bg->groupAlpha, 1);
    EXPECT_FLOAT_EQ(content->localScale.x, 1);
    EXPECT_EQ(Plays(audio, "open_popup"), 1);

    int hidden = 0;
    PopupAnimation::Close(*popup, [&hidden] { ++hidden; });
    EXPECT_TRUE(popup->ActiveSelf()) << "still closing";
    runtime.RunFor(PopupAnimation::kCloseSeconds + 0.05, kFrame);
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Plays(audio, "close_popup"), 1);

    // Closing what is closed does nothing.
    PopupAnimation::Close(*popup, [&hidden] { ++hidden; });
    runtime.RunFor(0.5, kFrame);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Plays(audio, "close_popup"), 1);
}

}  // namespace
}  // namespace vestara
