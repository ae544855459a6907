// The driver on a bare runtime (an in-memory preference store, an HTTP client, the device clock
// at 1700000000 with a one-hour offset): Ask sends one line and checks that the answer is one
// line of JSON with "ok"; Ui adds a UI node with an image (so touches find it).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "io/Http.h"
#include "io/Prefs.h"

namespace vestara::testing {

class DriverFixture : public ::testing::Test {
protected:
    using json = nlohmann::json;

    json Ask(const std::string& line) {
        std::string answer = driver.Handle(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
        json parsed = json::parse(answer, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << answer;
        EXPECT_TRUE(parsed.contains("ok")) << answer;
        return parsed;
    }
    void ExpectError(const std::string& line, const std::string& fragment = "") {
        json a = Ask(line);
        EXPECT_EQ(a["ok"], false) << line << " -> " << a.dump();
        ASSERT_TRUE(a["error"].is_string()) << line;
        EXPECT_NE(a["error"].get<std::string>().find(fragment), std::string::npos) << line << " -> " << a.dump();
    }

    static Node* Ui(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node* n = parent.CreateChild(name);
        n->Rect().anchoredPosition = pos;
        n->Rect().sizeDelta = size;
        n->Add<UIImage>();
        return n;
    }

    Runtime runtime{RuntimeConfig{7, 1700000000, 3600}};
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    Http http;
    Driver driver{runtime, 1.0 / 60};
};

}  // namespace vestara::testing
