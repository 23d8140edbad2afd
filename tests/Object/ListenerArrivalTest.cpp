// One ear is enabled in a running scene however an enabled Listener arrives: in the scene loaded,
// with a prefab, copied or in an appended scene, the newest is the one heard and every other is
// switched off; of two in one file, the later one. A Listener read outside any scene changes
// nothing.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Object/Sound/Listener.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Scene/WorldTestSupport.h"
#include "app/RegisterEngine.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;
using Component::Container;
using Resource::SoundDeviceAL;
using Scene::Listener;

namespace {

Listener* EarOf(Container* object) {
    return object ? dynamic_cast<Listener*>(object->FindComponent(BasicType::InternString("Listener"), 0))
                  : nullptr;
}

// An object named so, with its group at x and an ear, enabled or not, under parent; enabled as a
// script enables it, or only its value set as a file's record holds it.
Container* AddEar(Container* parent, const char* name, float x, bool enabled, bool asAScript = true) {
    Container* object = new Container;
    parent->AppendChild(object);
    object->Rename(name);
    object->CreateComponent(EngineNames::TransformGroup);
    WorldTest::Place(object, x, 1.0f, 0.0f);
    Listener* ear = static_cast<Listener*>(object->CreateComponent(BasicType::InternString("Listener")));
    ear->listenerProperty.enable.value = enabled;
    if (asAScript)
        ear->listenerProperty.enable.changed.Invoke(&ear->listenerProperty.enable);
    return object;
}

// A scene file whose root holds ears by name (enabled or not) at x 10, 20, ...
std::string WriteEarFile(const TestSupport::ScratchFolder& folder, const char* file,
                         const std::vector<std::pair<const char*, bool>>& ears) {
    Container fileRoot;
    fileRoot.SetRootContainer(&fileRoot);
    fileRoot.CreateComponent(EngineNames::TransformGroup);
    float x = 10.0f;
    for (const auto& ear : ears) {
        AddEar(&fileRoot, ear.first, x, ear.second, false);
        x += 10.0f;
    }
    const std::string path = folder / file;
    EXPECT_TRUE(fileRoot.SaveToPath(FileIO::Path(path.c_str())));
    return path;
}

struct EnabledEars {
    std::vector<std::string> names;
    std::vector<Listener*> ears;
    float heardX = 0.0f;
};

// The scene's enabled ears in tree order by name, and where OpenAL's listener stands.
EnabledEars Enabled(Container* root) {
    EnabledEars out;
    std::function<void(Container*)> walk = [&](Container* c) {
        if (Listener* ear = EarOf(c); ear && ear->listenerProperty.enable.value) {
            out.names.push_back(c->GetName().GetText());
            out.ears.push_back(ear);
        }
        for (int i = 0; i < c->GetChildCount(); ++i)
            walk(c->GetChild(i));
    };
    walk(root);
    float y = 0, z = 0;
    alGetListener3f(AL_POSITION, &out.heardX, &y, &z);
    return out;
}

class ListenerArrivalTest : public ::testing::Test {
protected:
    void SetUp() override { Tool::RegisterEngine(); }
    void TearDown() override {
        scene.reset();
        Container::FlushDeferredDeletes();
        EXPECT_EQ(SoundDeviceAL::Instance().GetListenerCount(), 0);
    }
    std::unique_ptr<WorldTest::WorldScene> scene{new WorldTest::WorldScene};
    TestSupport::ScratchFolder folder;
};

}  // namespace

// The scene's ear "Old" at x -5 is enabled; then an ear arrives in each way. An enabled one is
// heard and "Old" is off; a disabled one leaves "Old" as it was. No frame runs in between: the
// arrival itself places the ear.
TEST_F(ListenerArrivalTest, AnEarArrivingEnabledIsTheOneHeard) {
    const struct {
        const char* way;
        bool enabled;
        std::vector<std::string> heard;
        float heardX;
    } cases[] = {
        {"prefab", true, {"New"}, 10.0f}, {"prefab", false, {"Old"}, -5.0f},
        {"copy", true, {"New"}, 10.0f},   {"copy", false, {"Old"}, -5.0f},
        {"append", true, {"New"}, 10.0f}, {"append", false, {"Old"}, -5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way) + (c.enabled ? " enabled" : " disabled"));
        scene.reset(new WorldTest::WorldScene);
        Container* root = scene->root.get();
        AddEar(root, "Old", -5.0f, true);
        ASSERT_EQ(Enabled(root).names, std::vector<std::string>{"Old"});
        const std::string way = c.way;
        if (way == "prefab") {
            const std::string file = WriteEarFile(folder, "prefab.fsf", {{"New", c.enabled}});
            ASSERT_NE(root->LoadChildFromFile(FileIO::Path(file.c_str())), nullptr);
        } else if (way == "copy") {
            // Of the source and its copy (both "New"), the copy is the newest.
            Container* source = AddEar(root, "New", 10.0f, c.enabled);
            Container* copy = root->InstantiateFrom(source);
            ASSERT_NE(copy, nullptr);
            if (c.enabled) {
                EXPECT_FALSE(EarOf(source)->listenerProperty.enable.value);
            }
        } else {
            const std::string file = WriteEarFile(folder, "more.fsf", {{"New", c.enabled}});
            ASSERT_TRUE(root->MergeFromFile(FileIO::Path(file.c_str())));
        }
        const EnabledEars ears = Enabled(root);
        EXPECT_EQ(ears.names, c.heard);
        EXPECT_EQ(ears.heardX, c.heardX);
        if (!ears.ears.empty()) {
            EXPECT_EQ(SoundDeviceAL::Instance().GetActiveListener(),
                      static_cast<Resource::SoundListenerSettings*>(ears.ears[0]))
                << "its gain and distance model apply";
        }
    }
}

