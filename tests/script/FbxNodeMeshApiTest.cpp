// The node mesh's functions on a converted model whose nodes "First" and "Second" draw boxes with
// one shared material and whose node "Bare" has a mesh without a material: the map's order of 84
// names, the group index that is only printed, the shared material, an IndependentMaterial file,
// the extra texture slots by element, and the failure values and lines.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "LibraryVariables.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "script/QXInterfaceApi.h"

namespace fbx_node_mesh_api_test {

using ScriptLibraryTest::LibraryLog;
using Tovra::Fbx::Fbx;
using Tovra::Fbx::FbxNodeMesh;
using Tovra::Fbx::ModelBuilder;
using Tovra::Math3D::Vector3;
using Tovra::Resource::PropertyMaterial;

// Exact for ASCII only, and null reads as empty text. Where null must count as an error, the
// NodeApiFailed overload for text is used instead.
std::string NodeApiText(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Splits a component's 64-bit id into the low and high halves that the functions take as their
// first two arguments. It copies the numbers and keeps no pointer to the component.
struct NodeId {
    explicit NodeId(const Tovra::Component::ComponentBase* c)
        : lo(static_cast<uint32_t>(c->GetId())), hi(static_cast<uint32_t>(c->GetId() >> 32)) {}
    uint32_t lo;
    uint32_t hi;
};

// A test calls AddSharedModel first: until then the model and node pointers are null, and
// ModelMaterial would go through a null fbx.
class FbxNodeMeshApiTest : public FbxSceneTest::ModelSceneTest {
protected:
    void AddSharedModel() {
        ModelBuilder model;
        Tovra::Fbx::Node* firstNode = model.AddNode(nullptr, "First");
        Tovra::Fbx::Node* secondNode = model.AddNode(nullptr, "Second", Vector3(2, 0, 0));
        Tovra::Fbx::Node* bareNode = model.AddNode(nullptr, "Bare");
        // The opacity of 0.5 makes the model transparent at the start and differs from the values
        // the tests write later, so a write to the wrong material shows up.
        model.AddMaterial("shared.fmat")->material.opacity.value = 0.5f;
        model.AddBox(model.AddMesh("first.fmesh", firstNode), Vector3(), 0.5f, 0);
        model.AddBox(model.AddMesh("second.fmesh", secondNode), Vector3(), 0.5f, 0);
        // This mesh gets no box, and its node ends up without a material property. The failure
        // tests depend on that.
        model.AddMesh("bare.fmesh", bareNode);
        fbx = AddModel(Write(model, "shared"));
        // Positions 1 to 3 follow the order of the AddNode calls above, so a node added in between
        // would shift these numbers.
        first = Node(1);
        second = Node(2);
        bare = Node(3);
    }
    // Looks up a listed node and checks its class before the cast. The null test comes first so
    // that IsKindOf is not called on a null pointer. EXPECT is used since gtest's ASSERT macros
    // work only in functions that return void.
    FbxNodeMesh* Node(int index) {
        Tovra::Fbx::FbxNodeBase* node = fbx->GetNodeRoot()->GetListedNode(index);
        EXPECT_TRUE(node != nullptr && node->IsKindOf(FbxNodeMesh::ClassName())) << index;
        return static_cast<FbxNodeMesh*>(node);
    }
    // Reads the material from the loaded model directly, not through the script functions, so a
    // test can compare what a setter stored with what a getter reports.
    PropertyMaterial& ModelMaterial() { return fbx->GetModel()->GetMaterial(0)->material; }

    Fbx* fbx = nullptr;
    FbxNodeMesh* first = nullptr;
    FbxNodeMesh* second = nullptr;
    FbxNodeMesh* bare = nullptr;
};

// Four names for the node's own group, then a getter and a setter for each of the 40 properties: 4
// + 2 * 40 = 84. The properties stand in byte order, where capitals sort before small letters, so
// UseAOTexture precedes UseAlbedoTexture.
TEST_F(FbxNodeMeshApiTest, TheMapBindsTheNodeGroupThenTheFortyMaterialPropertiesInOrder) {
    const auto names = ScriptLibraryTest::FbxNodeMeshNames();
    std::vector<std::string> expected = {
        "ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_GetFbxMeshFile",
        "ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_SetFbxMeshFile",
        "ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_GetIndependentMaterial",
        "ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_SetIndependentMaterial",
    };
    for (const char* property : {"AlbedoColor",       "AlphaBlending",
                                 "AlphaTest",         "Ambient",
                                 "AmbientColor",      "AmbientColorRate",
                                 "CullBackFace",      "DepthFunc",
                                 "DepthWriteMask",    "Diffuse",
                                 "DiffuseColor",      "Fog",
                                 "Glossiness",        "IsPBRMaterial",
                                 "MagFilter",         "Metalliness",
                                 "MinFilter",         "NormalMapDirection",
                                 "Opacity",           "PixelShader",
                                 "Roughness",         "ShadingModel",
                                 "ShadowDarkness",    "Shininess",
                                 "Smoothness",        "Specular",
                                 "TextureCacheSize",  "TextureDiffuse",
                                 "TextureEnv",        "TextureEtc",
                                 "TextureGlossiness", "TextureNormal",
                                 "TextureRoughness",  "TextureShininess",
                                 "TextureSpecular",   "UseAOTexture",
                                 "UseAlbedoTexture",  "UseMetalSmoothnessTexture",
                                 "VertexShader",      "WireFrame"}) {
        expected.push_back(std::string("ENG_CAPI_FbxNodeMeshPropertyMaterial_Get") + property);
        expected.push_back(std::string("ENG_CAPI_FbxNodeMeshPropertyMaterial_Set") + property);
    }
    // Checks the list above before the map. Both counts must be 84 before the loop may index one
    // list by the other's size.
    ASSERT_EQ(expected.size(), 84u);
    ASSERT_EQ(names.size(), 84u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].name, expected[i]);
}

TEST_F(FbxNodeMeshApiTest, TheGroupIndexIsOnlyPrintedAndTheMaterialIsShared) {
    AddSharedModel();
    const NodeId a(first), b(second);
    LibraryLog log;
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity(a.lo, a.hi, 0), 0.5f);
    // The model has a single shared material, yet group index 7 reads the same value as 0. The
    // index does not select anything.
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity(a.lo, a.hi, 7), 0.5f);
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetOpacity(a.lo, a.hi, 3, 0.25f);
    // Written through the first node with index 3 and read through the second with index 0: both
    // nodes lead to one material object.
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity(b.lo, b.hi, 0), 0.25f);
    EXPECT_EQ(ModelMaterial().opacity.value, 0.25f);
    // The extremes of the type would fail if the number were ever used as an array position.
    for (const int32_t index : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity(b.lo, b.hi, index), 0.25f) << index;
    // Records and texts reach the same material.
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetAlbedoColor(b.lo, b.hi, 0, 0.1f, 0.2f, 0.3f, 0.4f);
    const QXColor albedo = ENG_CAPI_FbxNodeMeshPropertyMaterial_GetAlbedoColor(a.lo, a.hi, 0);
    // The four channels are compared in one step. Exact equality holds because the same float
    // literals are stored and returned without conversion.
    EXPECT_EQ(std::vector<float>({albedo.r, albedo.g, albedo.b, albedo.a}),
              std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetWireFrame(a.lo, a.hi, 0, 1);
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetWireFrame(b.lo, b.hi, 0), 1);
    EXPECT_TRUE(ModelMaterial().wireFrame.value);
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetTextureNormal(a.lo, a.hi, 0, u"$project/models/bumps.png");
    EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetTextureNormal(b.lo, b.hi, 0)),
              "$project/models/bumps.png");
    // The normal map is kept in typedTextures[1], so a change to the order of those slots breaks
    // this check.
    EXPECT_EQ(ModelMaterial().typedTextures[1].value.ToAliasText(),
              Tovra::BasicType::String("$project/models/bumps.png"));
    // Covers all the calls so far, so the extreme group indices were accepted without a line in
    // the log.
    EXPECT_EQ(log.Count("Cannot Access"), 0);
    // The model's boxes are visible; they turn opaque with the shared material.
    const NodeId model(fbx);
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxVisible(model.lo, model.hi), 1);
    // The opacity is 0.25 at this point, written through the first node above.
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxTransparent(model.lo, model.hi), 1);
    // The albedo alpha is still 0.4 here, so the answer below changes through the opacity alone.
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetOpacity(b.lo, b.hi, 0, 1.0f);
    EXPECT_EQ(ENG_CAPI_Fbx_IsFbxTransparent(model.lo, model.hi), 0);
}

