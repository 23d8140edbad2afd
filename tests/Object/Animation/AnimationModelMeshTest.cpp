// Animation layers on the mesh node of an imported model: its material takes tint, opacity, UV and
// texture keys like a rigid mesh's.
#include <gtest/gtest.h>

#include "Component/TypeBase.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Resource/Material/PropertyMaterial.h"

namespace animation_model_mesh_test {

using Tovra::Animation::AnimationLayer;
using Tovra::Animation::AnimationLayerKind;
using Tovra::Animation::CurveKey;
using Tovra::Math3D::Color;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

template <class T>
void AddModelMeshKey(AnimationLayer<T>& layer, float time, const T& value) {
    CurveKey<T> key;
    key.time = time;
    key.value = value;
    layer.curve.keys.Add(key);
}

// Uses the model scene fixture so that the mesh node under test comes from a model written out and
// added to the scene, not from a node built by hand.
class AnimationModelMeshTest : public FbxSceneTest::ModelSceneTest {
protected:
    Tovra::Fbx::FbxNodeMesh* AddBoxModel() {
        Tovra::Fbx::ModelBuilder model;
        Tovra::Fbx::Node* box = model.AddNode(nullptr, "Box");
        model.AddMaterial("animated.fmat");
        model.AddBox(model.AddMesh("animated.fmesh", box), Vector3(), 0.5f, 0);
        Tovra::Fbx::Fbx* fbx = AddModel(Write(model, "animated"));
        // The cast gives null if the listed node at index 1 is no mesh node, which is why the
        // caller asserts the result before using it.
        return dynamic_cast<Tovra::Fbx::FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(1));
    }
};

TEST_F(AnimationModelMeshTest, TintSplitsOpacityFromTheDiffuseColourOfTheNodesMaterial) {
    Tovra::Fbx::FbxNodeMesh* node = AddBoxModel();
    ASSERT_NE(node, nullptr);
    Tovra::Resource::PropertyMaterial* material = node->GetMaterialProperty();
    ASSERT_NE(material, nullptr);
    int opacityChanges = 0;
    int diffuseChanges = 0;
    // A lambda without captures converts to the plain function pointer that the list takes. The
    // counter travels as the void pointer, and its address later serves as the key for Remove.
    material->opacity.changed.Add(&opacityChanges, [](void* c, Tovra::Component::TypeBase*) {
        ++*static_cast<int*>(c);
        return true;
    });
    material->diffuseColor.changed.Add(&diffuseChanges, [](void* c, Tovra::Component::TypeBase*) {
        ++*static_cast<int*>(c);
        return true;
    });
    AnimationLayer<Color> tint(AnimationLayerKind::Tint);
    // The alpha 0.4 becomes the opacity; the diffuse colour gets (0.3, 0.6, 0.9) with alpha 1.
    AddModelMeshKey(tint, 0.0f, Color(0.3f, 0.6f, 0.9f, 0.4f));
    tint.Apply(0.0f, node);
    EXPECT_FLOAT_EQ(material->opacity.value, 0.4f);
    EXPECT_EQ(material->diffuseColor.value, Color(0.3f, 0.6f, 0.9f, 1.0f));
    EXPECT_EQ(opacityChanges, 1);
    EXPECT_EQ(diffuseChanges, 1);
    // The counters are locals of this body, so they leave the lists before they die. The layers
    // applied further down are therefore not counted.
    material->opacity.changed.Remove(&opacityChanges);
    material->diffuseColor.changed.Remove(&diffuseChanges);

    AnimationLayer<float> alpha(AnimationLayerKind::Alpha);
    AddModelMeshKey(alpha, 0.0f, 0.8f);
    alpha.Apply(0.0f, node);
    EXPECT_FLOAT_EQ(material->opacity.value, 0.8f);
    // The alpha layer raises the opacity from 0.4 to 0.8 but leaves the tinted colour alone,
    // including its alpha of 1.
    EXPECT_EQ(material->diffuseColor.value, Color(0.3f, 0.6f, 0.9f, 1.0f));

    AnimationLayer<Vector2> uv(AnimationLayerKind::UVScale);
    AddModelMeshKey(uv, 0.0f, Vector2(2.0f, 4.0f));
    uv.Apply(0.0f, node);
    EXPECT_EQ(material->uvScale.value, Vector2(2.0f, 4.0f));

    AnimationLayer<Tovra::FileIO::Path> texture(AnimationLayerKind::Texture);
    CurveKey<Tovra::FileIO::Path> key;
    key.value.SetText("$project/models/skin.png");
    texture.curve.keys.Add(key);
    texture.Apply(0.0f, node);
    // The path is compared in its alias form, so the result does not depend on where the project
    // folder lies on the disk.
    EXPECT_STREQ(material->textureDiffuse.value.ToAliasText().GetText(), "$project/models/skin.png");
}

}  // namespace animation_model_mesh_test
