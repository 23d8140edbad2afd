// The example model the model tool writes, drawn as a project shows it: lit in its own blue (as the
// tool's usage says), not in the missing-texture checker of a material without a colour.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "ModelToolFixture.h"

namespace ModelToolFrame {

using namespace Tovra;
using WorldTest::Container;

class ModelToolFrameTest : public WorldTest::ModelToolFixture {
protected:
    // The frame's middle pixel is the arm's lit blue: blue well above red and green. The checker's
    // magenta has red as high as blue, its black squares and the background have no blue at all.
    void ExpectBlueArm(const std::vector<uint8_t>& image) const {
        const std::array<int, 3> middle = At(image, 32, 24);
        const std::string seen =
            std::to_string(middle[0]) + "," + std::to_string(middle[1]) + "," + std::to_string(middle[2]);
        EXPECT_GT(middle[2], 60) << seen;
        EXPECT_GT(middle[2], middle[0] + 40) << seen;
        EXPECT_GT(middle[2], middle[1] + 30) << seen;
        EXPECT_TRUE(Near(At(image, 1, 1), {0, 0, 0}, 2)) << "the background around the arm";
    }
};

TEST_F(ModelToolFrameTest, TheArmIsDrawnInItsBlueNotTheChecker) {
    AddPlainCamera();
    AddSun(0, -1, 1);
    // The arm's box stands from y 0 to 1: lowered by half, its middle is in the camera's view axis.
    Container* holder = scene->Child();
    WorldTest::Place(holder, 0, -0.5f, 0);
    MakeAndLoad({"models", "arm"}, "models/arm.ffbx", holder);

    Frame();
    ExpectBlueArm(BackBuffer());
}

// Two models of other names in one folder: the second is not refused for files of the first, each
// run names every file it writes, and each model draws from its own files (the other's mesh and
// material moved away while it is drawn).
TEST_F(ModelToolFrameTest, ModelsOfTwoNamesShareAFolderAndEachDrawsFromItsOwnFiles) {
    const std::vector<std::string> names = {"crane", "hook"};
    auto filesOf = [](const std::string& name) {
        return std::vector<std::string>{name + ".ffbx", "mesh/" + name + ".fmesh",
                                        "material/" + name + ".fmat", "anim/" + name + "_bend.fani"};
    };
    for (const std::string& name : names) {
        const TestSupport::Outcome made = TestSupport::RunTool(Tool(), {"models", name}, folder);
        ASSERT_EQ(0, made.status) << made.log;
        EXPECT_EQ(4, made.CountLines("")) << "one line per file written:\n" << made.log;
        for (const std::string& file : filesOf(name)) {
            EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/models/" + file)) << file;
            EXPECT_EQ(1, made.CountLines("models/" + file)) << made.log;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/models/mesh/arm.fmesh"))
        << "no file of a name not asked for";

    AddPlainCamera();
    AddSun(0, -1, 1);
    const std::string aside = folder + "/aside";
    std::filesystem::create_directories(aside);
    for (size_t drawn = 0; drawn < names.size(); ++drawn) {
        SCOPED_TRACE(names[drawn]);
        const std::string other = names[1 - drawn];
        const std::vector<std::string> moved = {"mesh/" + other + ".fmesh", "material/" + other + ".fmat"};
        for (const std::string& file : moved)
            std::filesystem::rename(folder + "/models/" + file,
                                    aside + "/" + std::filesystem::path(file).filename().string());
        Container* holder = scene->Child();
        WorldTest::Place(holder, 0, -0.5f, 0);
        Load("models/" + names[drawn] + ".ffbx", holder);
        Frame();
        ExpectBlueArm(BackBuffer());
        // Out of the next frame's view.
        WorldTest::Place(holder, 100, 0, 0);
        for (const std::string& file : moved)
            std::filesystem::rename(aside + "/" + std::filesystem::path(file).filename().string(),
                                    folder + "/models/" + file);
    }
}

}  // namespace ModelToolFrame
