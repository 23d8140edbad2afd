// The GPU mesh of one vertex buffer of an imported mesh: its layout from the
// material's program, the values of each named input, index widths, bounds
// and the rebuild after a device loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Object/Fbx/Base/FbxElement.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/FbxVBOMesh.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/InternString.h"
#include "render/VertexBuffer.h"

namespace FbxVBOMeshTest {

using Tovra::BasicType::InternString;
using Tovra::Fbx::FbxVBOMesh;
using Tovra::Fbx::MeshVertexBuffer;
using Tovra::Fbx::ModelBuilder;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

// One mesh "part.fmesh" whose buffer 0 is a box, drawn with a material of the named shaders.
struct VboModel {
    // Vertex and pixel shader share one name, and that choice decides which inputs the vertex
    // layout has. The mesh and buffer pointers lead into the builder's model, so tests can change
    // the data through them until Build writes it out.
    explicit VboModel(const char* shader) {
        Tovra::Fbx::Node* part = builder.AddNode(nullptr, "Part");
        Tovra::Resource::MaterialFile* material = builder.AddMaterial("part.fmat");
        material->material.vertexShader.value.AssignText(shader);
        material->material.pixelShader.value.AssignText(shader);
        mesh = builder.AddMesh("part.fmesh", part);
        buffer = builder.AddBox(mesh, Vector3(1, 2, 3), 0.5f, 0);
    }
    ModelBuilder builder;
    Tovra::Fbx::Mesh* mesh = nullptr;
    MeshVertexBuffer* buffer = nullptr;
};

class FbxVBOMeshTest : public FbxSceneTest::ModelSceneTest {
protected:
    // Pooled meshes are shared by path: each build that changes the data names a folder of its own.
    bool Build(VboModel& model, FbxVBOMesh& vbo, int index = 0, const std::string& folder = "models") {
        // The model goes to disk first and is then read back by path, so a change to the buffer
        // after this call does not reach the mesh.
        EXPECT_TRUE(model.builder.Write(scratch / ("docs/" + folder), "part"));
        return vbo.Create(ProjectPath((folder + "/part.fmat").c_str()),
                          ProjectPath((folder + "/part.fmesh").c_str()), index);
    }
    static std::vector<float> Input(FbxVBOMesh& vbo, int vertex, const char* name) {
        Tovra::Renderer::VertexBufferImpl& impl = *vbo.GetVertexBuffer().GetImpl();
        const int access = impl.IndexOf(InternString(name));
        // An input the program does not have gives an empty list, which differs from an input that
        // is present and filled with zeros.
        if (access < 0)
            return {};
        const float* at = impl.AttributeAddress(vertex, InternString(name));
        // The list is as long as the input is wide, so comparing it also checks the number of
        // components.
        return std::vector<float>(at, at + impl.accesses[size_t(access)].size);
    }
};

TEST_F(FbxVBOMeshTest, IndicesWidenFrom32767VerticesOn) {
    for (int count : {32766, 32767}) {
        VboModel model("Default");
        auto* big = new MeshVertexBuffer;
        // Positions repeat because only their number matters here.
        for (int i = 0; i < count; ++i)
            big->positions.Add(Vector3(float(i % 7), float(i % 5), 0.0f));
        // The first triangle, 0, 1 and count - 1, is valid. The second names count, one past the
        // end, and the third names -1. Both are dropped whole, so 3 of the 9 indices remain.
        for (int i : {0, 1, count - 1, 2, count, 3, -1, 4, 5})
            big->indices.Add(i);  // the second and third triangles name missing vertices
        model.mesh->vertexBuffers.Add(big);
        // The buffer's material index goes into a list beside the buffers; 0 is the only material
        // of the model.
        model.mesh->materialIndices.Add(0);
        FbxVBOMesh vbo;
        // Index 1 is the large buffer, since the box added by the constructor holds index 0.
        ASSERT_TRUE(Build(model, vbo, 1, "big" + std::to_string(count))) << count;
        Tovra::Renderer::VertexBufferImpl& impl = *vbo.GetVertexBuffer().GetImpl();
        // 32766 vertices still use 16 bits and 32767 already use 32, although the highest index,
        // 32766, would fit into 16.
        EXPECT_EQ(impl.indexWidth, count >= 32767 ? 32 : 16) << count;
        EXPECT_EQ(impl.indexCount, 3);
        if (count >= 32767)
            EXPECT_EQ(impl.indices32[2], uint32_t(count - 1));
        else
            EXPECT_EQ(impl.indices16[2], uint16_t(count - 1));
    }
}

TEST_F(FbxVBOMeshTest, EachInputHoldsItsValueAndMissingSetsGiveZeros) {
    VboModel model("FbxInputs");
    auto* second = new Tovra::Fbx::UVElement;
    auto* third = new Tovra::Fbx::UVElement;
    auto* fourth = new Tovra::Fbx::UVElement;
    for (int i = 0; i < model.buffer->GetVertexCount(); ++i) {
        second->values.Add(Vector2(0.25f, 0.75f));
        third->values.Add(Vector2(0.5f, 0.125f));
        fourth->values.Add(Vector2(0.375f, 0.625f));
    }
    // Only the second set is added for the first build; the other two wait so that UV3 and UV4 can
    // be seen without data.
    model.buffer->uvSets.Add(second);
    FbxVBOMesh twoSets;
    ASSERT_TRUE(Build(model, twoSets));
    const Vector2 uv = model.buffer->uvSets[0]->values[5];
    // A four-wide input is filled up from the two stored values with 0 and 1.
    EXPECT_EQ(Input(twoSets, 5, "UV"), (std::vector<float>{uv.x, uv.y, 0.0f, 1.0f}));
    EXPECT_EQ(Input(twoSets, 5, "UV2"), (std::vector<float>{0.25f, 0.75f, 0.0f, 1.0f}));
    // A missing set gives zeros in all four places, without the 1 that fills up a set that exists.
    EXPECT_EQ(Input(twoSets, 5, "UV3"), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Input(twoSets, 5, "UV4"), (std::vector<float>{0, 0, 0, 0}));
    const Vector3 p = model.buffer->positions[5];
    EXPECT_EQ(Input(twoSets, 5, "Position"), (std::vector<float>{p.x, p.y, p.z}));
    const Vector3 n = model.buffer->normalSets[0]->values[5];
    EXPECT_EQ(Input(twoSets, 5, "Normal"), (std::vector<float>{n.x, n.y, n.z, 1.0f}));
    EXPECT_EQ(Input(twoSets, 5, "Weight"), (std::vector<float>{0, 0, 0, 0})) << "an unskinned buffer";

    model.buffer->uvSets.Add(third);
    model.buffer->uvSets.Add(fourth);
    FbxVBOMesh fourSets;
    ASSERT_TRUE(Build(model, fourSets, 0, "four"));
    // UV4 is filled up with 1 and 0, the reverse of the 0 and 1 used for UV.
    EXPECT_EQ(Input(fourSets, 5, "UV4"), (std::vector<float>{0.375f, 0.625f, 1.0f, 0.0f}));
    EXPECT_EQ(Input(fourSets, 5, "UV"), (std::vector<float>{uv.x, uv.y, 0.0f, 1.0f}));
}

TEST_F(FbxVBOMeshTest, PaletteIndicesArriveAsFloatsOnlyWithWeightsAndIndices) {
    VboModel model("FbxInputs");
    // There is one entry per vertex, so the array is not short; only vertex 2 gets values.
    model.buffer->blendWeights.SetCount(model.buffer->GetVertexCount());
    Tovra::Fbx::BlendWeight& w = model.buffer->blendWeights[2];
    // These weights add up to 1 and are sums of powers of two, so the floats can be compared
    // exactly.
    const float weights[4] = {0.5f, 0.25f, 0.125f, 0.125f};
    // The highest slot is 7, which fits the palette size of 8 set below.
    const int32_t slots[4] = {3, 0, 7, 1};
    for (int k = 0; k < 4; ++k) {
        w.weights[k] = weights[k];
        w.paletteIndices[k] = slots[k];
    }
    model.buffer->paletteSize = 8;
    FbxVBOMesh vbo;
    ASSERT_TRUE(Build(model, vbo));
    // The integers are converted by value, so slot 3 arrives as 3.0f and not as the bits of an
    // integer.
    EXPECT_EQ(Input(vbo, 2, "PaletteIndex"), (std::vector<float>{3.0f, 0.0f, 7.0f, 1.0f}));
    EXPECT_EQ(Input(vbo, 2, "Weight"), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.125f}));
}