TEST_F(FbxNodeMeshApiTest, AnIndependentMaterialTakesTheModelsPlace) {
    AddSharedModel();
    {
        // This second model is never added to the scene. Writing it puts own.fmat into the
        // project, and the builder is gone when the block ends, so the node has to take the
        // material from the file.
        ModelBuilder other;
        other.AddNode(nullptr, "Holder");
        other.AddMaterial("own.fmat");
        Write(other, "other");
    }
    const NodeId a(first), b(second);
    ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_SetIndependentMaterial(a.lo, a.hi, u"$project/models/own.fmat");
    EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_GetIndependentMaterial(a.lo, a.hi)),
              "$project/models/own.fmat");
    // The material must be available as soon as the setter returns. The test stops on null because
    // the pointer is dereferenced next.
    Tovra::Resource::MaterialFile* own = first->meshProperty.materialResource.GetMaterial();
    ASSERT_NE(own, nullptr);
    // Compares addresses: the node's material property is now the one inside the file's material,
    // not a copy of it.
    ASSERT_EQ(first->GetMaterialProperty(), &own->material);
    // The write lands in the independent material only. The model's material and the second node,
    // which still uses it, stay at 0.5.
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetOpacity(a.lo, a.hi, 0, 0.75f);
    EXPECT_EQ(own->material.opacity.value, 0.75f);
    EXPECT_EQ(ModelMaterial().opacity.value, 0.5f);
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity(b.lo, b.hi, 0), 0.5f);
    // Replacing the material leaves the node's mesh file as it was.
    EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyFbxNodeMesh_GetFbxMeshFile(a.lo, a.hi)),
              "$project/models/first.fmesh");
}

