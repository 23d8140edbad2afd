// Mesh nodes: bone palettes and shader constants, the two draw passes, the
// editor highlight, the CPU-skinned copy, boxes and picking; bone nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeBone.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Fbx/FbxVBOMesh.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Resource/ResourceFbxPools.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/PrimitiveShapes.h"
#include "support/AllocationWatch.h"
#include "foundation/Debugger.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "app/RegisterEngine.h"
#include "foundation/InternString.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

namespace FbxNodeMeshTest {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Fbx::Fbx;
using Tovra::Fbx::FbxNodeBone;
using Tovra::Fbx::FbxNodeMesh;
using Tovra::Fbx::ModelBuilder;
using Tovra::Fbx::Node;
using Tovra::Math3D::Matrix;
using Tovra::Math3D::Vector3;

// The floats of a constant in the CPU image of a stage.
std::vector<float> MeshNodeConstant(Tovra::Renderer::ShaderImpl* stage, const char* name, int floats) {
    // An unknown name gives an empty vector, so a comparison with expected values fails instead of
    // reading some other constant.
    const int index = stage->uniforms.IndexOf(InternString(name));
    if (index < 0)
        return {};
    const Tovra::Renderer::ShaderUniformRecord& record = stage->uniforms[index];
    std::vector<float> out(static_cast<size_t>(floats));
    // Offsets are in bytes and each float takes four, so a matrix of 16 floats copies 64 bytes.
    // The count comes from the caller and must not exceed the size of the constant.
    std::memcpy(out.data(), stage->uniforms.cpuCopy.data() + record.offset, size_t(floats) * 4);
    return out;
}

// Matrices here keep their translation in elements 12 to 14, while the shader constants hold the
// transposed layout: element 12 (row 3, column 0) lands at index 3.
std::vector<float> MeshNodeTransposed(const Matrix& m) {
    std::vector<float> out(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[size_t(c * 4 + r)] = m.m[r * 4 + c];
    return out;
}

// Gives each test a small render target and ways to add a skinned or a plain model. The add
// methods leave node at the mesh node of the model added last, and Program reads through it, so a
// model has to be added first.
class FbxNodeMeshTest : public FbxSceneTest::ModelSceneTest {
protected:
    // Draws count only with a target bound.
    void SetUp() override {
        // The base class goes first, as the device and the context used below come from it.
        ModelSceneTest::SetUp();
        Tovra::Gpu::Texture2DDesc desc;
        desc.width = 32;
        desc.height = 32;
        desc.format = Tovra::Gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = Tovra::Gpu::Bind::RenderTarget;
        ASSERT_EQ(Tovra::Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &target));
        ASSERT_EQ(Tovra::Gpu::Results::Ok, device->CreateRenderTargetView(target, nullptr, &targetView));
        context->OMSetRenderTargets(1, &targetView, nullptr);
        // The viewport covers the whole 32 by 32 target.
        Tovra::Gpu::Viewport v{0, 0, 32.0f, 32.0f, 0.0f, 1.0f};
        context->RSSetViewports(1, &v);
    }
    void TearDown() override {
        // The order matters: the scene goes first and the deferred deletes are flushed, then the
        // context lets go of the target, then the view is released before its texture. The base
        // class comes last because the steps before it still use the context. The root can be null
        // if the setup stopped early.
        if (root)
            root->RemoveAllChildren();
        root.reset();
        Tovra::Component::Container::FlushDeferredDeletes();
        context->ClearState();
        Tovra::Gpu::SafeRelease(targetView);
        Tovra::Gpu::SafeRelease(target);
        ModelSceneTest::TearDown();
    }
    // root(A(B), C) with a box on B skinned to A and C; group 1 (a second box) uses material 1.
    // A palette size above 2 adds bones at the origin up to that many.
    Fbx* AddSkinnedModel(const char* name, int paletteSize = 0, float secondOpacity = 1.0f) {
        // In the node list the root is 0, A is 1, B is 2 and C is 3; extra bones follow from 4.
        // The tests fetch nodes by these numbers, so the order of adding must stay.
        ModelBuilder model;
        a = model.AddNode(nullptr, "A", Vector3(1, 0, 0));
        Node* b = model.AddNode(a, "B");
        c = model.AddNode(nullptr, "C", Vector3(0, 2, 0));
        model.AddMaterial("first.fmat");
        model.AddMaterial("second.fmat")->material.opacity.value = secondOpacity;
        Tovra::Fbx::Mesh* mesh = model.AddMesh("skin.fmesh", b);
        auto* buffer = model.AddBox(mesh, Vector3(), 0.5f, 0);
        // Group 1 is left unskinned: only the first buffer is passed to Skin.
        model.AddBox(mesh, Vector3(0, 0, 3), 0.5f, 1);
        // A and C take palette slots 0 and 1, so the loop starts at 2. A size of 250 adds 248
        // bones; 0 adds none and leaves a palette of two.
        std::vector<Node*> bones = {a, c};
        for (int extra = 2; extra < paletteSize; ++extra)
            bones.push_back(model.AddNode(nullptr, ("Extra" + std::to_string(extra)).c_str()));
        model.Skin(mesh, buffer, bones);
        Fbx* fbx = AddModel(Write(model, name));
        node = static_cast<FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(2));
        EXPECT_TRUE(node->IsKindOf(FbxNodeMesh::ClassName()));
        return fbx;
    }
    // A plain box at the origin of node "Box".
    Fbx* AddPlainModel(const char* name) {
        ModelBuilder model;
        Node* box = model.AddNode(nullptr, "Box");
        model.AddMaterial("plain.fmat");
        model.AddBox(model.AddMesh("plain.fmesh", box), Vector3(), 0.5f, 0);
        Fbx* fbx = AddModel(Write(model, name));
        // Entry 0 of the list is the root node, so the box is entry 1.
        node = static_cast<FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(1));
        return fbx;
    }
    // Each group has its own material, so the program may differ from group to group.
    Tovra::Renderer::ShaderProgram* Program(int group) {
        return node->GetGroupMaterial(group)->material.program.GetProgram();
    }
    Tovra::Scene::Camera* AddCamera() {
        // The container joins the scene and gets its transform group before the camera is created.
        // OnLoaded is then called by hand, because no scene load does it here. With nothing else
        // set, the camera stays at the origin.
        auto* container = new Container;
        root->AppendChild(container);
        container->AddComponent(new Tovra::Scene::TransformGroup);
        auto* camera =
            static_cast<Tovra::Scene::Camera*>(container->CreateComponent(Tovra::EngineNames::Camera));
        camera->OnLoaded();
        return camera;
    }
    // A running total, so a test takes a reading before and after and uses the difference.
    uint64_t Draws() const { return context->DrawCount(); }

    Node* a = nullptr;
    Node* c = nullptr;
    FbxNodeMesh* node = nullptr;
    Tovra::Gpu::Texture2D* target = nullptr;
    Tovra::Gpu::RenderTargetView* targetView = nullptr;
};

