// The compiled script library is bound before any of its code runs: a library whose start and whose
// class constructors call the engine finds the engine's functions set from the first call on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Component/RootContainerList.h"
#include "LibraryTestSupport.h"
#include "foundation/RuntimeContext.h"
#include "script/QXInterface.h"
#include "script/ScriptInterfaceActorQX.h"

namespace {

using ScriptLibraryTest::LibraryProject;
using Tovra::Script::ScriptInterfaceActorQX;
using Tovra::Script::ScriptInterfaceLibrary;

class LibraryBindOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tovra::Script::QXInterface::RegisterCoreEntries();
        Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            Tovra::Script::ScriptComponent::ClassName(), &Tovra::Script::ScriptComponent::Create,
            &Tovra::Script::ScriptComponent::IsKindOfClass, Tovra::BasicType::InternString("Script"));
        scene.reset(new ScriptTest::ScriptScene);
        // The engine function the library calls answers the first root container's id.
        std::vector<Tovra::Component::Container*>& roots = Tovra::Component::RootContainerList();
        roots.insert(roots.begin(), scene->root.get());
    }
    void TearDown() override {
        std::vector<Tovra::Component::Container*>& roots = Tovra::Component::RootContainerList();
        roots.erase(std::find(roots.begin(), roots.end(), scene->root.get()));
        scene.reset();
    }
    std::string Root() const { return "root " + std::to_string(scene->root->GetId()); }

    LibraryProject library{"bindorder"};
    std::unique_ptr<ScriptTest::ScriptScene> scene;
};

}  // namespace

// A script component loaded in a running World, as a scene would: the field scan and the load for
// good each start the library and construct the object with the engine's functions in place.
TEST_F(LibraryBindOrderTest, TheStartAndTheActorConstructorReachTheEngine) {
    Tovra::Script::LibraryFieldScanOnly = true;
    ScriptTest::ScriptScene::SetScript(scene->component, "Probe.cs");
    scene->component->OnLoaded();
    auto* actor = dynamic_cast<ScriptInterfaceActorQX*>(scene->component->GetScriptActor());
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsActive());
    EXPECT_TRUE(ScriptInterfaceLibrary::Instance().IsBound());
    EXPECT_EQ(library.Journal(),
              (std::vector<std::string>{"MirrowBegin " + Root(), "ActorCreate Probe " + Root(), "MirrowEnd",
                                        "MirrowBegin " + Root(), "ActorCreate Probe " + Root()}));
}

// The actor's own load, which asks for no binding, binds the library all the same.
TEST_F(LibraryBindOrderTest, AnActorLoadWithoutBindingBindsTheLibraryFirst) {
    for (const bool scanOnly : {true, false}) {
        ScriptInterfaceLibrary::Instance().Unload();
        library.ClearJournal();
        Tovra::Script::LibraryFieldScanOnly = scanOnly;
        ScriptInterfaceActorQX actor;
        Tovra::FileIO::Path path;
        path.SetAliased(Tovra::BasicType::InternString("project"), "Probe.cs");
        actor.Load(path);
        const std::vector<std::string> journal = library.Journal();
        ASSERT_GE(journal.size(), 2u) << scanOnly;
        EXPECT_EQ(journal[0], "MirrowBegin " + Root()) << scanOnly;
        EXPECT_EQ(journal[1], "ActorCreate Probe " + Root()) << scanOnly;
        EXPECT_EQ(actor.IsActive(), !scanOnly);
    }
}