TEST_F(FbxVBOMeshTest, NarrowInputsLeaveTheirNeighboursAndShortArraysGiveZeros) {
    VboModel model("FbxNarrow");
    model.buffer->blendWeights.SetCount(3);  // shorter than the vertices
    for (int i = 0; i < 3; ++i)
        model.buffer->blendWeights[i].weights[0] = 1.0f;
    // Ten tangents are fewer than the box has vertices: vertex 0 has one and the last vertex does
    // not.
    model.buffer->tangentSets[0]->values.SetCount(10);
    model.buffer->uvSets.Add(new Tovra::Fbx::UVElement);
    for (int i = 0; i < model.buffer->GetVertexCount(); ++i)
        model.buffer->uvSets[1]->values.Add(Vector2(0.5f, 0.5f));
    FbxVBOMesh vbo;
    ASSERT_TRUE(Build(model, vbo));
    const int last = model.buffer->GetVertexCount() - 1;
    // Vertex 0 has a source weight of 1 and still reads zeros, because weights count only together
    // with palette indices. For the last vertex the weight array is too short as well.
    for (int v : {0, last}) {
        const Vector2 uv = model.buffer->uvSets[0]->values[v];
        // UV is two floats wide here. Filling it up to four would run into the input stored after
        // it, which the checks of UV2 and Normal would show.
        EXPECT_EQ(Input(vbo, v, "UV"), (std::vector<float>{uv.x, uv.y})) << v;
        EXPECT_EQ(Input(vbo, v, "Weight"), (std::vector<float>{0, 0, 0, 0})) << "no palette indices";
        EXPECT_EQ(Input(vbo, v, "UV2"), (std::vector<float>{0.5f, 0.5f})) << v;
        const Vector3 n = model.buffer->normalSets[0]->values[v];
        EXPECT_EQ(Input(vbo, v, "Normal"), (std::vector<float>{n.x, n.y, n.z, 1.0f})) << v;
    }
    EXPECT_EQ(Input(vbo, last, "Tangent"), (std::vector<float>{0, 0, 0})) << "past the tangent array";
    const Tovra::Math3D::Vector4 t = model.buffer->tangentSets[0]->values[0];
    EXPECT_EQ(Input(vbo, 0, "Tangent"), (std::vector<float>{t.x, t.y, t.z}));
}

