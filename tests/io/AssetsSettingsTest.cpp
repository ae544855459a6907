/*
 * These tests write a small content pack to a temporary folder and read it back through Assets,
 * then feed JSON text to Settings. The asset half fixes which folder and extension each kind of
 * lookup uses, and separates a missing file, which is silent, from a name leading out of the pack,
 * which is logged. The settings half covers which values are kept, how bad text is handled, what
 * Describe hides and how one base address replaces the endpoints. A LogCatcher sees only what is
 * logged after it is made, so where it is declared decides which calls are counted.
 */
#include <gtest/gtest.h>

#include "IoTestSupport.h"
#include "io/Assets.h"
#include "io/Settings.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;
using testing::LogCatcher;
using testing::TempDir;

// googletest makes a new fixture for each test, so every one gets its own folder and may delete or
// change files in it.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Put("settings.json", "{}");
        Put("text/topics.json", "[1]");
        Put("text/names.txt", "Ann\nBea");
        // The same name exists with two extensions, here and again under sounds, so the lookups
        // show which one is preferred.
        Put("text/both.json", "json wins");
        Put("text/both.txt", "txt");
        Put("bytes/uploads/item/black.png", "PNG");
        Put("sprites/ui/btn.png", "sprite");
        Put("ui/PopupShop.json", "{\"name\":\"PopupShop\"}");
        Put("sounds/appear_model.wav", "wav");
        Put("sounds/music.ogg", "ogg");
        Put("sounds/both.wav", "wav");
        Put("sounds/both.ogg", "ogg");
        // Written beside the pack and not in it: a real file that a name climbing out of the pack
        // would reach.
        testing::WriteFile(dir_ / "outside.txt", "outside");
        // The link itself sits in the text folder under an ordinary name, so checking the name
        // alone would not catch it; its target has to be resolved.
        fs::create_symlink(dir_ / "outside.txt", dir_ / "pack" / "text" / "escape.txt");
    }
    void Put(const std::string& rel, const std::string& bytes) { testing::WriteFile(dir_ / "pack" / rel, bytes); }

    TempDir dir_;
};

TEST_F(AssetsTest, LooksUpEachKindOfFileInItsFolder) {
    Assets assets(dir_ / "pack");
    EXPECT_TRUE(assets.Valid());
    EXPECT_EQ(assets.ReadText("topics"), "[1]");
    EXPECT_EQ(assets.ReadText("names"), "Ann\nBea");
    EXPECT_EQ(assets.ReadText("both"), "json wins");
    EXPECT_EQ(assets.ReadBytes("uploads/item/black.png"), "PNG");
    EXPECT_EQ(assets.SpritePath("ui/btn"), dir_ / "pack" / "sprites" / "ui" / "btn.png");
    EXPECT_EQ(assets.ReadPrefab("PopupShop"), "{\"name\":\"PopupShop\"}");
    EXPECT_EQ(assets.SoundPath("appear_model"), dir_ / "pack" / "sounds" / "appear_model.wav");
    EXPECT_EQ(assets.SoundPath("music"), dir_ / "pack" / "sounds" / "music.ogg");
    EXPECT_EQ(assets.SoundPath("both"), dir_ / "pack" / "sounds" / "both.wav");
    EXPECT_EQ(assets.ReadFile("ui/PopupShop.json"), assets.ReadPrefab("PopupShop"));
    // The names come back in alphabetical order, not in the order the fixture wrote them, and both
    // files named both are listed.
    EXPECT_EQ(assets.List("sounds"), (std::vector<std::string>{"appear_model.wav", "both.ogg", "both.wav", "music.ogg"}));
    EXPECT_EQ(assets.List("sprites"), std::vector<std::string>{});  // sub-folders are not files
    EXPECT_EQ(assets.List(""), std::vector<std::string>{"settings.json"});

    LogCatcher log;
    EXPECT_EQ(assets.ReadText("nope"), std::nullopt);
    EXPECT_EQ(assets.SpritePath("nope"), std::nullopt);
    EXPECT_EQ(assets.SoundPath("nope"), std::nullopt);
    EXPECT_EQ(assets.List("nope"), std::vector<std::string>{});
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is an ordinary answer";
}

TEST_F(AssetsTest, NamesThatLeaveThePackAreRefused) {
    Assets assets(dir_ / "pack");
    LogCatcher log;
    EXPECT_EQ(assets.ReadFile("../outside.txt"), std::nullopt);
    EXPECT_EQ(assets.ReadFile("/etc/passwd"), std::nullopt);
    // Text names are looked up in the text folder, so two steps up lead to outside.txt, which
    // exists; the empty answer is therefore a refusal and not a missing file.
    EXPECT_EQ(assets.ReadText("../../outside"), std::nullopt);
    EXPECT_EQ(assets.ReadText("escape"), std::nullopt);  // a link out of the pack
    EXPECT_EQ(assets.ReadBytes(""), std::nullopt);
    EXPECT_EQ(assets.SpritePath("../x"), std::nullopt);
    EXPECT_EQ(assets.List(".."), std::vector<std::string>{});
    // Seven refused calls, seven lines, whereas the missing names in the test before log none.
    EXPECT_EQ(log.Lines().size(), 7u);
}

