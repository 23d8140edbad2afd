/*
 * Checks the value types a material is built from and the property list that PropertyMaterial
 * assembles out of them. The first two tests create types by number through Component::TypeBase,
 * so they call RegisterMaterialTypes before the first lookup and then work through the base
 * interface: kind, enumeration table, text form and clone. The property tests construct a
 * PropertyMaterial directly and compare its list, defaults and descriptions with tables written
 * out here. The last test destroys all render contexts while values made under one are still
 * alive, so it also changes state that belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Component/TypeEnumerator.h"
#include "Resource/Material/MaterialEnumTypes.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Resource/Material/PropertyMaterial.h"
#include "foundation/InternString.h"
#include "foundation/String.h"
#include "render/Context.h"

using namespace Tovra;
using namespace Tovra::Resource;
using BasicType::InternString;

namespace {

// Expected content of one enumeration type. The order of the pairs carries no meaning, since
// lookups go by name or by number and not by position: 1009 lists Anisotropic, 6, ahead of
// LinearMipmapLinear, 2.
struct EnumCase {
    int typeId;
    std::vector<std::pair<std::string, int>> values;
};

// Takes ownership of the raw pointer from CreateByTypeId. A null result passes through as an empty
// pointer, which callers must test before they use it.
std::unique_ptr<Component::TypeBase> Make(int typeId) {
    return std::unique_ptr<Component::TypeBase>(Component::TypeBase::CreateByTypeId(typeId));
}

// Constructing one of each registers the factories.
void RegisterMaterialTypes() {
    // The locals die when the function returns, yet the tests create types by number afterwards,
    // so the registration has to outlive them. The material's own properties include 1006 and the
    // enumerations tested below; 1007 and 1037 do not appear in its property table, so two more
    // values are constructed here.
    PropertyMaterial material;
    TypeMaterialFile file;
    TypeAtlas atlas;
}

// Returns a std::string rather than the pointer from GetText, because the text belongs to the
// local String and is gone once the function returns.
std::string Text(Component::TypeBase& value) {
    BasicType::String out;
    value.ToString(out);
    return out.GetText();
}

}  // namespace

TEST(MaterialTypesTest, EnumerationsNameEveryValue) {
    RegisterMaterialTypes();
    // The same name can have different numbers in different types: Anisotropic is 2 in 1008 but 6
    // in 1009. A number read from one filter type must therefore not be stored in the other.
    const EnumCase cases[] = {
        {1008, {{"Linear", 0}, {"Nearest", 1}, {"Anisotropic", 2}}},
        {1009,
         {{"Linear", 0},
          {"Nearest", 1},
          {"Anisotropic", 6},
          {"LinearMipmapLinear", 2},
          {"LinearMipmapNearest", 3},
          {"NearestMipmapLinear", 4},
          {"NearestMipmapNearest", 5}}},
        {1010, {{"None", 0}, {"ClockWise", 1}, {"CounterClockWise", 2}}},
        {1011,
         {{"None", 0},
          {"AlphaTransparent", 1},
          {"ColorTransparent", 2},
          {"ColorLight", 3},
          {"AlphaLight", 4},
          {"AlphaAdd", 5}}},
        {1024, {{"Full", 0}, {"Flat", 1}}},
        {1039,
         {{"Always", 0},
          {"Never", 1},
          {"Less", 2},
          {"Equal", 3},
          {"LessEqual", 4},
          {"Greater", 5},
          {"NotEqual", 6},
          {"GreaterEqual", 7}}},
        {1040, {{"Zero", 0}, {"All", 1}}},
        {1042, {{"Wrap", 0}, {"Mirror", 1}, {"Clamp", 2}}},
    };
    for (const EnumCase& c : cases) {
        SCOPED_TRACE(c.typeId);
        std::unique_ptr<Component::TypeBase> value = Make(c.typeId);
        // A missing type ends the whole test here, since the lines below dereference the value.
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(c.typeId, value->GetTypeId());
        EXPECT_TRUE(value->IsKindOf(1)) << "an enumeration is an int";
        Component::TypeEnumerator* table = value->GetEnumerator();
        ASSERT_NE(nullptr, table);
        // The loop below goes from the expected names to the table, so it cannot notice a surplus
        // entry. Comparing the count closes that gap.
        EXPECT_EQ(static_cast<int>(c.values.size()), table->GetCount());
        for (const auto& [name, number] : c.values) {
            EXPECT_EQ(number, table->ValueOf(InternString(name.c_str()))) << name;
            EXPECT_STREQ(name.c_str(), table->NameOf(number).GetText());
            // The value still holds the name set in the pass before. A FromString that changed
            // nothing would leave one fixed text, which cannot equal two different names, so it
            // fails by the second pass at the latest.
            value->FromString(name.c_str());
            EXPECT_EQ(name, Text(*value));
        }
        std::unique_ptr<Component::TypeBase> copy(value->Clone());
        EXPECT_EQ(c.typeId, copy->GetTypeId()) << "a clone keeps its type";
        // Compares addresses, not contents: the clone must point at the very same table, so nobody
        // may delete a table along with a value.
        EXPECT_EQ(table, copy->GetEnumerator()) << "one shared table per type";
    }
}

TEST(MaterialTypesTest, PathTypesStartAtTheProjectFolderWithTheirFilters) {
    RegisterMaterialTypes();
    // Labels and patterns alternate between single bars, and a double bar ends the list. The
    // strings are compared whole, so the space before the first bar and the semicolon after *.xml
    // count as well.
    const struct {
        int typeId;
        const char* filter;
    } cases[] = {
        {1006,
         "Image Files Supported (jpg,dds,tga,png,cub) "
         "|*.bmp;*.jpg;*.jpeg;*.dds;*.tga;*.png;*.gif;*.cub|BMP Files (*.bmp)|*.bmp|JPG Files "
         "(*.jpg)|*.jpg;*.jpeg|"
         "DDS Files (*.dds)|*.dds|TARGA Files (*.tga)|*.tga|PNG Files (*.png)|*.png|HDR Files (*.hdr)|*.hdr|"
         "Photoshop Files (*.psd)|*.psd|All Files (*.*)|*.*||"},
        {1007, "Material Files |*.fmat|All Files (*.*)|*.*||"},
        {1037, "XML Files (xml) |*.xml;|All Files (*.*)|*.*||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        std::unique_ptr<Component::TypeBase> value = Make(c.typeId);
        ASSERT_NE(nullptr, value);
        EXPECT_TRUE(value->IsKindOf(19)) << "a path type";
        // A static cast has no run-time check; the IsKindOf(19) test above is what reports a type
        // that is not a path.
        auto* path = static_cast<Component::TypePath*>(value.get());
        EXPECT_STREQ(c.filter, path->fileFilter);
        EXPECT_STREQ("project", path->value.GetAlias().GetText());
        // With an empty relative part the path is the project folder itself, not a file inside it.
        EXPECT_EQ(0, path->value.GetRelative().GetLength());
        std::unique_ptr<Component::TypeBase> copy(value->Clone());
        EXPECT_EQ(c.typeId, copy->GetTypeId());
    }
}

TEST(MaterialTypesTest, DepthFunctionOutsideTheTableComparesAlways) {
    // Numbers 0 to 7 match the names of type 1039. The values 8 and -1 lie just past either end,
    // and both must yield Always instead of reaching outside the valid range.
    const std::pair<int, Gpu::Comparison> cases[] = {
        {0, Gpu::Comparison::Always},   {1, Gpu::Comparison::Never},        {2, Gpu::Comparison::Less},
        {3, Gpu::Comparison::Equal},    {4, Gpu::Comparison::LessEqual},    {5, Gpu::Comparison::Greater},
        {6, Gpu::Comparison::NotEqual}, {7, Gpu::Comparison::GreaterEqual}, {8, Gpu::Comparison::Always},
        {-1, Gpu::Comparison::Always},
    };
    for (const auto& [value, comparison] : cases)
        EXPECT_EQ(comparison, TypeDepthFunc::ToComparison(value)) << value;
}

TEST(MaterialTypesTest, EveryPropertyHasItsTypeAndDefault) {
    PropertyMaterial material;
    EXPECT_STREQ("Material", material.name.GetText());
    // The rows follow declaration order, because the loop below reads properties by index. An
    // empty text means that the text form is not compared; many of those defaults are checked as
    // plain values at the end of the test.
    const struct {
        const char* name;
        int typeId;
        std::string text;
    } cases[] = {
        {"ShadingModel", 1024, "Full"},
        {"VertexShader", 0, "Default"},
        {"PixelShader", 0, "Default"},
        {"AmbientColor", 14, ""},
        {"AmbientColorRate", 3, ""},
        {"Opacity", 25, ""},
        {"AlphaBlending", 1011, "None"},
        {"AlphaTest", 3, ""},
        {"Glossiness", 3, ""},
        {"Shininess", 3, ""},
        {"Roughness", 3, ""},
        {"CullBackFace", 1010, "ClockWise"},
        {"DepthFunc", 1039, "Less"},
        {"DepthWriteMask", 1040, "All"},
        {"Addressing", 1042, "Wrap"},
        {"TextureCacheSize", 1, "0"},
        {"Diffuse", 3, ""},
        {"Ambient", 3, ""},
        {"Specular", 3, ""},
        {"MagFilter", 1009, "LinearMipmapLinear"},
        {"MinFilter", 1008, "Linear"},
        {"ShadowDarkness", 3, ""},
        {"WireFrame", 5, "false"},
        {"NormalMapDirection", 12, ""},
        {"DiffuseColor", 14, ""},
        {"UVOffset", 10, ""},
        {"UVScale", 10, ""},
        {"Fog", 5, "false"},
        {"IsPBRMaterial", 1, "0"},
        {"UseAlbedoTexture", 1, "1"},
        {"UseMetalSmoothnessTexture", 1, "0"},
        {"UseAOTexture", 1, "0"},
        {"Metalliness", 3, ""},
        {"Smoothness", 3, ""},
        {"AlbedoColor", 14, ""},
        {"TextureDiffuse", 1006, ""},
        {"TextureEnv", 1006, ""},
        {"TextureNormal", 1006, ""},
        {"TextureSpecular", 1006, ""},
        {"TextureGlossiness", 1006, ""},
        {"TextureRoughness", 1006, ""},
        {"TextureShininess", 1006, ""},
    };
    // The table has 42 rows and the four TextureEtc entries follow it, so 46 properties are
    // expected. The check is fatal because the loops below index up to 45.
    ASSERT_EQ(static_cast<int>(std::size(cases)) + 4, material.GetPropertyCount());
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        Component::Property* property = material.GetProperty(i);
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(cases[i].name, property->name.GetText()) << "declaration order";
        EXPECT_EQ(cases[i].typeId, property->value->GetTypeId());
        // Properties with a name of their own have key 0. Other keys are needed only where a name
        // repeats, as with TextureEtc below.
        EXPECT_EQ(0, property->key);
        EXPECT_EQ(0, property->attributeFlag);
        EXPECT_STREQ("", property->hint.GetText());
        EXPECT_NE(std::string(""), property->description);
        if (!cases[i].text.empty()) {
            EXPECT_EQ(cases[i].text, Text(*property->value));
        }
    }
    for (int k = 1; k <= 4; ++k) {
        // Key 1 is found at index 42 and key 4 at index 45, so the name together with the key
        // identifies one slot.
        Component::Property* property = material.GetProperty(static_cast<int>(std::size(cases)) + k - 1);
        EXPECT_STREQ("TextureEtc", property->name.GetText());
        EXPECT_EQ(k, property->key);
        EXPECT_EQ(1006, property->value->GetTypeId());
        EXPECT_STREQ("", property->description);
    }

    EXPECT_EQ(1.0f, material.opacity.value);
    EXPECT_EQ(0.0f, material.opacity.minimum);
    EXPECT_EQ(1.0f, material.opacity.maximum);
    EXPECT_EQ(Math3D::Color(1, 1, 1, 1), material.ambientColor.value);
    EXPECT_EQ(0.0f, material.ambientColorRate.value);
    EXPECT_EQ(1.0f, material.diffuse.value);
    // These comparisons have no tolerance: the stored default must be exactly the float nearest to
    // 0.2.
    EXPECT_EQ(0.2f, material.ambient.value);
    EXPECT_EQ(0.2f, material.specular.value);
    EXPECT_EQ(0.5f, material.shadowDarkness.value);
    EXPECT_EQ(0.3f, material.metalliness.value);
    EXPECT_EQ(0.0f, material.smoothness.value);
    EXPECT_EQ(Math3D::Vector4(1, 1, 1, 1), material.normalMapDirection.value);
    EXPECT_EQ(Math3D::Color(0, 0, 0, 0), material.diffuseColor.value);
    EXPECT_EQ(Math3D::Vector2(0, 0), material.uvOffset.value);
    EXPECT_EQ(Math3D::Vector2(1, 1), material.uvScale.value);
    EXPECT_EQ(Math3D::Color(1, 1, 1, 1), material.albedoColor.value);
    EXPECT_EQ(nullptr, material.file);
    ASSERT_NE(nullptr, material.defaults);
    // One default per property, so a property added without a default shows up here.
    EXPECT_EQ(material.GetPropertyCount(), material.defaults->GetCount());
}

TEST(MaterialTypesTest, DescriptionsKeepTheEditorTexts) {
    PropertyMaterial material;
    const std::pair<const char*, const char*> cases[] = {
        {"VertexShader", "버텍스 쉐이더"},
        {"Opacity", "불투명함"},
        {"TextureCacheSize", "미리 로드 되어있는 텍스쳐 캐쉬 크기"},
        {"DiffuseColor", "Diffuse색상을 텍스쳐 대신 지정하고 싶을때"},
        {"TextureDiffuse", "텍스쳐 파일의 주변광"},
        {"TextureShininess", "텍스쳐파일의 반사도"},
        {"IsPBRMaterial", "IsPBRMaterial"},
    };
    for (const auto& [name, description] : cases) {
        Component::Property* property = material.FindProperty(name);
        ASSERT_NE(nullptr, property) << name;
        // Compares bytes, so this source and the one that holds the descriptions must be compiled
        // with the same text encoding.
        EXPECT_STREQ(description, property->description) << name;
    }
}

TEST(MaterialTypesTest, ShadingModelValuesOutliveEveryContext) {
    // Class default tables keep clones until exit, after every context is gone.
    Context::Context::DestroyAll();
    // Starts from a fresh context, so that both the value and its clone are made while one exists
    // and have something to lose.
    Context::Context::Create();
    TypeShadingModel value;
    std::unique_ptr<Component::TypeBase> copy(value.Clone());
    Context::Context::DestroyAll();
    // After the context is gone both must report null, not a stale address. Their destructors also
    // run at the end of this scope, again with no context left.
    EXPECT_EQ(nullptr, value.GetContext());
    EXPECT_EQ(nullptr, static_cast<TypeShadingModel*>(copy.get())->GetContext());
}
