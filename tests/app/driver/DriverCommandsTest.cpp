// The driver's command table and the help made from it.
#include "app/driver/DriverCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/driver/DriverFixture.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

TEST(DriverCommands, ANameIsTakenOnceAndUsagesKeepTheirOrder) {
    testing::LogCatcher quiet;
    DriverCommands table;
    auto answer = [](int n) { return [n](Driver&, std::string_view) { return nlohmann::json{{"ok", true}, {"n", n}}; }; };
    table.Add("step", {"step SECONDS"}, answer(1));
    table.Add("pref", {"pref get KEY", "pref del KEY"}, answer(2));
    table.Add("step", {"step TWICE"}, answer(3));  // refused: the first stays
    table.Add("", {"nameless"}, answer(4));
    ASSERT_NE(table.Find("step"), nullptr);
    EXPECT_EQ(table.Find("step")->usages, std::vector<std::string>{"step SECONDS"});
    // Names are matched with their case.
    EXPECT_EQ(table.Find("STEP"), nullptr);
    // The forms come in the order they were added, not sorted by name: step stands before pref.
    // Neither "step TWICE" nor "nameless" is there, so a refused Add leaves nothing behind in the
    // help.
    EXPECT_EQ(table.Usages(), (std::vector<std::string>{"step SECONDS", "pref get KEY", "pref del KEY"}));
}

using DriverHelpTest = testing::DriverFixture;

TEST_F(DriverHelpTest, HelpListsEveryFormAndEachNamesACommandTheDriverKnows) {
    json a = Ask("help");
    ASSERT_EQ(a["ok"], true);
    std::set<std::string> forms;
    for (const json& form : a["commands"]) {
        const std::string text = form.get<std::string>();
        // A set is enough, since the check at the end asks only whether a form is present. Forms
        // that help lists beyond those named there do not fail the test.
        forms.insert(text);
        // The name is the text up to the first space: "scene load NAME|INDEX" gives scene. In a
        // form of one word, such as back, find gives npos and substr takes the whole text.
        const std::string name = text.substr(0, text.find(' '));
        // Only the bare name is sent, so many commands may refuse it for missing arguments, and
        // that passes; just "unknown command" fails. Help is sent in place of quit so that the
        // loop does not tell the driver to quit halfway.
        const std::string answer = driver.Handle(name == "quit" ? "help" : name);
        EXPECT_EQ(answer.find("unknown command"), std::string::npos) << text;
    }
    // The forms scripts already rely on, and the ones added since.
    for (const char* form :
         {"step SECONDS", "frames N", "until NODE [SECONDS]", "tap NODE", "back", "node NODE", "find PATTERN", "scene",
          "scene load NAME|INDEX", "pref get KEY", "pref set KEY int|float|string VALUE", "pref del KEY", "clock",
          "clock set UNIX", "clock offset SECONDS", "net on|off", "events", "screenshot FILE", "match TASK_ID",
          "match event EVENT_ID", "ads", "ads on|off", "ads show STATE PLACEMENT", "wear ITEM_ID", "score", "quit",
          "help", "servertime", "servertime wait [SECONDS]", "servertime set UNIX|fail", "servertime advance SECONDS",
          "device", "device gallery granted|denied", "device notify granted|denied", "audio", "focus on|off",
          "text NODE VALUE", "drag NODE DX DY", "pref set KEY intarray 1,2,3", "pref set KEY stringarray a|b", "profile",
          "social", "device gallery never", "items"})
        EXPECT_EQ(forms.count(form), 1u) << form;
}

}  // namespace
}  // namespace vestara
