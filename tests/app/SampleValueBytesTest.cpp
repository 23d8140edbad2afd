// Read it, write it back: every value of the sample's running scene that a script reads as bytes
// (paths, layer masks, a camera's viewport size, ranges, enumerations) is taken back unchanged by
// SetProperty, and bytes that only start with a valid text are refused; every link written back
// leaves the frame as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../script/ScriptTestSupport.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeComponent.h"
#include "Scene/World.h"
#include "SampleGuiRun.h"
#include "foundation/String.h"

namespace SampleValueBytes {

using Tovra::Component::ComponentBase;
using Tovra::Component::Container;
using Tovra::Component::Property;
using Tovra::Component::PropertyGroup;

// One value as a script names it: its component, group, group key and name; "Class.Name" for the
// test's messages.
struct Named {
    ComponentBase* component;
    PropertyGroup* group;
    Property* property;
    std::string label;

    std::string Arguments() const {
        return std::to_string(component->GetId()) + ", '" + group->name.GetText() + "', " +
               std::to_string(group->key) + ", '" + property->name.GetText() + "', 0";
    }
    std::string Text() const {
        Tovra::BasicType::String text;
        property->value->ToString(text);
        return text.GetText() != nullptr ? text.GetText() : "";
    }
};

// Every value a script reaches by name (the first of its name in its group) of the container, its
// components and its children's, in scene order.
void Collect(Container* container, std::vector<Named>& out) {
    std::vector<ComponentBase*> owners{container};
    for (int i = 0; i < container->GetComponentCount(); ++i)
        owners.push_back(container->GetComponent(i));
    for (ComponentBase* owner : owners) {
        for (int g = 0; g < owner->GetPropertyGroupCount(); ++g) {
            PropertyGroup* group = owner->GetPropertyGroup(g);
            for (int p = 0; group != nullptr && p < group->GetPropertyCount(); ++p) {
                Property* property = group->GetProperty(p);
                if (property != nullptr && property->value != nullptr &&
                    group->FindProperty(property->name.GetText()) == property)
                    out.push_back(
                        {owner, group, property,
                         std::string(owner->GetClassName().GetText()) + "." + property->name.GetText()});
            }
        }
    }
    for (int c = 0; c < container->GetChildCount(); ++c)
        Collect(container->GetChild(c), out);
}

const Named* Find(const std::vector<Named>& values, const std::string& label) {
    for (const Named& named : values)
        if (named.label == label)
            return &named;
    return nullptr;
}

TEST(SampleValueBytesTest, EveryValueReadAsBytesIsWrittenBackUnchanged) {
    AppTest::SampleGuiRun sample;
    ASSERT_TRUE(sample.Start());
    std::vector<Named> values;
    Collect(sample.world, values);
    std::set<std::string> kinds;
    int written = 0;
    for (const Named& named : values) {
        const std::string get = "EngineComponentBase.GetProperty(" + named.Arguments() + ")";
        if (ScriptTest::PyText(("type(" + get + ").__name__").c_str()) != "bytes")
            continue;
        SCOPED_TRACE(named.label + " = " + named.Text());
        const std::string before = named.Text();
        const std::string read = ScriptTest::PyText(get.c_str());
        EXPECT_EQ(ScriptTest::PyText(
                      ("EngineComponentBase.SetProperty(" + named.Arguments() + ", " + get + ")").c_str()),
                  "1");
        EXPECT_EQ(named.Text(), before);
        EXPECT_EQ(ScriptTest::PyText(get.c_str()), read);
        kinds.insert(named.label);
        ++written;
    }
    // The kinds the sample holds: paths of scripts, models, meshes, animations and textures, the
    // GUI's textures and fonts, layer masks, a viewport size, a range and enumerations (some 500
    // values in all, each material's included).
    for (const char* label :
         {"ScriptComponent.Script", "Fbx.FbxFile", "FbxNodeMesh.FbxMeshFile", "Animation.ActiveAnimation",
          "Cube.Mesh", "Cube.TextureDiffuse", "Camera.BackgroundTextureFile", "EGuiTexture.TextureFile",
          "EGuiButton.Normal", "EGuiFont.FontPath", "EGuiFont.TextureFile", "Container.Layer",
          "Camera.LayerFilter", "Camera.ViewPortSize", "Cube.Opacity", "Light.LightType"})
        EXPECT_EQ(kinds.count(label), 1u) << label;
    EXPECT_GE(written, 56);
    // The program runs on after the writes.
    sample.Ticks(2);
}

// Bytes that hold a valid text and more after a zero byte, or that are no UTF-8, are refused with
// the line, the value kept: an enumeration's and a path's.
TEST(SampleValueBytesTest, BytesWithAZeroOrNoUtf8AreRefused) {
    AppTest::SampleGuiRun sample;
    ASSERT_TRUE(sample.Start());
    std::vector<Named> values;
    Collect(sample.world, values);
    const struct {
        const char* label;
        const char* given;
    } cases[] = {
        {"Light.LightType", "b'Point\\x00x'"},
        {"Light.LightType", "b'Po\\xffint'"},
        {"Fbx.FbxFile", "b'$project/Assets/Models/flag.ffbx\\x00.fmesh'"},
        {"Fbx.FbxFile", "b'$project/Assets/Models/fl\\xe9g.ffbx'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " <- " + c.given);
        const Named* named = Find(values, c.label);
        ASSERT_NE(named, nullptr);
        const std::string before = named->Text();
        testing::internal::CaptureStdout();
        const std::string answer = ScriptTest::PyText(
            ("EngineComponentBase.SetProperty(" + named->Arguments() + ", " + c.given + ")").c_str());
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answer, "0");
        EXPECT_EQ(printed, "Python call PropertyGroup Property" + std::string(named->group->name.GetText()) +
                               "." + named->property->name.GetText() +
                               " cannot take the bytes given; it keeps its value\n");
        EXPECT_EQ(named->Text(), before);
    }
}

// The sample held still: the World's clock stopped and the cube's script switched off, so that
// one frame differs from the next only by what a write changes.
void HoldStill(AppTest::SampleGuiRun& sample) {
    if (auto* world = dynamic_cast<Tovra::Scene::World*>(sample.world->GetComponentBySlot(1)))
        world->GetFrameTimer().SetSpeed(0.0);
    Container* cube = sample.world->FindDescendantByName("Cube", true);
    ASSERT_NE(cube, nullptr);
    Tovra::Component::ContainerComponent* script =
        cube->FindComponent(Tovra::BasicType::InternString("ScriptComponent"), 0);
    ASSERT_NE(script, nullptr);
    script->SetActive(false);
}

int DifferentPixels(const Tovra::Tool::CapturedFrame& a, const Tovra::Tool::CapturedFrame& b) {
    if (a.width != b.width || a.height != b.height)
        return -1;
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        count += std::equal(&a.rgba[i], &a.rgba[i] + 3, &b.rgba[i]) ? 0 : 1;
    return count;
}

// Every link of the sample (a slider's foreground and background, a button's targets, ...) read
// and written back through SetProperty, two frames later and on: the frame is the one the still
// sample shows without the writes.
TEST(SampleLinkWriteBackTest, EveryLinkWrittenBackLeavesTheFrameAsItWas) {
    AppTest::SampleGuiRun sample;
    ASSERT_TRUE(sample.Start());
    HoldStill(sample);
    sample.Ticks(3);
    Tovra::Tool::CapturedFrame still, stillLater;
    ASSERT_TRUE(sample.Capture(&still));
    sample.Ticks(3);
    ASSERT_TRUE(sample.Capture(&stillLater));
    ASSERT_EQ(DifferentPixels(still, stillLater), 0) << "the sample is not still";
    std::vector<Named> values;
    Collect(sample.world, values);
    std::set<std::string> links;
    for (const Named& named : values) {
        if (dynamic_cast<Tovra::Component::TypeComponentBase*>(named.property->value) == nullptr)
            continue;
        SCOPED_TRACE(named.label + " = " + named.Text());
        const std::string before = named.Text();
        const std::string get = "EngineComponentBase.GetProperty(" + named.Arguments() + ")";
        ScriptTest::PyText(
            ("EngineComponentBase.SetProperty(" + named.Arguments() + ", " + get + ")").c_str());
        EXPECT_EQ(named.Text(), before);
        links.insert(named.label);
    }
    EXPECT_EQ(links.count("EGuiSlider.Forward"), 1u);
    EXPECT_EQ(links.count("EGuiSlider.Back"), 1u);
    for (int frame = 1; frame <= 3; ++frame) {
        sample.Ticks(1);
        Tovra::Tool::CapturedFrame written;
        ASSERT_TRUE(sample.Capture(&written));
        EXPECT_EQ(DifferentPixels(still, written), 0) << "frame " << frame << " after the writes";
    }
}

}  // namespace SampleValueBytes
