#pragma once
// A scratch project with models written by the model builder, a render
// context with the engine's forward shaders, and a scene root holding a World,
// for the tests of model components and their node trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxResourceLoaders.h"
#include "Object/Fbx/Fbx.h"
#include "Object/ObjectGpuFixture.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/DefaultFolders.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"
#include "foundation/SystemTime.h"
#include "script/ScriptComponent.h"
#include "support/ScratchFolderSource.h"
#include "support/TestFolders.h"

namespace FbxSceneTest {

// A counter that only moves when told to, in milliseconds.
class ManualCounter : public Tovra::Time::SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return now; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(now); }
    int64_t now = 1000;
};

// A script component that records the events it is sent instead of running a script.
class RecordingScript : public Tovra::Script::ScriptComponent {
public:
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        names.push_back(name ? name : "");
        int32_t value = 0;
        if (data && length == 36)
            std::memcpy(&value, data, 4);
        values.push_back(value);
        return 0;
    }
    std::vector<std::string> names;
    std::vector<int32_t> values;
};

class ModelSceneTest : public ObjectTest::ObjectGpuTest {
protected:
    void SetUp() override {
        Tovra::Time::SystemTime::SetCounter(&counter);
        for (const char* sub : {"docs", "cwd", "tmp"})
            std::filesystem::create_directories(scratch / sub);
        LinkEngineData();
        Tovra::FileIO::DefaultFolders::SetSource(std::unique_ptr<Tovra::FileIO::OsFolderSource>(
            new TestSupport::ScratchFolderSource(scratch.Get())));
        ObjectGpuTest::SetUp();
        Tovra::Renderer::ShaderSource::SetShaderFolder((scratch / "cwd/enginedata/hls11").c_str());
        Tovra::Fbx::FbxResourceLoaders::Install();
        Tovra::Scene::RegisterWorldModule();
        root.reset(new Tovra::Component::Container);
        root->SetRootContainer(root.get());
        root->AddComponent(new Tovra::Scene::TransformGroup);
        world = static_cast<Tovra::Scene::World*>(root->CreateComponent(Tovra::EngineNames::World));
    }
    void TearDown() override {
        if (root)
            root->RemoveAllChildren();
        root.reset();
        Tovra::Component::Container::FlushDeferredDeletes();
        ObjectGpuTest::TearDown();
        Tovra::Time::SystemTime::SetCounter(nullptr);
        Tovra::FileIO::DefaultFolders::SetSource(
            std::unique_ptr<Tovra::FileIO::OsFolderSource>(new Tovra::FileIO::EnvironmentFolderSource));
    }

    // The program folder of the scratch root gets the engine's data, linked
    // entry by entry, and the test shaders next to the engine's shaders.
    void LinkEngineData() {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(VL_SOURCE_DIR) / "enginedata";
        const fs::path target = fs::path(scratch / "cwd/enginedata");
        fs::create_directories(target / "hls11");
        for (const auto& entry : fs::directory_iterator(source)) {
            if (entry.path().filename() != "hls11")
                fs::create_directory_symlink(entry.path(), target / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(source / "hls11"))
            fs::create_symlink(entry.path(), target / "hls11" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(fs::path(VL_TEST_DATA_DIR) / "model/shaders"))
            fs::create_symlink(entry.path(), target / "hls11" / entry.path().filename());
    }

    // Writes the model into the project's "models" folder; its aliased path.
    Tovra::FileIO::Path Write(Tovra::Fbx::ModelBuilder& model, const char* name) {
        EXPECT_TRUE(model.Write(scratch / "docs/models", name));
        return ProjectPath((std::string("models/") + name + ".ffbx").c_str());
    }
    // A model "walker" with two animations of one node "Mover": "walk" of 2 s first, "idle" of 1 s.
    Tovra::FileIO::Path WriteWalker() {
        using Tovra::Fbx::ModelBuilder;
        using Tovra::Math3D::Vector3;
        ModelBuilder model;
        Tovra::Fbx::Node* mover = model.AddNode(nullptr, "Mover");
        auto* walk = model.AddStack(model.AddAnimation("walk.fani"), mover);
        ModelBuilder::AddTranslationKey(walk, 0.0f, Vector3(0, 0, 0));
        ModelBuilder::AddTranslationKey(walk, 2.0f, Vector3(2, 0, 0));
        auto* idle = model.AddStack(model.AddAnimation("idle.fani"), mover);
        ModelBuilder::AddTranslationKey(idle, 0.0f, Vector3(0, 0, 0));
        ModelBuilder::AddTranslationKey(idle, 1.0f, Vector3(0, 1, 0));
        return Write(model, "walker");
    }
    static Tovra::FileIO::Path ProjectPath(const char* relative) {
        Tovra::FileIO::Path path;
        path.SetText((std::string("$project/") + relative).c_str());
        return path;
    }

    // A container under parent (the root by default) with a group and a model component of path.
    Tovra::Fbx::Fbx* AddModel(const Tovra::FileIO::Path& path,
                              Tovra::Component::Container* parent = nullptr) {
        auto* container = new Tovra::Component::Container;
        (parent ? parent : root.get())->AppendChild(container);
        container->AddComponent(new Tovra::Scene::TransformGroup);
        auto* model = new Tovra::Fbx::Fbx;
        container->AddComponent(model);
        model->fileProperty.fbxFile.value.Assign(path);
        model->OnLoaded();
        return model;
    }

    // Moves the fake clock and steps the World's frame timer.
    void Advance(double seconds) {
        counter.now += static_cast<int64_t>(seconds * 1000.0 + 0.5);
        world->frameTimer.StepFrame();
    }

    ManualCounter counter;
    TestSupport::ScratchFolder scratch;
    std::unique_ptr<Tovra::Component::Container> root;
    Tovra::Scene::World* world = nullptr;
};

}  // namespace FbxSceneTest