TEST_F(FbxNodeMeshTest, APaletteOf250UploadsTwoHundredAndReportsItsLength) {
    Fbx* fbx = AddSkinnedModel("wide", 250);
    // Bone A moved from its bind place (1, 0, 0) to (3, 0, 0).
    fbx->GetNodeRoot()->GetListedNode(1)->GetTransformGroup()->SetLocalPosition(3, 0, 0);
    ASSERT_TRUE(node->BuildMesh(false));
    ASSERT_EQ(node->GetBonePalette().size(), 250u);
    Tovra::Renderer::ShaderProgram* program = Program(0);
    ASSERT_NE(program, nullptr);
    Tovra::Renderer::ShaderImpl* vertex = program->GetImpl()->GetVertexObject();
    // The constants are wiped first, so the values read below were written by ApplyShaderConstants
    // and not by an earlier draw.
    vertex->ClearConstants();
    // ApplyShaderConstants works on the group named by currentGroup, which a draw would set and a
    // direct call has to set itself.
    node->currentGroup = 0;
    node->ApplyShaderConstants(*program);
    // The first component says that a palette is in use, the second gives its full length of 250.
    EXPECT_EQ(MeshNodeConstant(vertex, "UseMatrixPalette", 4), (std::vector<float>{1, 250, 0, 0}));
    // Slot 0 is bone A, moved by (2, 0, 0) from its bind place; slot 199, a bone at the origin
    // that never moved, holds the identity.
    std::vector<float> slot0(16), slot199(16);
    // A slot is 16 floats, or 64 bytes, so slot 199 starts 199 * 64 = 12736 bytes after the first.
    const int offset = vertex->uniforms[vertex->uniforms.IndexOf(InternString("MatrixPalette"))].offset;
    std::memcpy(slot0.data(), vertex->uniforms.cpuCopy.data() + offset, 64);
    std::memcpy(slot199.data(), vertex->uniforms.cpuCopy.data() + offset + 199 * 64, 64);
    EXPECT_EQ(slot0, MeshNodeTransposed(node->GetBonePalette()[0]));
    // Element 12 is the x translation: the bone's place now, 3, less its bind place, 1.
    EXPECT_EQ(node->GetBonePalette()[0].m[12], 2.0f);
    EXPECT_EQ(slot199, MeshNodeTransposed(Matrix()));
    // B hangs below the moved A, yet the constant is the identity: the palette matrices already
    // carry the vertices, and a world matrix on top would move them twice.
    EXPECT_EQ(MeshNodeConstant(vertex, "World", 16), MeshNodeTransposed(Matrix())) << "skinned: identity";
}

