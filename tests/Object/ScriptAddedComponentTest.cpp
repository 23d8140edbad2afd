// Components a script adds with AddNewComponent and then gives values are set up as the same
// components loaded from a scene with those values: every registered class, through the engine
// function that both Python and the compiled library call.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../Object/ObjectGpuFixture.h"
#include "../Scene/WorldTestSupport.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "Component/TypeEnumerator.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/AnimatableComponent.h"
#include "Scene/Camera.h"
#include "Scene/DrawableComponent.h"
#include "Scene/Light.h"
#include "Scene/ScriptStepMember.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "RegisteredComponentClasses.h"
#include "app/GuiHooks.h"
#include "app/RegisterEngine.h"
#include "foundation/DefaultFolders.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "foundation/RuntimeContext.h"
#include "foundation/String.h"
#include "script/QXInterfaceApi.h"
#include "support/TestFolders.h"

namespace ScriptAddedComponentTestParts {

using namespace Tovra;
using BasicType::InternString;
using Component::Container;
using Component::ContainerComponent;

uint32_t Low(const Component::ComponentBase* object) {
    return static_cast<uint32_t>(object->GetId());
}
uint32_t High(const Component::ComponentBase* object) {
    return static_cast<uint32_t>(object->GetId() >> 32);
}

std::string Text(Component::TypeBase& value) {
    BasicType::String text;
    value.ToString(text);
    return text.GetText();
}

using ObjectTest::RegisteredComponentClasses;

// As a script sets a value: stored, then the value's change list runs. An enumerated value (bools
// too) goes to another named value, a number, vector or colour by half or one in each channel.
// Texts, paths and records stay.
void SetOtherValueAsAScript(Component::TypeBase& value) {
    const std::string before = Text(value);
    if (Component::TypeEnumerator* table = value.GetEnumerator()) {
        for (int candidate = 0; candidate < 64 && Text(value) == before; ++candidate) {
            const InternString name = table->NameOf(candidate);
            if (name.GetText()[0] != 0) {
                value.FromString(name.GetText());
            }
        }
    } else {
        float channels[4];
        value.GetAsAnimation(channels);
        for (float step : {0.5f, 1.0f, -0.5f}) {
            float moved[4];
            for (int i = 0; i < 4; ++i) {
                moved[i] = channels[i] + step;
            }
            value.SetFromAnimation(moved, 15);
            if (Text(value) != before) {
                break;
            }
        }
    }
    if (Text(value) != before) {
        value.changed.Invoke(&value);
    }
}

// The component's Enabled stays on: a switched-off component joins nothing, which would hide what
// the set-up does. The ColorFader2 affector sets its state-change time to 1 when it is made, so a
// loaded system whose affector is on reads 1 there whatever was saved; a script that switches the
// affector on first keeps the time it sets afterwards.
bool KeptAsItIs(const Component::PropertyGroup& group, const Component::Property& property) {
    return std::strcmp(group.name.GetText(), "ContainerComponent") == 0 ||
           std::strcmp(property.name.GetText(), "ColorFader2StateChange") == 0;
}

// A mesh's material file, as a script sets its "RigidMesh" group's Material: a lit one of the
// project's, whose set-up (a UI image's flat shading) must come after it.
void SetMaterialAsAScript(Component::ComponentBase& component, const char* path) {
    Component::PropertyGroup* group = component.FindPropertyGroup(InternString("RigidMesh"), -1);
    Component::Property* material = group != nullptr ? group->FindProperty("Material") : nullptr;
    if (material != nullptr && material->value != nullptr) {
        material->value->FromString(path);
        material->value->changed.Invoke(material->value);
    }
}

void SetEveryValueAsAScript(Component::ComponentBase& component) {
    for (int g = 0; g < component.GetOwnPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component.GetOwnPropertyGroup(g);
        for (int p = 0; p < group->GetPropertyCount(); ++p) {
            Component::Property* property = group->GetProperty(p);
            if (property->value != nullptr && !KeptAsItIs(*group, *property)) {
                SetOtherValueAsAScript(*property->value);
            }
        }
    }
}

// Every value of every own group, one "group.property=text" line each.
std::string GroupValues(Component::ComponentBase& component) {
    std::ostringstream out;
    for (int g = 0; g < component.GetOwnPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component.GetOwnPropertyGroup(g);
        for (int p = 0; p < group->GetPropertyCount(); ++p) {
            if (Component::TypeBase* value = group->GetProperty(p)->value) {
                out << group->name.GetText() << "." << group->GetProperty(p)->name.GetText() << "="
                    << Text(*value) << "\n";
            }
        }
    }
    return out.str();
}

// What the groups' Apply and the post-load step build, as far as it shows outside the values: the
// World's update list, the drawn box and visibility, the child containers, and the hidden parts of
// the classes that keep some (the particle emitter, a light's range and the edit-mode models).
std::string BuiltState(ContainerComponent& component) {
    std::ostringstream out;
    if (auto* animatable = dynamic_cast<Scene::AnimatableComponent*>(&component)) {
        out << "updated=" << (animatable->updateMember.membership != nullptr) << "\n";
    }
    if (auto* drawable = dynamic_cast<Scene::DrawableComponent*>(&component)) {
        Geometry::BoundingBox box;
        drawable->GetLocalBox(box);
        out << "box=" << box.min.x << "," << box.min.y << "," << box.min.z << "," << box.max.x << ","
            << box.max.y << "," << box.max.z << " visible=" << drawable->IsVisible() << "\n";
    }
    if (auto* system = dynamic_cast<Particle::EFxParticleSystem*>(&component)) {
        out << "emitters=" << system->emitters.size();
        if (const Particle::EFxParticleEmitter* emitter = system->GetEmitter()) {
            out << " type=" << emitter->GetTypeIndex();
        }
        out << "\n";
    }
    if (auto* light = dynamic_cast<Scene::Light*>(&component)) {
        out << "range=" << light->effectiveRangeCache << " gizmo=" << (light->gizmoContainer != nullptr)
            << "\n";
    }
    if (auto* camera = dynamic_cast<Scene::Camera*>(&component)) {
        out << "gizmo=" << (camera->gizmoContainer != nullptr) << "\n";
    }
    // What a mesh is drawn with: its material's shaders and colour.
    if (auto* mesh = dynamic_cast<Scene::RigidMesh*>(&component)) {
        if (Resource::PropertyMaterial* material = mesh->GetMaterialProperty()) {
            const Math3D::Color& c = material->diffuseColor.value;
            out << "shaders=" << material->vertexShader.value.GetText() << ","
                << material->pixelShader.value.GetText() << " colour=" << c.r << "," << c.g << "," << c.b
                << "," << c.a << "\n";
        }
    }
    out << "children=" << (component.owner != nullptr ? component.owner->GetChildCount() : -1) << "\n";
    return out.str();
}

class ScriptAddedComponentTest : public ObjectTest::ObjectGpuTest {
protected:
    void SetUp() override {
        ObjectGpuTest::SetUp();
        Tool::RegisterEngine();
        Tool::GuiHooks::ModuleInit();
        scene.reset(new WorldTest::WorldScene);
        scene->world->editMode = false;
        FileIO::Path& project = FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project);
        savedProject.Assign(project);
        project.SetAbsolute(folder.Get().c_str());
    }
    // A lit material file of the project, one per class: a material file is shared by whatever
    // uses it, so one class's set-up (a UI image's flat shading) would show in the others.
    std::string WriteLitMaterial(const std::string& className) {
        Resource::MaterialFile lit;
        lit.material.vertexShader.value.AssignText("Default");
        lit.material.pixelShader.value.AssignText("Default");
        lit.material.diffuseColor.value = Math3D::Color(1.0f, 0.2f, 0.2f, 1.0f);
        const std::string name = "lit-" + className + ".fmat";
        EXPECT_TRUE(lit.SaveToPath(FileIO::Path((folder / name).c_str())));
        return "$project/" + name;
    }
    void TearDown() override {
        scene.reset();
        Container::FlushDeferredDeletes();
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project).Assign(savedProject);
        ObjectGpuTest::TearDown();
    }
    std::unique_ptr<WorldTest::WorldScene> scene;
    TestSupport::ScratchFolder folder;
    FileIO::Path savedProject;
};

}  // namespace ScriptAddedComponentTestParts