// A file holding two enabled ears, loaded as the scene or added to a scene without an ear: one
// stays enabled, the later in the file, read from the top (an object before the objects below it);
// whichever way the file arrives, with the heap laid out otherwise each round.
TEST_F(ListenerArrivalTest, OfTwoEnabledEarsInOneFileTheLaterStays) {
    const struct {
        const char* name;
        std::function<void(Container*)> fill;
        const char* heard;
        float heardX;
    } files[] = {
        {"side by side",
         [](Container* root) {
             AddEar(root, "First", 10.0f, true, false);
             AddEar(root, "Second", 20.0f, true, false);
         },
         "Second", 20.0f},
        {"nested",
         [](Container* root) {
             AddEar(AddEar(root, "Parent", 10.0f, true, false), "Child", 20.0f, true, false);
         },
         "Child", 30.0f},
    };
    for (const auto& f : files) {
        // The same objects below a plain root (a prefab's or an appended file's) and below a scene's
        // root with its World (a scene loaded).
        const std::string part = folder / (std::string(f.name) + ".fsf");
        const std::string whole = folder / (std::string(f.name) + "-scene.fsf");
        {
            Container fileRoot;
            fileRoot.SetRootContainer(&fileRoot);
            fileRoot.CreateComponent(EngineNames::TransformGroup);
            f.fill(&fileRoot);
            ASSERT_TRUE(fileRoot.SaveToPath(FileIO::Path(part.c_str())));
            WorldTest::WorldScene fileScene;
            f.fill(fileScene.root.get());
            ASSERT_TRUE(fileScene.root->SaveToPath(FileIO::Path(whole.c_str())));
        }
        for (const char* way : {"scene", "prefab", "append"}) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(std::string(f.name) + " " + way + " round " + std::to_string(round));
                scene.reset(new WorldTest::WorldScene);
                Container* root = scene->root.get();
                // Objects made and deleted first, so that the rounds' ears stand elsewhere.
                for (int i = 0; i < round * 7; ++i)
                    AddEar(root, "Gone", 0.0f, false);
                root->RemoveAllChildren();
                Container::FlushDeferredDeletes();
                const std::string way_ = way;
                if (way_ == "scene")
                    ASSERT_TRUE(root->LoadFromPath(FileIO::Path(whole.c_str())));
                else if (way_ == "prefab")
                    ASSERT_NE(root->LoadChildFromFile(FileIO::Path(part.c_str())), nullptr);
                else
                    ASSERT_TRUE(root->MergeFromFile(FileIO::Path(part.c_str())));
                const EnabledEars ears = Enabled(root);
                EXPECT_EQ(ears.names, std::vector<std::string>{f.heard});
                EXPECT_EQ(ears.heardX, f.heardX);
            }
        }
    }
}

// Reading a file into a container of no scene leaves the running scene's ear as it is.
TEST_F(ListenerArrivalTest, AnEarReadOutsideAnySceneChangesNothing) {
    Container* root = scene->root.get();
    AddEar(root, "Old", -5.0f, true);
    const std::string file = WriteEarFile(folder, "aside.fsf", {{"Aside", true}});
    Container aside;
    aside.SetRootContainer(&aside);
    ASSERT_NE(aside.LoadChildFromFile(FileIO::Path(file.c_str())), nullptr);
    EXPECT_EQ(Enabled(root).names, std::vector<std::string>{"Old"});
    EXPECT_EQ(Enabled(root).heardX, -5.0f);
    aside.RemoveAllChildren();
}
