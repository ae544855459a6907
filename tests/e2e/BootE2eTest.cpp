// A fresh install played through the real game binary: the boot waits for consent, the loading
// animation and the tracking step, then the main menu shows the stored profile.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Owns a fresh folder for the game's saves. Declare it before the DriverProcess that uses it:
// locals are destroyed in reverse order, so the folder is removed last.
class DataDir {
public:
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "vestara-boot-XXXXXX").string();
        // mkdtemp writes the final name over the six X's, so it needs a mutable buffer. The fatal
        // ASSERT macros cannot be used in a constructor, hence ADD_FAILURE.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~DataDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    std::string Str() const { return path_.string(); }

private:
    fs::path path_;
};

// Offline: the shipped endpoints point at a backend that is not running.
std::vector<std::string> Offline(const DataDir& data, const char* seed) {
    return {VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
            "--seed",       seed,         "--time",  "1700000000"};
}

std::string Scene(DriverProcess& game) { return game.Ask("scene")["scene"].get<std::string>(); }

// Keeps the order of the answer, each entry as name and placement, such as "loading_start home".
// An answer without events gives an empty list, which fails the caller's comparison.
std::vector<std::string> LoadingEvents(DriverProcess& game) {
    std::vector<std::string> out;
    json answer = game.Ask("events");
    for (const json& e : answer["events"])
        if (e["name"] == "loading_start" || e["name"] == "loading_finish")
            out.push_back(e["name"].get<std::string>() + " " + e["params"]["placement"].get<std::string>());
    return out;
}

TEST(BootE2e, ConsentGivenEarlyOpensTheMenuAtTheEndOfTheAnimation) {
    DataDir data;
    std::string name;
    {
        // The block ends the first process before the second launch opens the same folder.
        DriverProcess game(Offline(data, "1"));
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(Scene(game), "Boot");
        EXPECT_EQ(game.Ask("node description")["text"], "Tip: Win more games to unlock more items");
        ASSERT_EQ(game.Ask("until consentAccept 2")["ok"], true);
        ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
        game.Ask("step 1.8");  // about 1.9 s: the animation is still running
        EXPECT_EQ(Scene(game), "Boot");
        // From about 1.9 s this waits until about 2.2 s at most, so with the check above it pins
        // the opening near 2 s.
        ASSERT_EQ(game.Ask("until playerName 0.3")["ok"], true) << "the menu opens as the 2 s animation ends";
        EXPECT_EQ(Scene(game), "MainMenu");

        name = game.Ask("pref get PLAYER_NAME")["value"].get<std::string>();
        EXPECT_TRUE(std::regex_match(name, std::regex("Player[0-9]{6}"))) << name;
        EXPECT_EQ(game.Ask("node playerName")["text"], name);
        EXPECT_EQ(game.Ask("pref get cur_cash")["value"], 1000);
        EXPECT_EQ(game.Ask("pref get cur_gem")["value"], 10);
        EXPECT_EQ(game.Ask("node txtSoftCurrency")["text"], "1000");
        EXPECT_EQ(game.Ask("node txtHardCurrency")["text"], "10");
        EXPECT_EQ(game.Ask("node txtTrophies")["text"], "0");
        // Comparing the whole list also fixes the order: app_open finishes before home starts,
        // with no repeated loading event.
        EXPECT_EQ(LoadingEvents(game),
                  (std::vector<std::string>{"loading_start app_open", "loading_finish app_open", "loading_start home",
                                            "loading_finish home"}));
        EXPECT_EQ(game.Ask("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    // The next launch asks nothing, keeps the name and the balances the player had.
    DriverProcess game(Offline(data, "2"));
    // 420 differs from the 1000 of a fresh install, so granting the starting cash again would show
    // in the checks below.
    ASSERT_EQ(game.Ask("pref set cur_cash int 420")["ok"], true);
    ASSERT_EQ(game.Ask("until playerName 3")["ok"], true);
    EXPECT_EQ(game.Ask("find **/consent")["paths"], json::array());
    // This launch has another seed, so the name has to come from the data folder and not from
    // repeating the same draws.
    EXPECT_EQ(game.Ask("pref get PLAYER_NAME")["value"], name);
    EXPECT_EQ(game.Ask("node txtSoftCurrency")["text"], "420");
    EXPECT_EQ(game.Ask("pref get cur_cash")["value"], 420);
}

TEST(BootE2e, ConsentGivenLateOpensTheMenuWhenItIsGiven) {
    DataDir data;
    DriverProcess game(Offline(data, "1"));
    ASSERT_TRUE(game.Started());
    // Twice the 2 s animation, so the boot can no longer be waiting for that.
    game.Ask("step 4");  // the animation ended long ago
    EXPECT_EQ(Scene(game), "Boot");
    EXPECT_EQ(game.Ask("node consentAccept")["shown"], true);
    // Declining lets the boot go on just as accepting does.
    ASSERT_EQ(game.Ask("tap consentDecline")["ok"], true);
    ASSERT_EQ(game.Ask("until playerName 0.2")["ok"], true);
    EXPECT_EQ(Scene(game), "MainMenu");
    EXPECT_EQ(game.Ask("pref get cur_cash")["value"], 1000);
}

TEST(BootE2e, TheDriverAnswersOnTheBootScreen) {
    DataDir data;
    DriverProcess game(Offline(data, "1"));
    ASSERT_TRUE(game.Started());
    // An unknown node and an unknown command are answered with ok false, and the process goes on
    // to take the commands after them.
    EXPECT_EQ(game.Ask("tap nowhere")["ok"], false);
    EXPECT_EQ(game.Ask("fly away")["ok"], false);
    EXPECT_EQ(game.Ask("step 1")["ok"], true);
    // The start time 1700000000 plus the one second stepped; the two refused commands add no whole
    // second.
    EXPECT_EQ(game.Ask("clock")["utc"], 1700000001);
    EXPECT_EQ(game.Ask("quit"), json({{"ok", true}}));
    EXPECT_EQ(game.Wait(), 0);
    // Read after Wait, once the process has exited, so no later output can be missed.
    EXPECT_EQ(game.RestOfStdout(), "");  // nothing but answers on stdout
}

}  // namespace
}  // namespace vestara::testing