namespace ScriptAddedComponentTestParts {

// Every class: added by a script into a container the script made, given a lit material file (a
// mesh) and other values than its defaults, then the same container copied through a scene record
// (saved and loaded with fresh ids, its post-load step run by the load). Both hold the same values,
// built the same and draw with the same shaders and colour.
TEST_F(ScriptAddedComponentTest, EveryClassAddedAndSetByAScriptIsBuiltAsTheLoadedOne) {
    const std::vector<std::string> classes = RegisteredComponentClasses();
    ASSERT_GE(classes.size(), 30u);
    Container* root = scene->root.get();
    std::vector<std::pair<std::string, ContainerComponent*>> added;
    for (const std::string& name : classes) {
        // One script call adds and sets; the set-up runs when it returns.
        Scene::ScriptCallScope call;
        const uint64_t holderId =
            static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(Low(root), High(root)));
        auto* holder = dynamic_cast<Container*>(Component::FindComponentById(holderId));
        ASSERT_NE(holder, nullptr) << name;
        ENG_CAPI_Container_AddNewComponent(Low(holder), High(holder), u"TransformGroup");
        const std::u16string wide(name.begin(), name.end());
        const uint64_t id = static_cast<uint64_t>(
            ENG_CAPI_Container_AddNewComponent(Low(holder), High(holder), wide.c_str()));
        if (name == "TransformGroup") {
            EXPECT_EQ(id, holder->GetComponentBySlot(0)->GetId()) << "the group that is there already";
        }
        auto* component = dynamic_cast<ContainerComponent*>(Component::FindComponentById(id));
        if (component == nullptr) {
            continue;  // a class this container refuses (one World per scene, one per slot)
        }
        SetMaterialAsAScript(*component, WriteLitMaterial(name).c_str());
        SetEveryValueAsAScript(*component);
        added.emplace_back(name, component);
    }
    ASSERT_GE(added.size(), classes.size() - 2);
    // What the scripts built, taken before any copy is loaded: a copy shares its material file with
    // the script's component, and its set-up would otherwise show in both.
    std::vector<std::pair<std::string, std::string>> scriptedStates;
    for (const auto& entry : added) {
        scriptedStates.emplace_back(GroupValues(*entry.second), BuiltState(*entry.second));
    }
    int compared = 0;
    for (size_t i = 0; i < added.size(); ++i) {
        const auto& entry = added[i];
        // The curve editor root stores no component record, so nothing of its values.
        if (entry.first == "CurveEditorRoot") {
            continue;
        }
        ContainerComponent* scripted = entry.second;
        Container* loadedHolder = root->InstantiateFrom(scripted->owner);
        ASSERT_NE(loadedHolder, nullptr) << entry.first;
        ContainerComponent* loaded = loadedHolder->FindComponent(InternString(entry.first.c_str()), 0);
        ASSERT_NE(loaded, nullptr) << entry.first;
        EXPECT_EQ(scriptedStates[i].first, GroupValues(*loaded)) << entry.first;
        EXPECT_EQ(scriptedStates[i].second, BuiltState(*loaded)) << entry.first;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(added.size()) - 1);
}

}  // namespace ScriptAddedComponentTestParts