TEST_F(FbxVBOMeshTest, BoundsCoverThePositionsAlsoWithoutAPositionInput) {
    VboModel model("FbxNarrow");
    FbxVBOMesh vbo;
    ASSERT_TRUE(Build(model, vbo));
    // This program has no position input, so the bounds must come from the mesh's own positions
    // and not from the packed vertices.
    EXPECT_EQ(vbo.GetInputIndex(FbxVBOMesh::InputPosition), -1);
    const Tovra::Geometry::BoundingBox& box = vbo.GetBounds();
    // The box has its centre at (1, 2, 3) and a half size of 0.5, so x runs from 0.5 to 1.5, y
    // starts at 1.5 and z ends at 3.5.
    EXPECT_EQ(box.min.x, 0.5f);
    EXPECT_EQ(box.max.x, 1.5f);
    EXPECT_EQ(box.min.y, 1.5f);
    EXPECT_EQ(box.max.z, 3.5f);
}

TEST_F(FbxVBOMeshTest, ReleaseAndRestoreGiveTheFirstBuildAndABadIndexFails) {
    VboModel model("Default");
    FbxVBOMesh vbo;
    ASSERT_TRUE(Build(model, vbo));
    Tovra::Renderer::VertexBufferImpl& impl = *vbo.GetVertexBuffer().GetImpl();
    EXPECT_TRUE(impl.uploaded);
    // These are copies, because releasing the device objects empties the original arrays.
    const std::vector<float> first = impl.vertices;
    const std::vector<uint16_t> firstIndices = impl.indices16;
    // Without this check, two empty arrays would count as a successful restore.
    ASSERT_FALSE(first.empty());
    vbo.ReleaseDeviceObjects();
    EXPECT_TRUE(impl.vertices.empty());
    vbo.RestoreDeviceObjects();
    EXPECT_EQ(impl.vertices, first);
    EXPECT_EQ(impl.indices16, firstIndices);

    // The files are still there from the build above, so only the index can be at fault. It equals
    // the number of buffers, the first value past the end.
    FbxVBOMesh past;
    EXPECT_FALSE(past.Create(ProjectPath("models/part.fmat"), ProjectPath("models/part.fmesh"),
                             model.mesh->vertexBuffers.GetCount()));
}

}  // namespace FbxVBOMeshTest
