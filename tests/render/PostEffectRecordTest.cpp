// Effects are saved with a scene by their class names and property groups, and load back with
// their values.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "foundation/Path.h"
#include "foundation/RuntimeContext.h"
#include "render/AntiAliasing.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/Context.h"

namespace PostEffectRecordTest {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// Fixture that makes the container and the three effects creatable by name. Both CreateComponent
// and loading go by class name, so a class used in a test must be registered in SetUp first.
class PostEffectRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace Tovra::Renderer;
        auto* registry = Tovra::RuntimeClass::RuntimeContext::Instance();
        registry->RegisterConstructor(InternString("Container"), &Container::Create,
                                      &Container::IsKindOfClass, InternString("etc"));
        registry->RegisterConstructor(InternString("ColorFilter"), &ColorFilter::Create,
                                      &ColorFilter::IsKindOfClass, InternString("PostEffect"));
        registry->RegisterConstructor(InternString("Blur"), &Blur::Create, &Blur::IsKindOfClass,
                                      InternString("PostEffect"));
        registry->RegisterConstructor(InternString("AntiAliasing"), &AntiAliasing::Create,
                                      &AntiAliasing::IsKindOfClass, InternString("PostEffect"));
        // Contexts left by an earlier test are dropped first, so each test starts with a new one.
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        folder = std::string("build/test-scratch/post-effect-record");
        // With the folder cleared, a file from an earlier run cannot be loaded in place of one
        // that was not written. The path is relative, so it depends on the working directory.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { Tovra::Context::Context::DestroyAll(); }

    template <class T>
    static T* Find(Container* c, const char* name) {
        // The cast is unchecked: name must be the class name of T, or the pointer has the wrong
        // type. No match gives null, which the caller has to test before use.
        auto* found = c->FindComponentOfKind(InternString(name));
        return found ? static_cast<T*>(found) : nullptr;
    }
    std::string folder;
};

TEST_F(PostEffectRecordTest, EffectsRoundTripByClassNameWithTheirGroups) {
    using namespace Tovra::Renderer;
    std::unique_ptr<Container> root(new Container);
    // A root names itself as its root container. The tree that is loaded later is prepared in the
    // same way before it reads the file.
    root->SetRootContainer(root.get());
    Container* cameraContainer = new Container;
    cameraContainer->Rename("Camera");
    root->AppendChild(cameraContainer);
    auto* filter = static_cast<ColorFilter*>(cameraContainer->CreateComponent(InternString("ColorFilter")));
    auto* blur = static_cast<Blur*>(cameraContainer->CreateComponent(InternString("Blur")));
    auto* smoothing =
        static_cast<AntiAliasing*>(cameraContainer->CreateComponent(InternString("AntiAliasing")));
    // The casts above pass a null through, so this check has to come before the first property is
    // touched.
    ASSERT_TRUE(filter && blur && smoothing);
    filter->property.filterSwitch.value = TypeColorFilter::Grey;
    filter->property.gamma.value = 2.2f;
    blur->property.blurAmount.value = 2.5f;
    blur->property.blurIteration.value = 1.5f;
    blur->property.sampleCount.value = 12;
    blur->property.enabled.value = false;
    smoothing->property.enabled.value = false;
    Tovra::FileIO::Path path((folder + "/effects.fsf").c_str());
    ASSERT_TRUE(root->SaveToPath(path));
    // The saved tree is destroyed before the load, so the values found below can only have come
    // from the file.
    root.reset();

    std::unique_ptr<Container> loaded(new Container);
    loaded->SetRootContainer(loaded.get());
    ASSERT_TRUE(loaded->LoadFromPath(path));
    // The loaded container takes the place of the saved root itself, so its one child is the
    // camera container that holds the effects.
    ASSERT_EQ(1, loaded->GetChildCount());
    Container* c = loaded->GetChild(0);
    auto* filterBack = Find<ColorFilter>(c, "ColorFilter");
    auto* blurBack = Find<Blur>(c, "Blur");
    auto* smoothingBack = Find<AntiAliasing>(c, "AntiAliasing");
    ASSERT_TRUE(filterBack && blurBack && smoothingBack);
    EXPECT_EQ(TypeColorFilter::Grey, filterBack->property.filterSwitch.value);
    EXPECT_FLOAT_EQ(2.2f, filterBack->property.gamma.value);
    // Nothing switched the filter off before saving, so it must come back enabled, unlike the
    // other two.
    EXPECT_TRUE(filterBack->IsEffectEnabled());
    EXPECT_FLOAT_EQ(2.5f, blurBack->property.blurAmount.value);
    EXPECT_FLOAT_EQ(1.5f, blurBack->property.blurIteration.value);
    EXPECT_EQ(12, blurBack->property.sampleCount.value);
    EXPECT_FALSE(blurBack->IsEffectEnabled());
    EXPECT_FALSE(smoothingBack->IsEffectEnabled());
    EXPECT_FLOAT_EQ(1.0f, smoothingBack->property.gamma.value) << "a default stays the default";

    // The groups carry their names and the shared property form.
    struct Case {
        Tovra::Component::PropertyGroup* group;
        const char* name;
        int count;
    };
    // The counts follow from the members: the filter has gamma, its switch and enabled; the blur
    // has amount, iteration and sample count besides gamma and enabled; the smoothing has just
    // those two. A property added to a group changes its count here.
    const Case cases[] = {{&filterBack->property, "ColorFilter", 3},
                          {&blurBack->property, "Blur", 5},
                          {&smoothingBack->property, "AntiAliasing", 2}};
    for (const Case& k : cases) {
        EXPECT_STREQ(k.name, k.group->name.GetText());
        ASSERT_EQ(k.count, k.group->GetPropertyCount()) << k.name;
        // The order within a group is fixed too: gamma comes first and enabled last, at index 2, 4
        // and 1 in the three groups.
        EXPECT_STREQ("Gamma", k.group->GetProperty(0)->name.GetText()) << k.name;
        EXPECT_STREQ("Enabled", k.group->GetProperty(k.count - 1)->name.GetText()) << k.name;
        for (int i = 0; i < k.count; ++i) {
            EXPECT_STREQ("Size", k.group->GetProperty(i)->hint.GetText()) << k.name << " " << i;
            EXPECT_STREQ("", k.group->GetProperty(i)->unit.GetText()) << k.name << " " << i;
        }
    }
    // The Korean texts mean "gamma value" and "number of samples". They are compared byte by byte,
    // so this source must keep the same encoding as the one that defines them.
    EXPECT_STREQ("감마값", filterBack->property.GetProperty(0)->description);
    EXPECT_STREQ("샘플링 갯수", blurBack->property.FindProperty("SampleCount")->description);
}

}  // namespace PostEffectRecordTest