TEST_F(FbxNodeMeshTest, AnUnskinnedGroupGetsTheMeshWorldAndNoPalette) {
    Fbx* fbx = AddPlainModel("plain");
    // Moves the whole model, so the mesh gets a world matrix other than the identity, with z = 4
    // in element 14.
    fbx->GetTransformGroup()->SetLocalPosition(0, 0, 4);
    ASSERT_TRUE(node->BuildMesh(false));
    Tovra::Renderer::ShaderProgram* program = Program(0);
    Tovra::Renderer::ShaderImpl* vertex = program->GetImpl()->GetVertexObject();
    vertex->ClearConstants();
    node->currentGroup = 0;
    node->ApplyShaderConstants(*program);
    EXPECT_EQ(node->GetMeshWorld().m[14], 4.0f);
    EXPECT_EQ(MeshNodeConstant(vertex, "World", 16), MeshNodeTransposed(node->GetMeshWorld()));
    // The inverse is worked out here from the world matrix and then compared exactly, transposed
    // like the other matrices.
    Matrix inverse = node->GetMeshWorld();
    inverse.Invert();
    EXPECT_EQ(MeshNodeConstant(vertex, "WorldInverse", 16), MeshNodeTransposed(inverse));
    // All zeros tell the shader that there is no palette, so the world matrix places the vertices.
    EXPECT_EQ(MeshNodeConstant(vertex, "UseMatrixPalette", 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(FbxNodeMeshTest, OpaqueGroupsDrawFirstAndTheCameraWireFrameLeavesMaterials) {
    // Only the second material gets opacity 0.5, so the node has one opaque and one transparent
    // group.
    AddSkinnedModel("passes", 0, 0.5f);
    Tovra::Scene::Camera* camera = AddCamera();
    Tovra::Renderer::ShaderComponentLinkSet links;
    const uint64_t before = Draws();
    ASSERT_TRUE(node->Draw(camera, &links));
    // One draw for each group, over both passes together.
    EXPECT_EQ(Draws() - before, 2u);
    // Draw leaves currentGroup at the group it drew last.
    EXPECT_EQ(node->currentGroup, 1) << "the transparent group comes last";
    // One opaque group is enough for the node as a whole not to count as transparent.
    EXPECT_TRUE(node->IsTransparent() == false);

    // The camera's wire frame applies to the draw alone. Had it been written into the materials
    // for good, they would stay in wire frame after the camera's switch is turned off.
    camera->GetProperty().wireFrame.value = true;
    ASSERT_TRUE(node->Draw(camera, &links));
    EXPECT_FALSE(node->GetGroupMaterial(0)->material.wireFrame.value);
    EXPECT_FALSE(node->GetGroupMaterial(1)->material.wireFrame.value);
}

TEST_F(FbxNodeMeshTest, WeakInfluencesAddNothingAndAMoveDropsTheSkinnedBox) {
    Fbx* fbx = AddSkinnedModel("weak");
    Tovra::Fbx::Mesh* mesh = node->GetMesh();
    // The weights are edited in the mesh already loaded, since a file with a weighted index
    // outside the palette is refused when it is read.
    Tovra::Fbx::BlendWeight& w = mesh->vertexBuffers[0]->blendWeights[0];
    w.weights[0] = 1.0f;
    w.paletteIndices[0] = 0;
    // Bone C moves two units up, so a weight of 0.0001 would lift the vertex by about 0.0002, far
    // more than the float comparison below allows. The influence must be dropped altogether, not
    // just be small.
    w.weights[1] = 0.0001f;
    w.paletteIndices[1] = 1;
    w.paletteIndices[2] = 99;  // outside the palette: skipped
    w.weights[2] = 0.5f;
    // Bone A one unit right of its bind place, bone C two units above its own.
    fbx->GetNodeRoot()->GetListedNode(1)->GetTransformGroup()->SetLocalPosition(2, 0, 0);
    fbx->GetNodeRoot()->GetListedNode(3)->GetTransformGroup()->SetLocalPosition(0, 4, 0);
    // The argument asks for the CPU-skinned copy, which the tests that need only the palette leave
    // out.
    ASSERT_TRUE(node->BuildMesh(true));
    ASSERT_TRUE(node->IsCpuCopyValid());
    Tovra::Renderer::VertexBuffer* copy = node->GetCpuCopy(0);
    ASSERT_NE(copy, nullptr);
    const float* p = copy->GetImpl()->AttributeAddress(0, InternString("Position"));
    const Vector3 source = mesh->vertexBuffers[0]->positions[0];
    // Bone A's full weight gives exactly one unit in x. The weights add up to more than 1 here, so
    // the result also shows that the skipped ones do not scale down the rest.
    EXPECT_FLOAT_EQ(p[0], source.x + 1.0f) << "bone A alone";
    EXPECT_FLOAT_EQ(p[1], source.y);

    Tovra::Geometry::BoundingBox skinned, moved;
    node->GetWorldBox(skinned);
    // Moving the model changes where the skinned vertices belong, so the copy made before no
    // longer holds and the next box must come out elsewhere in z.
    fbx->GetTransformGroup()->SetLocalPosition(0, 0, 20);
    node->GetWorldBox(moved);
    EXPECT_FALSE(node->IsCpuCopyValid());
    EXPECT_NE(moved.min.z, skinned.min.z);
}

TEST_F(FbxNodeMeshTest, PickingThroughTheCameraAnswersTheModelsContainer) {
    Fbx* fbx = AddPlainModel("picked");
    // The box reaches half a unit to each side, so its near face is at z = 9.5, straight ahead of
    // the camera at the origin.
    fbx->GetTransformGroup()->SetLocalPosition(0, 0, 10);
    Tovra::Scene::Camera* camera = AddCamera();
    // The view is 100 by 100 pixels, which makes (50, 50) its centre and (2, 2) a spot near a
    // corner, well off the box.
    camera->SetupView(100, 100);
    // The summed boxes are refreshed from the root down, because the model has just moved and no
    // frame update runs here.
    static_cast<Tovra::Scene::TransformGroup*>(root->GetComponentBySlot(0))->UpdateSumBox();
    ASSERT_TRUE(camera->GetPickedObject(nullptr, 50, 50, true, true));
    // The hit is on the node's mesh, but the answer is the container of the model, not that of the
    // node.
    EXPECT_EQ(camera->GetLastPickingObject(), fbx->owner);
    // The picking distance is squared: 9.5 * 9.5 = 90.25.
    EXPECT_NEAR(camera->GetLastPickingDistance(), 9.5f * 9.5f, 1e-2f);
    EXPECT_FALSE(camera->GetPickedObject(nullptr, 2, 2, true, true));
}

TEST_F(FbxNodeMeshTest, SelectionHighlightsModelsAndRigidMeshesInEditorModeOnly) {
    Fbx* fbx = AddPlainModel("selected");
    auto* cubeContainer = new Container;
    root->AppendChild(cubeContainer);
    cubeContainer->AddComponent(new Tovra::Scene::TransformGroup);
    auto* cube = new Tovra::Scene::Cube;
    cubeContainer->AddComponent(cube);
    cube->OnLoaded();
    Tovra::Scene::Camera* camera = AddCamera();
    Tovra::Renderer::ShaderComponentLinkSet links;
    // Draws one object and returns how many draw calls that took, so the counts below do not
    // depend on what was drawn earlier.
    auto drawsOf = [&](Tovra::Scene::DrawableComponent* drawable) {
        const uint64_t before = Draws();
        drawable->Draw(camera, &links);
        return Draws() - before;
    };
    world->editMode = true;
    // Counts with nothing selected serve as the base for the sums below.
    const uint64_t plainModel = drawsOf(node);
    const uint64_t plainCube = drawsOf(cube);
    EXPECT_EQ(plainModel, 1u);
    EXPECT_EQ(plainCube, 2u) << "points, then the triangles";

    node->owner->SetSelected(true);
    cubeContainer->SetSelected(true);
    // The ordinary draw, the mesh once more in the highlight colour, and two boxes make four.
    EXPECT_EQ(drawsOf(node), 4u) << "twice, then the green and yellow boxes";
    // The pixel stage still holds the colour of the last draw made with the material's program,
    // which was the highlight.
    Tovra::Renderer::ShaderImpl* pixel = Program(0)->GetImpl()->GetPixelObject();
    EXPECT_EQ(MeshNodeConstant(pixel, "DiffuseColor", 4), (std::vector<float>{0.8f, 0.8f, 0.0f, 1.0f}));
    EXPECT_EQ(drawsOf(cube), plainCube + 3) << "the triangles again and two boxes";

    // The selection stays as it is. A shadow camera must see the bare objects, or the highlight
    // and its boxes would cast shadows.
    camera->isShadowCamera = true;
    EXPECT_EQ(drawsOf(node), 1u);
    EXPECT_EQ(drawsOf(cube), plainCube);
    camera->isShadowCamera = false;
    world->editMode = false;
    // The node is still selected here, so the drop to one draw comes from leaving edit mode.
    EXPECT_EQ(drawsOf(node), 1u);
    // The selection moves from the node's container to the model's. The mesh is then not drawn a
    // second time: one ordinary draw and two boxes make three.
    node->owner->SetSelected(false);
    fbx->owner->SetSelected(true);
    world->editMode = true;
    EXPECT_EQ(drawsOf(node), 3u) << "the model selected: its boxes only";
}

TEST_F(FbxNodeMeshTest, BonesShowTheirLineAndBoxOnlyWhenSelected) {
    Fbx* fbx = AddSkinnedModel("bones");
    Container* tree = fbx->owner->GetChild(0);
    // Listed node 1 is bone A, a child of the root node's container.
    auto* bone = static_cast<FbxNodeBone*>(fbx->GetNodeRoot()->GetListedNode(1));
    ASSERT_TRUE(bone->IsKindOf(FbxNodeBone::ClassName()));
    Tovra::Scene::Camera* camera = AddCamera();
    Tovra::Renderer::ShaderComponentLinkSet links;
    world->editMode = true;
    static_cast<Tovra::Scene::TransformGroup*>(root->GetComponentBySlot(0))->UpdateSumBox();
    EXPECT_FALSE(bone->IsVisible());

    // Selecting the container of the root node shows the line of the bone below it, without its
    // box.
    tree->SetSelected(true);
    EXPECT_TRUE(bone->IsVisible());
    bone->Draw(camera, &links);
    EXPECT_TRUE(bone->drewLine);
    EXPECT_FALSE(bone->drewBox);

    tree->SetSelected(false);
    // With the model's container selected the bone reports itself as not visible, yet a direct
    // Draw gives its box. The two answers are decided separately and have to be checked
    // separately.
    fbx->owner->SetSelected(true);
    EXPECT_FALSE(bone->IsVisible());
    bone->Draw(camera, &links);
    EXPECT_FALSE(bone->drewLine);
    EXPECT_TRUE(bone->drewBox);

    // The flags describe the latest Draw only: drewBox was true a moment ago and is cleared by
    // this one.
    camera->isShadowCamera = true;
    bone->Draw(camera, &links);
    EXPECT_FALSE(bone->drewBox);
}

TEST_F(FbxNodeMeshTest, ScriptsAndTheLightGizmoReachTheMaterialOfTheFirstMeshNode) {
    Fbx* fbx = AddPlainModel("tinted");
    ASSERT_TRUE(node->HasMaterialProperty());
    Tovra::Resource::PropertyMaterial* material = node->GetMaterialProperty();
    // The addresses are compared, so this is the very material the group is drawn with, and a
    // change made through it shows in the next draw.
    ASSERT_EQ(material, &node->GetGroupMaterial(0)->material);
    // The colour is set through the model and read back through the node's material.
    fbx->SetFirstMeshColor(Tovra::Math3D::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(material->diffuseColor.value.g, 0.2f);
    Tovra::Component::PropertyGroupArray groups;
    // The same material is also offered as a dynamic property group, once, as the model has a
    // single mesh group.
    EXPECT_TRUE(node->CollectDynamicPropertyGroups(groups));
    ASSERT_EQ(groups.GetCount(), 1);
    EXPECT_EQ(groups[0], material);
}

TEST_F(FbxNodeMeshTest, CameraAndLightGizmosCarryTheEnginesMarkerModels) {
    Tovra::Tool::RegisterEngine();
    Tovra::Scene::Camera* camera = AddCamera();
    EXPECT_TRUE(camera->IsVisible());
    EXPECT_FALSE(camera->IsTransparent()) << "an opaque marker model";
    auto* container = new Container;
    root->AppendChild(container);
    container->AddComponent(new Tovra::Scene::TransformGroup);
    auto* light = static_cast<Tovra::Scene::Light*>(container->CreateComponent(Tovra::EngineNames::Light));
    // As in AddCamera, OnLoaded is called by hand after the component is created in a container
    // that already has a transform group.
    light->OnLoaded();
    EXPECT_TRUE(light->IsVisible());
    EXPECT_FALSE(light->IsTransparent());
}

// A bar two units tall skinned to a root bone at its foot and a joint bone halfway up: each
// vertex follows the bone its height says, and turning the joint a quarter about z bends the
// upper half about the joint while the foot stays put.
TEST_F(FbxNodeMeshTest, TwoBoneBarBendsAboutItsJoint) {
    ModelBuilder model;
    Node* rootBone = model.AddNode(nullptr, "Root");
    Node* joint = model.AddNode(rootBone, "Joint", Vector3(0, 1, 0));
    Node* skin = model.AddNode(nullptr, "BarMesh");
    model.AddMaterial("bar.fmat");
    Tovra::Fbx::Mesh* mesh = model.AddMesh("bar.fmesh", skin);
    // Centre (0, 1, 0) and half size 1 put the vertices at y = 0 and y = 2 only, with the joint
    // midway at y = 1.
    Tovra::Fbx::MeshVertexBuffer* buffer = model.AddBox(mesh, Vector3(0, 1, 0), 1.0f, 0);
    model.Skin(mesh, buffer, {rootBone, joint});
    for (int i = 0; i < buffer->blendWeights.GetCount(); ++i) {
        const Tovra::Fbx::BlendWeight& w = buffer->blendWeights[i];
        EXPECT_EQ(w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3], 1.0f);
        // With heights of 0 and 2 only, the limit of 1.5 splits them cleanly: slot 0 is the root
        // bone, slot 1 the joint.
        EXPECT_EQ(w.paletteIndices[0], buffer->positions[i].y > 1.5f ? 1 : 0) << "vertex " << i;
    }
    Fbx* fbx = AddModel(Write(model, "bar"));
    // The listed nodes are the root, Root, Joint and BarMesh, so the mesh is 3 and the joint 2.
    auto* meshNode = static_cast<FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(3));
    ASSERT_TRUE(meshNode->IsKindOf(FbxNodeMesh::ClassName()));
    // Half of a quarter turn is 45 degrees, whose sine and cosine are both sqrt(0.5), so (0, 0, s,
    // s) turns 90 degrees about z.
    const float s = std::sqrt(0.5f);
    fbx->GetNodeRoot()->GetListedNode(2)->GetTransformGroup()->SetLocalRotation(0, 0, s, s);
    ASSERT_TRUE(meshNode->BuildMesh(false));
    const std::vector<Matrix>& palette = meshNode->GetBonePalette();
    ASSERT_EQ(palette.size(), 2u);
    Tovra::Fbx::Mesh* loaded = meshNode->GetMesh();
    ASSERT_NE(loaded, nullptr);
    const Tovra::Fbx::MeshVertexBuffer& bar = *loaded->vertexBuffers[0];
    int moved = 0;
    for (int i = 0; i < bar.positions.GetCount(); ++i) {
        const Vector3 v = bar.positions[i];
        Vector3 p;
        // Skins the vertex by hand with the matrix of its first influence, so the palette is
        // tested without the code that makes the CPU copy.
        Tovra::Math3D::TransformCoord(p, v, palette[size_t(bar.blendWeights[i].paletteIndices[0])]);
        if (v.y < 0.5f) {
            EXPECT_NEAR(p.x, v.x, 1e-5f) << "the foot stays put";
            EXPECT_NEAR(p.y, v.y, 1e-5f);
            EXPECT_NEAR(p.z, v.z, 1e-5f);
        } else {
            // The tip keeps its distance from the joint and leaves the upright: a quarter turn
            // about z takes (x, y - 1) to (-(y - 1), x) around the joint.
            EXPECT_NEAR(p.x, -(v.y - 1.0f), 1e-4f) << "vertex " << i;
            EXPECT_NEAR(p.y, 1.0f + v.x, 1e-4f) << "vertex " << i;
            EXPECT_NEAR(p.z, v.z, 1e-4f);
            ++moved;
        }
    }
    // The box has 24 vertices, three at each corner, and four corners lie at the top. The count
    // also keeps the loop from passing when no vertex was tested against the bend.
    EXPECT_EQ(moved, 12) << "the upper face's vertices";
}

namespace fbx_hostile_palette_test {

// Every log line while it lives.
class LineCapture : public Tovra::Debugger::LoggerHandler {
public:
    // Opens every bit of the global log mask, so that no line is filtered out, and registers
    // itself with the debugger. The destructor undoes both, so captures must end in the reverse
    // order of their start for the old mask to return.
    LineCapture() : saved(Tovra::Debugger::LogMask) {
        Tovra::Debugger::LogMask = 0xFFFFFFFFu;
        Tovra::Debugger::Instance()->AddLoggerHandler(this);
    }
    ~LineCapture() override {
        Tovra::Debugger::Instance()->RemoveLoggerHandler(this);
        Tovra::Debugger::LogMask = saved;
    }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        // The text is copied, since the pointer need not outlive the call.
        lines.emplace_back(line);
        return true;
    }
    std::vector<std::string> lines;
    uint32_t saved;
};

}  // namespace fbx_hostile_palette_test

// A skinned mesh whose palette size or weighted palette index is damaged: the scene loads, the
// mesh is refused with a load-error line, and nothing is sized from the damaged count.
TEST_F(FbxNodeMeshTest, DamagedPaletteMeshesAreRefusedWithALineAndNoLargeAllocation) {
    // A palette size of 0 leaves the size as built. The index needs another mark, -2, because -1
    // is itself one of the values tried. Index 2 is the first one past a palette of two bones.
    const struct {
        const char* name;
        int32_t paletteSize;
        int32_t index;  // of vertex 3's first (weighted) influence; -2 leaves it
    } cases[] = {
        {"size_max", 2147483647, -2},
        {"size_ten_million", 10000000, -2},
        {"index_past_palette", 0, 2},
        {"index_negative", 0, -1},
    };
    for (const auto& c : cases) {
        ModelBuilder model;
        Node* hip = model.AddNode(nullptr, "Hip");
        Node* knee = model.AddNode(hip, "Knee", Vector3(0, 1, 0));
        model.AddMaterial("leg.fmat");
        Tovra::Fbx::Mesh* mesh = model.AddMesh((std::string(c.name) + ".fmesh").c_str(), knee);
        Tovra::Fbx::MeshVertexBuffer* buffer = model.AddBox(mesh, Vector3(), 0.5f, 0);
        model.Skin(mesh, buffer, {hip, knee});
        // The damage is done after Skin and before Write, so the rest of the file is sound and a
        // refusal can only be due to this one value.
        if (c.paletteSize)
            buffer->paletteSize = c.paletteSize;
        if (c.index != -2)
            buffer->blendWeights[3].paletteIndices[0] = c.index;
        const Tovra::FileIO::Path path = Write(model, c.name);

        // The capture and the watch start after the file is written, so the lines and allocations
        // of the builder do not count.
        fbx_hostile_palette_test::LineCapture log;
        TestSupport::AllocationWatch watch;
        Fbx* fbx = AddModel(path);
        ASSERT_NE(fbx->GetNodeRoot(), nullptr) << c.name << ": the model's tree still loads";
        auto* meshNode = static_cast<FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(2));
        ASSERT_TRUE(meshNode->IsKindOf(FbxNodeMesh::ClassName())) << c.name;
        // The result is not checked, since a mesh without buffers has nothing to build; what
        // counts is that no palette is made.
        meshNode->BuildMesh(true);
        EXPECT_TRUE(meshNode->GetBonePalette().empty()) << c.name;
        ASSERT_NE(meshNode->GetMesh(), nullptr) << c.name;
        // The mesh object exists even when refused, but holds no vertex buffers, so users must
        // expect a mesh with none.
        EXPECT_EQ(meshNode->GetMesh()->vertexBuffers.GetCount(), 0) << c.name << ": refused";
        // The limit is 64 MiB. Ten million palette matrices of 64 bytes would take 640 million
        // bytes, so a buffer sized from the damaged count would show.
        EXPECT_LT(watch.Largest(), size_t(64) << 20) << c.name;
        int refused = 0;
        // A line counts when it names both the class and the case. The case name is part of the
        // mesh's file name, so the line must say which file was refused.
        for (const std::string& line : log.lines)
            refused += line.find("Fbx::Mesh") != std::string::npos && line.find(c.name) != std::string::npos;
        EXPECT_GE(refused, 1) << c.name;
    }
}

