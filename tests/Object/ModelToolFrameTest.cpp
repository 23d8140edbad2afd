// The example model the model tool writes, drawn as a project shows it: lit in its own blue (as the
// tool's usage says), not in the missing-texture checker of a material without a colour.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../Scene/CameraRenderFixture.h"
#include "Object/Fbx/Fbx.h"
#include "app/RegisterEngine.h"
#include "foundation/PathLookupTable.h"
#include "foundation/String.h"
#include "support/ProgramProcess.h"

namespace ModelToolFrame {

using namespace Tovra;
using WorldTest::Camera;
using WorldTest::Container;

class ModelToolFrameTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        Tool::RegisterEngine();
        OpenWindow(64, 48);
        const FileIO::Path* project = FileIO::PathLookupTable::Find("project");
        ASSERT_NE(project, nullptr);
        folder = std::string(project->GetWindowsPath().GetText()) + "/model-tool";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        scene.reset();
        Component::Container::FlushDeferredDeletes();
        CameraRenderFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

TEST_F(ModelToolFrameTest, TheArmIsDrawnInItsBlueNotTheChecker) {
    const std::string tool = TestSupport::BuiltTool("vistaleaf-make-model");
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "the model tool is built with the tests";
    const TestSupport::Outcome made = TestSupport::RunTool(tool, {"models", "arm"}, folder);
    ASSERT_EQ(0, made.status) << made.log;

    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    camera->property.backColor.value = Math3D::Color(0, 0, 0, 1);
    AddSun(0, -1, 1);
    // The arm's box stands from y 0 to 1: lowered by half, its middle is in the camera's view axis.
    Container* holder = scene->Child();
    WorldTest::Place(holder, 0, -0.5f, 0);
    auto* model = new Fbx::Fbx;
    holder->AddComponent(model);
    FileIO::Path file;
    file.SetAbsolute((folder + "/models/arm.ffbx").c_str());
    model->fileProperty.fbxFile.value.Assign(file);
    model->OnLoaded();
    ASSERT_NE(model->GetModel(), nullptr) << "the tool's model loads";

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
