// The contestant cards on the real match screen: the player's name and avatar from the profile, the
// competitor's from the opponent search, or drawn from the pack when no search named one, and then
// the same on every card of the match.
#include "game/judging/ContestantCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/judging/GradingScoreAnim.h"
#include "game/match/ScreenTestSupport.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

std::vector<std::string> PackNames() {
    std::ifstream in(std::string(VESTARA_CONTENT) + "/text/sample_names.json", std::ios::binary);
    nlohmann::json doc = nlohmann::json::parse(std::string((std::istreambuf_iterator<char>(in)), {}), nullptr, false);
    return doc.is_array() ? doc.get<std::vector<std::string>>() : std::vector<std::string>{};
}

struct Cards {
    Cards() {
        w.TutorialDone(true);
        w.Open(31);
        for (int i = 0; i < 3; ++i) w.profile->sampleAvatars.push_back(w.sprites.Get("avatars/avatar_" + std::to_string(i)));
        w.profile->playerName = "Ada";
        w.profile->playerAvatar = w.profile->sampleAvatars[1];
        player = w.ui->playerCard;
        rival = w.ui->competitorCard;
        display = GradingScoreAnim::instance->competitorScore->Get<ContestantCard>();
    }
    ScreenWorld w;
    ContestantCard* player = nullptr;
    ContestantCard* rival = nullptr;
    ContestantCard* display = nullptr;
};

TEST(ContestantCardTest, WithoutAnOpponentSearchTheCompetitorIsDrawnFromThePackAndKeptForTheMatch) {
    Cards c;
    ASSERT_TRUE(c.player && c.rival && c.display);
    c.player->Fill();
    c.rival->Fill();
    EXPECT_EQ(c.player->name->text, "Ada");
    EXPECT_EQ(c.player->avatar->sprite, c.w.profile->sampleAvatars[1]);
    const std::vector<std::string> names = PackNames();
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), c.rival->name->text), names.end()) << c.rival->name->text;
    EXPECT_EQ(c.w.profile->competitorName, c.rival->name->text);
    ASSERT_NE(c.w.profile->competitorAvatar, nullptr);
    EXPECT_NE(c.w.profile->competitorAvatar, c.w.profile->playerAvatar) << "not the player's own face";
    EXPECT_EQ(c.rival->avatar->sprite, c.w.profile->competitorAvatar);
    // The score display of the show: the same competitor, not a second draw.
    c.display->Fill();
    EXPECT_EQ(c.display->name->text, c.rival->name->text);
    EXPECT_EQ(c.display->avatar->sprite, c.rival->avatar->sprite);
}

TEST(ContestantCardTest, ACompetitorNamedByTheOpponentSearchIsShownAsIs) {
    Cards c;
    c.w.profile->competitorName = "Zoe";
    c.w.profile->competitorAvatar = c.w.profile->sampleAvatars[2];
    c.rival->Fill();
    EXPECT_EQ(c.rival->name->text, "Zoe");
    EXPECT_EQ(c.rival->avatar->sprite, c.w.profile->sampleAvatars[2]);
}

}  // namespace
}  // namespace vestara
