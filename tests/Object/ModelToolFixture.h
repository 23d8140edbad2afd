#pragma once
// Frame tests of the models the model tool writes: a window of 64 x 48, a folder of the test's own
// under the project folder, the tool run into it and its model loaded as an Fbx component.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../Scene/CameraRenderFixture.h"
#include "Object/Fbx/Fbx.h"
#include "app/RegisterEngine.h"
#include "foundation/PathLookupTable.h"
#include "foundation/String.h"
#include "support/ProgramProcess.h"

namespace WorldTest {

class ModelToolFixture : public CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        Tovra::Tool::RegisterEngine();
        if (!ToolBuilt())
            GTEST_SKIP() << "the model tool is built with the tests";
        OpenWindow(64, 48);
        const Tovra::FileIO::Path* project = Tovra::FileIO::PathLookupTable::Find("project");
        ASSERT_NE(project, nullptr);
        folder = std::string(project->GetWindowsPath().GetText()) + "/model-tool-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        scene.reset();
        Tovra::Component::Container::FlushDeferredDeletes();
        CameraRenderFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::string Tool() { return TestSupport::BuiltTool("vistaleaf-make-model"); }
    static bool ToolBuilt() { return std::filesystem::exists(Tool()); }

    // The camera of AddCamera in front of a plain black background.
    Camera* AddPlainCamera() {
        Camera* camera = AddCamera();
        camera->property.backgroundType.value = 0;
        camera->property.backColor.value = Tovra::Math3D::Color(0, 0, 0, 1);
        return camera;
    }

    // Runs the tool with the arguments in the folder, then loads FOLDER/model (a ".ffbx") into a
    // new Fbx component of holder.
    Tovra::Fbx::Fbx* MakeAndLoad(const std::vector<std::string>& arguments, const std::string& model,
                                 Container* holder) {
        const TestSupport::Outcome made = TestSupport::RunTool(Tool(), arguments, folder);
        EXPECT_EQ(0, made.status) << made.log;
        return Load(model, holder);
    }

    // Loads FOLDER/model (a ".ffbx") into a new Fbx component of holder.
    Tovra::Fbx::Fbx* Load(const std::string& model, Container* holder) {
        auto* fbx = new Tovra::Fbx::Fbx;
        holder->AddComponent(fbx);
        Tovra::FileIO::Path file;
        file.SetAbsolute((folder + "/" + model).c_str());
        fbx->fileProperty.fbxFile.value.Assign(file);
        fbx->OnLoaded();
        EXPECT_NE(fbx->GetModel(), nullptr) << "the tool's model loads";
        return fbx;
    }

    std::string folder;
};

}  // namespace WorldTest
