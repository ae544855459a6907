// The loading text counts its dots up every half second and starts over when shown again.
#include "game/common/LoadingText.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(LoadingTextTest, TheDotsCountUpEveryHalfSecondAndStartOver) {
    Runtime runtime(RuntimeConfig{});
    Node* node = runtime.CreateNode("txtLoading");
    auto* text = node->Add<UIText>();
    node->Add<LoadingText>();
    runtime.Tick(kFrame);
    const char* expected[] = {"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."};
    for (const char* shown : expected) {
        EXPECT_EQ(text->text, shown);
        runtime.RunFor(LoadingText::kStepSeconds, kFrame);
    }
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(text->text, "Loading");
}

}  // namespace
}  // namespace vestara
