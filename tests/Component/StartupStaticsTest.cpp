#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/ContainerSetList.h"
#include "foundation/EngineNames.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

TEST(StartupStaticsTest, ModuleNamesAreInternedBeforeUse) {
    EXPECT_STREQ(Names::Container.GetText(), "Container");
    EXPECT_STREQ(Names::ComponentArchivable.GetText(), "ComponentArchivable");
    EXPECT_STREQ(Names::Etc.GetText(), "etc");
    EXPECT_TRUE(Names::Null.IsEmpty());
    // The same text as the engine name table gives the same pointer.
    EXPECT_EQ(Names::TransformGroup, EngineNames::TransformGroup);
    EXPECT_EQ(Names::Container, InternString("Container"));
}

TEST(StartupStaticsTest, GlobalListsAndCountersStartEmpty) {
    for (ComponentCallbackList* list :
         {&ComponentConstructedCallbacks, &ComponentDestroyedCallbacks, &ComponentChangedCallbacks,
          &SelectionChangedCallbacks, &StructureChangedCallbacks, &ObjectRenamedCallbacks}) {
        EXPECT_EQ(list->functions.GetCount(), 0);
        EXPECT_TRUE(list->enabled);
    }
    EXPECT_EQ(SelectionBatchDepth, 0);
    EXPECT_EQ(LoadBatchDepth, 0);
}

// At exit the statics go in reverse order of creation: a scene still alive then, with removed
// containers still queued, must tear down without touching anything already destroyed.
TEST(StartupStaticsTest, ExitWithALiveSceneAndQueuedRemovalsIsClean) {
    EXPECT_EXIT(
        {
            RegisterTestClasses();
            Container::RegisterCreator();
            static std::unique_ptr<Container> scene;
            scene.reset(NewRoot());
            scene->CreateComponent(InternString("World"));
            Container* doomed = AddNamedChild(scene.get(), "doomed");
            AddNamedChild(doomed, "inner")->CreateComponent(ValueComponent::ClassName());
            AddNamedChild(scene.get(), "kept")->CreateComponent(ValueComponent::ClassName());
            DataCollection::ImmediateDelete = false;
            scene->RemoveChildAt(scene->IndexOfChild(doomed));
            DataCollection::ImmediateDelete = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