// Script elements count from 1 and the slots from 0, so element 1 is textureEtc[0] and element 4
// is textureEtc[3]. Elements 0 and 5 are the nearest values outside the range.
TEST_F(FbxNodeMeshApiTest, ExtraTextureElementsOneToFourReachTheFourSlots) {
    AddSharedModel();
    const NodeId a(first);
    LibraryLog log;
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetTextureEtc(a.lo, a.hi, 2, 1, u"$project/models/one.png");
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetTextureEtc(a.lo, a.hi, 2, 4, u"$project/models/four.png");
    EXPECT_EQ(ModelMaterial().textureEtc[0].value.ToAliasText(),
              Tovra::BasicType::String("$project/models/one.png"));
    EXPECT_EQ(ModelMaterial().textureEtc[3].value.ToAliasText(),
              Tovra::BasicType::String("$project/models/four.png"));
    // The setter passed group index 2 and this getter passes 0, and both reach the same slot: only
    // the element selects.
    EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetTextureEtc(a.lo, a.hi, 0, 4)),
              "$project/models/four.png");
    EXPECT_EQ(log.Count("Cannot Access"), 0);
    // The exact comparison at the end must see only the lines of the two rejected elements.
    log.lines.clear();
    // Slot 1 has not been written in this test. Its text is kept to show that the rejected writes
    // leave it unchanged.
    const Tovra::BasicType::String second = ModelMaterial().textureEtc[1].value.ToAliasText();
    for (const int32_t element : {0, 5}) {
        ENG_CAPI_FbxNodeMeshPropertyMaterial_SetTextureEtc(a.lo, a.hi, 2, element, u"$project/models/x.png");
        EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetTextureEtc(a.lo, a.hi, 2, element)),
                  "");
    }
    // Looks through all four slots, so a rejected element that was clamped or wrapped into the
    // range would be found.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_NE(ModelMaterial().textureEtc[slot].value.ToAliasText(),
                  Tovra::BasicType::String("$project/models/x.png"));
    EXPECT_EQ(ModelMaterial().textureEtc[1].value.ToAliasText(), second);
    // Each element gives the setter's line and then the getter's. The star marks the index that
    // failed, here the element, while group index 2 is printed without one. The setter's line
    // begins with FbxNodeMesh and the text getter's with component.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Cannot Access FbxNodeMesh->PropMaterial[2]->TextureEtc[*0]",
                             "Cannot Access component->PropMaterial[2]->TextureEtc[*0]",
                             "Cannot Access FbxNodeMesh->PropMaterial[2]->TextureEtc[*5]",
                             "Cannot Access component->PropMaterial[2]->TextureEtc[*5]",
                         }));
}

