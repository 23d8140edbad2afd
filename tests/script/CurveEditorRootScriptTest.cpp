// A curve editor root's values set from Python as scripts and the console set them.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "../Object/Animation/CurveEditorTestSupport.h"
#include "Scene/ScriptStepMember.h"
#include "foundation/InstanceArray.h"
#include "script/CoreModules.h"

namespace CurveEditorRootScriptTestParts {

using CurveEditorTest::CurveEditorRoot;
using Tovra::Component::Container;

class CurveEditorRootScriptTest : public CurveEditorTest::CurveEditorFixture {
protected:
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        testing::internal::CaptureStdout();
        Tovra::Script::CoreModules::DefineComponentBaseClass();
        testing::internal::GetCapturedStdout();
    }
};

// TransParent set to a group on a root without an edited animation, inside a script's call and
// outside one (the console): the root leaves with its container, the call answers 1, and nothing of
// the root is read after it left.
TEST_F(CurveEditorRootScriptTest, TransParentNamingAGroupOnARootWithoutAnimation) {
    for (const bool inScriptCall : {false, true}) {
        SCOPED_TRACE(inScriptCall ? "inside a script call" : "outside a script call");
        Container* own = scene->Child();
        CurveEditorRoot* root = new CurveEditorRoot;
        own->AddComponent(root);
        root->AssignNewId();
        scene->rootGroup->AssignNewId();
        const std::string call = "EngineComponentBase.SetProperty(" + std::to_string(root->GetId()) +
                                 ", 'CurveEditorRoot', -1, 'TransParent', 0, " +
                                 std::to_string(scene->rootGroup->GetId()) + ")";
        std::string result;
        testing::internal::CaptureStdout();
        {
            std::unique_ptr<Tovra::Scene::ScriptCallScope> scope;
            if (inScriptCall)
                scope.reset(new Tovra::Scene::ScriptCallScope);
            // Outside a script call a removed container is deleted at once.
            EXPECT_EQ(Tovra::DataCollection::ImmediateDelete, !inScriptCall);
            result = ScriptTest::PyText(call.c_str());
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, "1");
        EXPECT_EQ(printed, "");
        EXPECT_EQ(scene->root->GetChildCount(), 0);
        Frame();
        Tovra::Component::MessageDelivery::Instance().Deliver();
        Container::FlushDeferredDeletes();
        EXPECT_EQ(scene->root->GetChildCount(), 0);
    }
}

}  // namespace CurveEditorRootScriptTestParts
