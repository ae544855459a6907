/*
 * Pins down the text rules for content file names: which ending is dropped for a shipped copy, how
 * a base address and a path are joined, and which names are refused. The tests pass literal
 * strings to ContentPaths and set up no files or server.
 */
#include "game/content/ContentPaths.h"

#include <gtest/gtest.h>

namespace vestara {
namespace {

TEST(ContentPaths, ShippedNamesDropTheFinalExtension) {
    struct Case {
        const char* name;
        const char* shipped;
    } cases[] = {
        {"topics.json", "topics"},
        {"topic_12.json", "topic_12"},
        {"uploads/item/black.png.bytes", "uploads/item/black.png"},
        {"uploads/v1.2/plain", "uploads/v1.2/plain"},  // a dot in a folder is not an extension
        {"noextension", "noextension"},
    };
    for (const auto& c : cases) EXPECT_EQ(ContentPaths::WithoutExtension(c.name), c.shipped) << c.name;
    // Only a trailing .bytes goes here, so a.png keeps its .png, which WithoutExtension would cut
    // off as the final extension.
    EXPECT_EQ(ContentPaths::WithoutPictureExtension("uploads/a.png.bytes"), "uploads/a.png");
    EXPECT_EQ(ContentPaths::WithoutPictureExtension("uploads/a.png"), "uploads/a.png");
}

TEST(ContentPaths, JoinsUrlsWithOneSlash) {
    EXPECT_EQ(ContentPaths::JoinUrl("http://h:81/", "export/topics.json"), "http://h:81/export/topics.json");
    EXPECT_EQ(ContentPaths::JoinUrl("http://h:81", "export/topics.json"), "http://h:81/export/topics.json");
    EXPECT_EQ(ContentPaths::JoinUrl("http://cdn/", "/uploads/a.png"), "http://cdn/uploads/a.png");
}

TEST(ContentPaths, RefusesNamesThatLeaveTheFolder) {
    // Covers parent steps, an absolute path, the empty name, an empty component, a backslash and a
    // leading dot component.
    for (const char* bad : {"../secret.json", "/etc/passwd", "a/../../b.json", "", "a//b.json", "a\\b.json", "./a.json"})
        EXPECT_FALSE(ContentPaths::IsSafe(bad, "test")) << bad;
    for (const char* good : {"topics.json", "uploads/item/a.png.bytes", "topic_901.json"})
        EXPECT_TRUE(ContentPaths::IsSafe(good, "test")) << good;
    EXPECT_EQ(ContentPaths::LastComponent("export/topics.json"), "topics.json");
}

}  // namespace
}  // namespace vestara
