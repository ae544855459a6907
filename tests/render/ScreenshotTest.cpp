// Screenshots: the frame last drawn, written as a PNG of the design canvas.
#include <filesystem>
#include <fstream>

#include "io/ImageCodec.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class ScreenshotTest : public RenderTest {};

// The panel covers the left half of the 750 pixel canvas, x 0 to 375, so one probe on either side
// of that edge (x 100 blue, x 600 black) shows that the PNG holds the picture with its left and
// right in place.
TEST_F(ScreenshotTest, WritesThePngOfTheFrameLastDrawn) {
    auto dir = std::filesystem::temp_directory_path() / ("vestara-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    UiNode("panel", {0, 0, 375, 1334})->Add<UIImage>()->color = {0, 0, 1, 1};
    Front().Draw(runtime);
    std::string error;
    auto file = (dir / "frame.png").string();
    ASSERT_TRUE(Front().Screenshot(file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = ImageCodec::Decode(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 750);
    EXPECT_EQ(image->height, 1334);
    EXPECT_TRUE(Near(PixelAt(*image, 100, 600), kBlue));
    EXPECT_TRUE(Near(PixelAt(*image, 600, 600), kBlack));

    // The parent of this path is the PNG written above, a regular file, so this check has to come
    // after the successful screenshot.
    EXPECT_FALSE(Front().Screenshot((dir / "frame.png" / "x.png").string(), error));  // under a file
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenshotTest, MakesOnlyTheFileAndRefusesAFolderThatIsNotThere) {
    auto dir = std::filesystem::temp_directory_path() / ("vestara-shot-folder-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would defeat the test, which needs
    // the folder to be absent.
    std::filesystem::remove_all(dir);
    UiNode("panel", {0, 0, 375, 1334})->Add<UIImage>()->color = {0, 0, 1, 1};
    Front().Draw(runtime);
    std::string error;
    EXPECT_FALSE(Front().Screenshot((dir / "shots" / "frame.png").string(), error));
    EXPECT_EQ(error, "there is no folder " + (dir / "shots").string());
    EXPECT_FALSE(std::filesystem::exists(dir)) << "no folder is made for a screenshot";
    // A bare name goes into the current folder.
    auto here = std::filesystem::current_path();
    // Made only now, since the checks above depend on the folder not existing.
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    EXPECT_TRUE(Front().Screenshot("frame.png", error)) << error;
    // The current folder belongs to the whole process, so it is put back before the temporary one
    // is removed and later tests run.
    std::filesystem::current_path(here);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenshotTest, BeforeAnyDrawnFrameShowsTheAttachedRuntime) {
    UiNode("panel", {0, 0, 375, 1334})->Add<UIImage>()->color = {0, 0, 1, 1};
    // Draw is not called in this test: the runtime is only attached, and Capture alone has to give
    // its picture.
    Front().Attach(runtime);
    auto image = Front().Capture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(Near(PixelAt(*image, 100, 600), kBlue));
}

}  // namespace
}  // namespace vestara::testing

namespace vestara::testing {
namespace {

TEST(ContextTest, RunsOnTheContextAsked) {
    const char* gl = std::getenv("VESTARA_RENDER_GL");
    bool core = gl && std::string(gl) == "core";
    const std::string& description = SharedFront()->ContextDescription();
    // A search that may match only at position 0 is a prefix test. With the variable set to "core"
    // the description must not begin with "OpenGL ES"; unset or with another value, it must.
    EXPECT_EQ(description.rfind("OpenGL ES", 0) == 0, !core) << description;
}

}  // namespace
}  // namespace vestara::testing