// An animation whose keys carry a time or a value that is not a finite number: the scene loads,
// the model keeps its tree and its mesh, the damaged stack is refused with a load-error line, and
// posing the model leaves its length and every bone matrix finite.
TEST_F(FbxNodeMeshTest, NaNAnimationKeysAreRefusedWithALineAndThePoseStaysFinite) {
    const float nan = std::nanf("");
    // NaN compares false with everything, so a plain range test can let it through. Time and value
    // are damaged in separate cases, and infinity is tried as well, being ordered but not finite.
    const struct {
        const char* name;
        float time;
        Tovra::Math3D::Quaternion value;
    } cases[] = {
        {"nan_time", nan, Tovra::Math3D::Quaternion(0, 0, 0.5f, 0.8660254f)},
        {"nan_value", 1.0f, Tovra::Math3D::Quaternion(0, 0, nan, 0.8660254f)},
        {"infinite_time", INFINITY, Tovra::Math3D::Quaternion(0, 0, 0.5f, 0.8660254f)},
    };
    for (const auto& c : cases) {
        ModelBuilder model;
        Node* hip = model.AddNode(nullptr, "Hip");
        Node* knee = model.AddNode(hip, "Knee", Vector3(0, 1, 0));
        model.AddMaterial("leg.fmat");
        Tovra::Fbx::Mesh* mesh = model.AddMesh((std::string(c.name) + ".fmesh").c_str(), knee);
        model.Skin(mesh, model.AddBox(mesh, Vector3(), 0.5f, 0), {hip, knee});
        const std::string animationName = std::string(c.name) + ".fani";
        Tovra::Fbx::NodeAnimationStack* stack =
            model.AddStack(model.AddAnimation(animationName.c_str()), knee);
        // The first key is sound, so each stack mixes a good key with a damaged one.
        ModelBuilder::AddRotationKey(stack, 0.0f, Tovra::Math3D::Quaternion());
        ModelBuilder::AddRotationKey(stack, c.time, c.value);
        const Tovra::FileIO::Path path = Write(model, c.name);

        fbx_hostile_palette_test::LineCapture log;
        TestSupport::AllocationWatch watch;
        Fbx* fbx = AddModel(path);
        ASSERT_NE(fbx->GetNodeRoot(), nullptr) << c.name << ": the model's tree still loads";
        // Whether the animation can be activated is left open. The seek then lands between the two
        // key times where the second is a usable number.
        fbx->SetActiveAnimationByName(animationName.c_str());
        fbx->SeekAnimation(0.5f);
        auto* meshNode = static_cast<FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(2));
        ASSERT_TRUE(meshNode->IsKindOf(FbxNodeMesh::ClassName())) << c.name;
        // Unlike a damaged palette, this must leave the mesh working: the build succeeds and the
        // buffer is kept, as the damage is in the animation file alone.
        ASSERT_TRUE(meshNode->BuildMesh(true)) << c.name;
        ASSERT_NE(meshNode->GetMesh(), nullptr) << c.name;
        EXPECT_EQ(meshNode->GetMesh()->vertexBuffers.GetCount(), 1) << c.name << ": the mesh is kept";
        EXPECT_TRUE(std::isfinite(fbx->GetAnimationLength(0))) << c.name;
        // Checks all 16 elements of each bone matrix, since one bad number in a rotation would
        // spread through the products down the tree.
        for (const Matrix& bone : meshNode->GetBonePalette())
            for (float v : bone.m)
                EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_LT(watch.Largest(), size_t(64) << 20) << c.name;
        int refused = 0;
        // Here the line has to name the animation class, so a complaint about another kind of file
        // does not count.
        for (const std::string& line : log.lines)
            refused +=
                line.find("Fbx::FbxAnimation") != std::string::npos && line.find(c.name) != std::string::npos;
        EXPECT_GE(refused, 1) << c.name;
    }
}

