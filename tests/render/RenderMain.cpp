// The render tests' entry point: an offscreen GL surface with no display and silent audio, unless
// the environment already chose other drivers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "render/RenderTestSupport.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new vestara::testing::FrontEnvironment);
    return RUN_ALL_TESTS();
}