TEST_F(FbxNodeMeshApiTest, ANodeWithoutAMaterialAnswersTheFailureValuesWithOneLineEach) {
    AddSharedModel();
    // The rest of the test depends on this node having no material, so the test stops here if the
    // fixture ever gives it one.
    ASSERT_FALSE(bare->HasMaterialProperty());
    const NodeId n(bare);
    LibraryLog log;
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity(n.lo, n.hi, 4), 0.0f);
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetAlphaBlending(n.lo, n.hi, 4), 0);
    EXPECT_EQ(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetFog(n.lo, n.hi, 4), 0);
    // A failed colour is black with alpha 1, unlike a failed vector, which is zero in all four
    // parts.
    const QXColor colour = ENG_CAPI_FbxNodeMeshPropertyMaterial_GetDiffuseColor(n.lo, n.hi, 4);
    EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}), std::vector<float>({0, 0, 0, 1}));
    const QXVector4 direction = ENG_CAPI_FbxNodeMeshPropertyMaterial_GetNormalMapDirection(n.lo, n.hi, 4);
    EXPECT_EQ(std::vector<float>({direction.x, direction.y, direction.z, direction.w}),
              std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetPixelShader(n.lo, n.hi, 4)), "");
    EXPECT_EQ(NodeApiText(ENG_CAPI_FbxNodeMeshPropertyMaterial_GetTextureEtc(n.lo, n.hi, 4, 1)), "");
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetPixelShader(n.lo, n.hi, 4, u"Default");
    // Element 9 would be rejected on its own, but the line below stars the group index and not the
    // element: the missing material is found first.
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetTextureEtc(n.lo, n.hi, 4, 9, u"x.png");
    // Nine calls give nine lines in call order. The star now stands at group index 4, because the
    // material itself is missing. The text getters print component, the other getters and the
    // setters print FbxNodeMesh, and the TextureEtc lines end in a space that belongs to the text.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->Opacity",
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->AlphaBlending",
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->Fog",
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->DiffuseColor",
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->NormalMapDirection",
                             "Cannot Access component->PropMaterial[*4]->PixelShader",
                             "Cannot Access component->PropMaterial[*4]->TextureEtc[1] ",
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->PixelShader",
                             "Cannot Access FbxNodeMesh->PropMaterial[*4]->TextureEtc[9] ",
                         }));
}

// The failure value of each kind.
bool NodeApiFailed(int32_t value) {
    // The overloads let the macros below use one name for every getter; the return type picks the
    // check. Integers and flags both arrive as int32_t.
    return value == 0;
}
bool NodeApiFailed(float value) {
    return value == 0.0f;
}
// Alpha must be 1, so a colour that is zero in all four channels does not count as the failure
// value.
bool NodeApiFailed(QXColor value) {
    return value.r == 0 && value.g == 0 && value.b == 0 && value.a == 1;
}
bool NodeApiFailed(QXVector4 value) {
    return value.x == 0 && value.y == 0 && value.z == 0 && value.w == 0;
}
// Demands a pointer to empty text. A null result fails here, although NodeApiText would show it as
// empty.
bool NodeApiFailed(const char16_t* value) {
    return value != nullptr && *value == 0;
}

