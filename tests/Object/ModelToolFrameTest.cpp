// The example model the model tool writes, drawn as a project shows it: lit in its own blue (as the
// tool's usage says), not in the missing-texture checker of a material without a colour.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ModelToolFixture.h"

namespace ModelToolFrame {

using namespace Tovra;
using WorldTest::Container;

using ModelToolFrameTest = WorldTest::ModelToolFixture;

TEST_F(ModelToolFrameTest, TheArmIsDrawnInItsBlueNotTheChecker) {
    AddPlainCamera();
    AddSun(0, -1, 1);
    // The arm's box stands from y 0 to 1: lowered by half, its middle is in the camera's view axis.
    Container* holder = scene->Child();
    WorldTest::Place(holder, 0, -0.5f, 0);
    MakeAndLoad({"models", "arm"}, "models/arm.ffbx", holder);

    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    const std::array<int, 3> middle = At(image, 32, 24);
    const std::string seen =
        std::to_string(middle[0]) + "," + std::to_string(middle[1]) + "," + std::to_string(middle[2]);
    // Lit blue: blue well above red and green. The checker's magenta has red as high as blue, its
    // black squares and the background have no blue at all.
    EXPECT_GT(middle[2], 60) << seen;
    EXPECT_GT(middle[2], middle[0] + 40) << seen;
    EXPECT_GT(middle[2], middle[1] + 30) << seen;
    EXPECT_TRUE(Near(At(image, 1, 1), {0, 0, 0}, 2)) << "the background around the arm";
}

}  // namespace ModelToolFrame
