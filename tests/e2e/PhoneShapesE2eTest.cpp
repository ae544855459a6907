// The real game in windows shaped as phones are (9:16, 9:19.5, 9:21), with and without a notch:
// the match screen fills the window with no black bars (only the simulated notch and home bar are
// black), its top bar sits below the notch and its bottom buttons at the window's bottom, and the
// driver taps a button below the 9:16 canvas's last row as a finger would.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "io/ImageCodec.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

struct Shape {
    const char* name;
    int w, h;
    int notch, homeBar;  // window pixels
    float canvasHeight;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class PhoneShapesE2e : public ::testing::TestWithParam<Shape> {};

TEST_P(PhoneShapesE2e, TheMatchScreenFillsTheWindowBelowTheNotch) {
    const Shape& shape = GetParam();
    TempDir data;
    std::vector<std::string> args = {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", VESTARA_BINARY, "--offscreen", "--drive",
                                     "--window", std::to_string(shape.w) + "x" + std::to_string(shape.h),
                                     "--data-dir", data.Str(), "--content", VESTARA_CONTENT, "--seed", "3",
                                     "--time", "1700000000", "--server", "http://127.0.0.1:1", "--log-level", "error"};
    if (shape.notch || shape.homeBar)
        args.insert(args.end(), {"--safe-area", std::to_string(shape.notch) + "," + std::to_string(shape.homeBar)});
    DriverProcess game(args, std::chrono::milliseconds(60000));
    ASSERT_TRUE(game.Started());
    json first = game.Ask("until consentAccept 10");
    if (first["ok"] != true && game.Stderr().find("offscreen") != std::string::npos)
        GTEST_SKIP() << "no offscreen renderer here: " << game.Stderr();
    const std::string screen = "GamePlay/gameplay/rayCast/";
    for (const std::string& command :
         {std::string("tap consentAccept"), std::string("until MainMenu/home 30"), std::string("pref set IS_TUT_DONE int 1"),
          std::string("match 31"), std::string("step 2"), "tap " + screen + "popupTask/content/btnClose", std::string("step 1")}) {
        json answer = game.Ask(command);
        ASSERT_EQ(answer["ok"], true) << command << ": " << answer.dump() << "\n" << game.Stderr();
    }
    const float scale = shape.w / 750.f;
    const float notch = shape.notch / scale;

    // The top bar below the notch, the submit button at the canvas's bottom, both on the canvas.
    json bar = game.Ask("node " + screen + "topBar");
    EXPECT_NEAR(bar["y"].get<double>(), notch + 56, 1) << bar.dump();
    json submit = game.Ask("node btnSubmit");
    EXPECT_NEAR(submit["y"].get<double>(), shape.canvasHeight - 65 - 48, 1) << submit.dump();
    EXPECT_EQ(submit["on_canvas"], true);

    const std::string file = (data / "match.png").string();
    ASSERT_EQ(game.Ask("screenshot " + file)["ok"], true);
    // A finger reaches the button wherever the window's bottom is.
    json tap = game.Ask("tap btnSubmit");
    EXPECT_EQ(tap["ok"], true) << tap.dump();
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    game.Wait();

    std::ifstream in(file, std::ios::binary);
    auto image = ImageCodec::Decode(std::string((std::istreambuf_iterator<char>(in)), {}));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, shape.w);
    ASSERT_EQ(image->height, shape.h);
    // Rows that are black from edge to edge: only the notch's and the home bar's.
    auto blackRow = [&](int y) {
        for (int x = 0; x < image->width; x += 3) {
            const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
            if (p[0] > 12 || p[1] > 12 || p[2] > 12) return false;
        }
        return true;
    };
    int black = 0;
    for (int y = 0; y < image->height; ++y) black += blackRow(y) ? 1 : 0;
    EXPECT_EQ(black, shape.notch + shape.homeBar) << "rows black from edge to edge";
}

INSTANTIATE_TEST_SUITE_P(Windows, PhoneShapesE2e,
                         ::testing::Values(Shape{"nine_by_sixteen", 450, 800, 0, 0, 1334},
                                           Shape{"nine_by_nineteen_and_a_half", 450, 975, 0, 0, 1625},
                                           Shape{"nine_by_twenty_one", 450, 1050, 0, 0, 1750},
                                           Shape{"nine_by_sixteen_with_a_notch", 450, 800, 44, 34, 1334},
                                           Shape{"nine_by_nineteen_and_a_half_with_a_notch", 450, 975, 44, 34, 1625},
                                           Shape{"nine_by_twenty_one_with_a_notch", 450, 1050, 44, 34, 1750}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vestara::testing