// Every material getter of the list, called on the node without a material with group index 4.
#define NODE_API_CALL_Single(getter, property)
// Uses n, log and getters from the test that expands it. Count matches part of a line, so
// "Ambient" would also match a line for "AmbientColor". The check therefore runs right after its
// own call and needs the shorter name to come first in the list.
#define NODE_API_CALL_Lookup(getter, property)                                         \
    EXPECT_TRUE(NodeApiFailed(getter(n.lo, n.hi, 4))) << property;                     \
    EXPECT_EQ(log.Count(std::string("PropMaterial[*4]->") + property), 1) << property; \
    ++getters;
// For getters that also take an element. It passes element 1, which is valid, so the missing
// material is the only cause of failure, and it expects "[1] " with the closing space after the
// property name.
#define NODE_API_CALL_LookupElement(getter, property)                                           \
    EXPECT_TRUE(NodeApiFailed(getter(n.lo, n.hi, 4, 1))) << property;                           \
    EXPECT_EQ(log.Count(std::string("PropMaterial[*4]->") + property + "[1] "), 1) << property; \
    ++getters;
// Turns each list entry into one check. Shape picks the macro by token pasting, and Single expands
// to nothing, so those entries are skipped. For the property Opacity the pasted getter is
// ENG_CAPI_FbxNodeMeshPropertyMaterial_GetOpacity and the text is "Opacity".
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    NODE_API_CALL_##Shape(ENG_CAPI_##Class##Group##_Get##Property, #Property)

TEST_F(FbxNodeMeshApiTest, EveryMaterialGetterFailsWithOneLineWithoutAMaterial) {
    AddSharedModel();
    const NodeId n(bare);
    LibraryLog log;
    // Counted by the expanded checks, so a list that expanded to nothing, or lost an entry, cannot
    // pass unnoticed.
    int getters = 0;
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListEnd.h"
    EXPECT_EQ(getters, 40);
    // One line for each of the 40 getters and no others, which the count per property alone would
    // not show.
    EXPECT_EQ(log.lines.size(), 40u);
}

TEST_F(FbxNodeMeshApiTest, AnUnknownIdGetsTheLookupLineAndTheKindsFailureValue) {
    // The halves are 7 and 9, so the calls below pass 9 as the low part and 7 as the high part. In
    // decimal the id is 30064771081, the form in which the log prints it.
    const uint64_t id = 0x0000000700000009ULL;
    // The test has a meaning only while no component owns this id.
    ASSERT_EQ(Tovra::Component::FindComponentById(id), nullptr);
    LibraryLog log;
    const QXColor albedo = ENG_CAPI_FbxNodeMeshPropertyMaterial_GetAlbedoColor(9, 7, 0);
    EXPECT_EQ(std::vector<float>({albedo.r, albedo.g, albedo.b, albedo.a}), std::vector<float>({0, 0, 0, 1}));
    const QXVector4 direction = ENG_CAPI_FbxNodeMeshPropertyMaterial_GetNormalMapDirection(9, 7, 0);
    EXPECT_EQ(std::vector<float>({direction.x, direction.y, direction.z, direction.w}),
              std::vector<float>({0, 0, 0, 0}));
    ENG_CAPI_FbxNodeMeshPropertyMaterial_SetTextureEtc(9, 7, 0, 1, u"x.png");
    const std::string text = std::to_string(id);
    // Each failed lookup prints one line and the call ends there: no "Cannot Access" line follows.
    // The function is named with the prefix Engine_PropertyMaterial_, not by its exported name,
    // and the setter reports in the same form as the getters.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Script Lookup Errror COMPONENT_CLASSNAME (" + text +
                                 ") in Engine_PropertyMaterial_GetAlbedoColor",
                             "Script Lookup Errror COMPONENT_CLASSNAME (" + text +
                                 ") in Engine_PropertyMaterial_GetNormalMapDirection",
                             "Script Lookup Errror COMPONENT_CLASSNAME (" + text +
                                 ") in Engine_PropertyMaterial_SetTextureEtc",
                         }));
}

}  // namespace fbx_node_mesh_api_test