TEST_F(AssetsTest, APackWithoutSettingsIsNotValid) {
    fs::remove(dir_ / "pack" / "settings.json");
    EXPECT_FALSE(Assets(dir_ / "pack").Valid());
    EXPECT_FALSE(Assets(dir_ / "no-such-pack").Valid());
    // Only the last part of the path is compared, so the test does not depend on where the content
    // folder lies.
    EXPECT_EQ(Assets::DefaultRoot().filename(), "content");
}

TEST(Settings, ReadsAFlatObjectOfStringsAndNumbers) {
    LogCatcher log;
    Settings s = Settings::FromJsonText(R"({
        "server_api_url": "https://api.example.test/",
        "version": "1.4.2", "version_code": 42, "ratio": 1.5, "debug": true,
        "nested": {"a": 1}, "list": [1], "nothing": null
    })");
    EXPECT_EQ(s.Get("server_api_url"), "https://api.example.test/");
    EXPECT_EQ(s.Get("version"), "1.4.2");
    // Numbers and booleans are kept as text: 42 is read back as the string "42", and true as
    // "true".
    EXPECT_EQ(s.Get("version_code"), "42");
    EXPECT_EQ(s.Get("ratio"), "1.5");
    EXPECT_EQ(s.Get("debug"), "true");
    EXPECT_FALSE(s.Has("nested"));
    EXPECT_FALSE(s.Has("list"));
    EXPECT_FALSE(s.Has("nothing"));
    EXPECT_EQ(s.Get("missing", "fallback"), "fallback");
    // One line for each value dropped: the object, the list and the null. Asking for a missing key
    // with a fallback adds none.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(Settings, MalformedTextReadsAsEmptyWithALogLine) {
    // Brackets nested 100,000 deep could exhaust the stack of a parser that recurses without a
    // limit; this has to end as an ordinary error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (std::string text : {std::string(""), std::string("{"), std::string("[1,2]"), std::string("\"text\""),
                             std::string("{\"a\":1} trailing"), deep}) {
        // Cut to 20 characters so that a failure on the deep text does not print 200,000 brackets.
        SCOPED_TRACE(text.substr(0, 20));
        LogCatcher log;
        Settings s = Settings::FromJsonText(text);
        EXPECT_EQ(s.Size(), 0u);
        EXPECT_TRUE(log.Has(LogLevel::Error, ""));
    }
}

TEST(Settings, DescribeMasksKeysTokensAndSecrets) {
    Settings s = Settings::FromJsonText(
        R"({"app_key":"abc","AppsToken":"t","client_secret":"s","empty_key":"","bundle_id":"com.x","version":"2"})");
    // A masked key still shows whether it has a value: empty_key prints nothing after its equals
    // sign, while app_key prints a marker. AppsToken comes first because capitals sort before
    // small letters.
    EXPECT_EQ(s.Describe(),
              "AppsToken=<set>\n"
              "app_key=<set>\n"
              "bundle_id=com.x\n"
              "client_secret=<set>\n"
              "empty_key=\n"
              "version=2\n");
}

TEST(Settings, ServerOverridePointsEveryEndpointAtOneBackend) {
    // The base is given with and without its final slash, and both must build the same addresses,
    // with neither a doubled nor a lost slash.
    for (std::string base : {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"}) {
        SCOPED_TRACE(base);
        Settings s = Settings::FromJsonText(R"({"server_api_url":"https://prod/","app_key":"k"})");
        s.ApplyServerOverride(base);
        EXPECT_EQ(s.Get("server_api_url"), "http://127.0.0.1:8080/");
        EXPECT_EQ(s.Get("server_resource_url"), "http://127.0.0.1:8080/cdn/");
        EXPECT_EQ(s.Get("time_api_url"), "http://127.0.0.1:8080/api/ip");
        EXPECT_EQ(s.Get("time_api_url_backup"), "http://127.0.0.1:8080/backup/api/ip");
        EXPECT_EQ(s.Get("remote_time_api_url"), "http://127.0.0.1:8080/api/ip");
        EXPECT_EQ(s.Get("remote_time_api_url_backup"), "http://127.0.0.1:8080/backup/api/ip");
        EXPECT_EQ(s.Get("remote_config_url"), "http://127.0.0.1:8080/config");
        EXPECT_EQ(s.Get("analytics_url"), "http://127.0.0.1:8080/collect");
        // Keys that are not endpoints keep their values.
        EXPECT_EQ(s.Get("app_key"), "k");
    }
    LogCatcher log;
    Settings s;
    // A base that is not http is refused as a whole: no endpoint is written, and the error says
    // what was expected.
    s.ApplyServerOverride("ftp://nope");
    EXPECT_FALSE(s.Has("server_api_url"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "http"));
}

}  // namespace
}  // namespace vestara