namespace fbx_read_once_test {

// Reads of each kind of model file, counted at the pools' loaders.
int sceneReads = 0, meshReads = 0, animationReads = 0;
// The pools' own loaders are kept here while the counting ones stand in for them. They sit at
// namespace level because the replacements are installed as plain functions and cannot carry state
// of their own.
Tovra::Resource::ResourceLoaderSeam<Tovra::Fbx::SceneRoot, const Tovra::FileIO::Path&>::Loader sceneLoader;
Tovra::Resource::ResourceLoaderSeam<Tovra::Fbx::Mesh, const Tovra::FileIO::Path&>::Loader meshLoader;
Tovra::Resource::ResourceLoaderSeam<Tovra::Fbx::FbxAnimation, const Tovra::FileIO::Path&>::Loader
    animationLoader;

// Counts the call and passes it on to the real loader, so loading behaves as it does without the
// counter.
Tovra::Fbx::SceneRoot* CountScene(const Tovra::FileIO::Path& path) {
    ++sceneReads;
    return sceneLoader(path);
}
Tovra::Fbx::Mesh* CountMesh(const Tovra::FileIO::Path& path) {
    ++meshReads;
    return meshLoader(path);
}
Tovra::Fbx::FbxAnimation* CountAnimation(const Tovra::FileIO::Path& path) {
    ++animationReads;
    return animationLoader(path);
}

}  // namespace fbx_read_once_test

