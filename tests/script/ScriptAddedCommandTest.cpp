// A class's own command that a script gives a component it added in the same call acts as it does on
// the same component loaded from a scene: the component's set-up runs before the command, not after
// it, so that the set-up cannot undo it.
#include <gtest/gtest.h>

#include <string>

#include "Component/LinkableManager.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Scene/ScriptStepMember.h"
#include "foundation/RuntimeContext.h"
#include "script/QXInterfaceApi.h"

namespace ScriptAddedCommandTestParts {

using Tovra::Fbx::Fbx;

class ScriptAddedCommandTest : public FbxSceneTest::ModelSceneTest {
protected:
    // In one script call: a container with a group and a model below the root, the model given its
    // file through its accessor, then the command.
    Fbx* AddAndCommand(const Tovra::FileIO::Path& file, void (*command)(uint32_t, uint32_t)) {
        Tovra::Scene::ScriptCallScope call;
        const uint64_t rootId = root->GetId();
        const uint64_t holder = static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(
            static_cast<uint32_t>(rootId), static_cast<uint32_t>(rootId >> 32)));
        const uint32_t lo = static_cast<uint32_t>(holder), hi = static_cast<uint32_t>(holder >> 32);
        ENG_CAPI_Container_AddNewComponent(lo, hi, u"TransformGroup");
        const uint64_t model = static_cast<uint64_t>(ENG_CAPI_Container_AddNewComponent(lo, hi, u"Fbx"));
        const std::string path = file.ToAliasText().GetText();
        const std::u16string text(path.begin(), path.end());
        ENG_CAPI_FbxPropertyFbxFile_SetFbxFile(static_cast<uint32_t>(model),
                                               static_cast<uint32_t>(model >> 32), text.c_str());
        command(static_cast<uint32_t>(model), static_cast<uint32_t>(model >> 32));
        return dynamic_cast<Fbx*>(Tovra::Component::FindComponentById(model));
    }
    // The same model loaded from a scene (its post-load step run at the load), then the command in a
    // script call of its own.
    Fbx* LoadAndCommand(const Tovra::FileIO::Path& file, void (*command)(uint32_t, uint32_t)) {
        Fbx* model = AddModel(file);
        Tovra::Scene::ScriptCallScope call;
        command(static_cast<uint32_t>(model->GetId()), static_cast<uint32_t>(model->GetId() >> 32));
        return model;
    }
};

TEST_F(ScriptAddedCommandTest, AModelPausedOrStoppedInTheCallThatAddedItStaysSoAsTheLoadedOne) {
    // The model's class; the whole engine's registration would also fill the compiled-script map
    // set that other tests count.
    Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Tovra::BasicType::InternString("Fbx"), &Fbx::Create, &Fbx::IsKindOfClass,
        Tovra::BasicType::InternString("Fbx"));
    const Tovra::FileIO::Path file = WriteWalker();
    const struct {
        const char* name;
        void (*command)(uint32_t, uint32_t);
        int mode;  // 0 stopped, 2 paused
    } cases[] = {
        {"Pause", &ENG_CAPI_Fbx_Pause, 2},
        {"Stop", &ENG_CAPI_Fbx_Stop, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fbx* added = AddAndCommand(file, c.command);
        Fbx* loaded = LoadAndCommand(file, c.command);
        ASSERT_NE(added, nullptr);
        ASSERT_NE(loaded, nullptr);
        for (int frame = 1; frame <= 3; ++frame) {
            Advance(0.25);
            added->Update();
            loaded->Update();
            for (Fbx* model : {added, loaded}) {
                const uint32_t lo = static_cast<uint32_t>(model->GetId());
                const uint32_t hi = static_cast<uint32_t>(model->GetId() >> 32);
                const char* which = model == added ? "added" : "loaded";
                EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationMode(lo, hi), c.mode) << which << " frame " << frame;
                EXPECT_EQ(ENG_CAPI_Fbx_GetAnimationCurrentTime(lo, hi), 0.0f) << which << " frame " << frame;
            }
        }
        root->RemoveAllChildren();
    }
}

}  // namespace ScriptAddedCommandTestParts