// Loading a scene with one model reads its ".ffbx", its ".fmesh" and its ".fani" once each.
TEST_F(FbxNodeMeshTest, ASceneWithOneModelReadsEachOfItsFilesOnce) {
    using namespace fbx_read_once_test;
    using Tovra::Resource::ResourceFbxAnimationPool;
    using Tovra::Resource::ResourceFbxMeshPool;
    using Tovra::Resource::ResourceFbxPool;
    ModelBuilder model;
    Node* hip = model.AddNode(nullptr, "Hip");
    Node* knee = model.AddNode(hip, "Knee", Vector3(0, 1, 0));
    model.AddMaterial("leg.fmat");
    Tovra::Fbx::Mesh* mesh = model.AddMesh("leg.fmesh", knee);
    model.Skin(mesh, model.AddBox(mesh, Vector3(), 0.5f, 0), {hip, knee});
    Tovra::Fbx::NodeAnimationStack* stack = model.AddStack(model.AddAnimation("bend.fani"), knee);
    ModelBuilder::AddRotationKey(stack, 0.0f, Tovra::Math3D::Quaternion());
    ModelBuilder::AddRotationKey(stack, 1.0f, Tovra::Math3D::Quaternion(0, 0, 0.5f, 0.8660254f));
    const Tovra::FileIO::Path path = Write(model, "leg");

    // The loaders must be saved before Install replaces them; saved afterwards, each counter would
    // end up calling itself without end.
    sceneLoader = ResourceFbxPool::kind.load;
    meshLoader = ResourceFbxMeshPool::kind.load;
    animationLoader = ResourceFbxAnimationPool::kind.load;
    // The counters are shared variables that outlive a run, so they start from zero here.
    sceneReads = meshReads = animationReads = 0;
    // Only the load side is replaced; the pool keeps its own destroy function.
    ResourceFbxPool::kind.Install(&CountScene, ResourceFbxPool::kind.destroy);
    ResourceFbxMeshPool::kind.Install(&CountMesh, ResourceFbxMeshPool::kind.destroy);
    ResourceFbxAnimationPool::kind.Install(&CountAnimation, ResourceFbxAnimationPool::kind.destroy);
    Fbx* fbx = AddModel(path);
    auto* meshNode = static_cast<FbxNodeMesh*>(fbx->GetNodeRoot()->GetListedNode(2));
    // Building the mesh belongs to the counted part, so a file first read at this point is counted
    // too.
    meshNode->BuildMesh(false);
    // The loaders are put back before the first assertion, because a failed ASSERT leaves the test
    // at once and would leave the counters in the pools for later tests.
    ResourceFbxPool::kind.Install(sceneLoader, ResourceFbxPool::kind.destroy);
    ResourceFbxMeshPool::kind.Install(meshLoader, ResourceFbxMeshPool::kind.destroy);
    ResourceFbxAnimationPool::kind.Install(animationLoader, ResourceFbxAnimationPool::kind.destroy);

    ASSERT_NE(meshNode->GetMesh(), nullptr);
    EXPECT_EQ(meshNode->GetMesh()->vertexBuffers.GetCount(), 1);
    EXPECT_EQ(sceneReads, 1);
    EXPECT_EQ(meshReads, 1);
    // Zero is accepted as well: nothing here activates the animation, so its file may not have
    // been read yet.
    EXPECT_LE(animationReads, 1);
}

}  // namespace FbxNodeMeshTest
