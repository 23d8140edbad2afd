/*
 * Checks the mesh record and the records nested in it: a full save and reload, the exact leading
 * bytes, older versions, list framing and the refusal of newer versions. FullMesh supplies a mesh
 * with something in each list, while hand-written records cover layouts that saving does not
 * produce. Comparing consumed bytes with the record size shows that a reader stops where its
 * record ends, which matters because records follow one another without a stored size.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/RecordBytes.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"

using namespace Tovra;
using namespace FbxTest;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// A skinned box with one entry in every list the mesh record holds, each
// holding values no other record holds, so that its bytes occur once.
struct FullMesh {
    // The skeleton and box come first because skinning needs both, and Finish runs after the last
    // change. The pointers kept below let the tests save one nested record on its own and look for
    // its bytes in the saved mesh.
    FullMesh() {
        Fbx::Node* hip = model.AddNode(nullptr, "Hip");
        Fbx::Node* knee = model.AddNode(hip, "Knee", Vector3(0, 1, 0));
        mesh = model.AddMesh("leg.fmesh", hip);
        buffer = model.AddBox(mesh, Vector3(0, 1, 0), 0.5f, 0);
        model.Skin(mesh, buffer, {hip, knee});
        mapping = new Fbx::MaterialMapping();
        mapping->first = 0x1234;
        mesh->materialMappings.Add(mapping);
        edges = new Fbx::EdgeVisiblity();
        edges->values.Add(0xE1);
        mesh->edgeVisibility.Add(edges);
        groups = new Fbx::PolygonGroupElement();
        groups->values.Add(0x6060);
        mesh->polygonGroups.Add(groups);
        binormals = new Fbx::BinormalElement();
        binormals->values.Add(Vector3(7, 7, 7));
        buffer->binormalSets.Add(binormals);
        colors = new Fbx::VertexColorElement();
        colors->values.Add(Math3D::Color(0.25f, 0.5f, 0.75f, 1));
        buffer->colorSets.Add(colors);
        // Differs from the 0 a fresh mesh has here, so a reload that dropped the vector would be
        // noticed.
        mesh->storedVector[0] = 9.0f;
        model.Finish();
    }
    Fbx::ModelBuilder model;
    Fbx::Mesh* mesh = nullptr;
    Fbx::MeshVertexBuffer* buffer = nullptr;
    Fbx::MaterialMapping* mapping = nullptr;
    Fbx::EdgeVisiblity* edges = nullptr;
    Fbx::PolygonGroupElement* groups = nullptr;
    Fbx::BinormalElement* binormals = nullptr;
    Fbx::VertexColorElement* colors = nullptr;
};

}  // namespace

TEST(FbxMeshTest, SavedMeshReloadsWithEveryList) {
    FullMesh full;
    const Bytes bytes = Save(*full.mesh);
    Fbx::Mesh loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(bytes, Save(loaded));
    ASSERT_EQ(1, loaded.vertexBuffers.GetCount());
    const Fbx::MeshVertexBuffer& buffer = *loaded.vertexBuffers[0];
    // Six faces with four corners each make 24 vertices, and two triangles per face make 36
    // indices.
    EXPECT_EQ(24, buffer.GetVertexCount());
    EXPECT_EQ(36, buffer.indices.GetCount());
    EXPECT_EQ(2, buffer.paletteSize);
    // The map goes from node number to palette slot. Hip is node 1 and knee is node 2, and they
    // take slots 0 and 1 in the order passed to Skin. The map has three entries because it is
    // indexed by node number, not by slot.
    ASSERT_EQ(3, buffer.paletteMap.GetCount());
    EXPECT_EQ(0, buffer.paletteMap[1]);
    EXPECT_EQ(1, buffer.paletteMap[2]);
    EXPECT_EQ(24, buffer.blendWeights.GetCount());
    // The box spans heights 0.5 to 1.5: its lower corners follow the hip, its upper ones the knee.
    EXPECT_EQ(0, buffer.blendWeights[1].paletteIndices[0]);
    EXPECT_EQ(1, buffer.blendWeights[2].paletteIndices[0]);
    EXPECT_EQ(1, loaded.GetSkinLinkCount());
    EXPECT_EQ(3, loaded.nodeMatrices1.GetCount());
    EXPECT_EQ(0x1234, loaded.materialMappings[0]->first);
    EXPECT_EQ(9.0f, loaded.storedVector[0]);
}

TEST(FbxMeshTest, SavingWritesVersionTwoAndPresentFlags) {
    FullMesh full;
    const Bytes bytes = Save(*full.mesh);
    Record expected;
    expected.I32(2);                              // mesh version
    expected.U16(1).I32(1).I32(1);                // mappings: one present entry
    expected.I32(1).I32(0x1234).I32(0);           // the mapping record
    expected.U16(1).I32(1).I32(1).I32(1).U16(1);  // skin links: one present link with its list
    // The expected start is 4 + 10 + 12 + 16 = 42 bytes. A shorter save must stop the test here,
    // or the range below would run past the end.
    ASSERT_GE(bytes.size(), expected.data.size());
    EXPECT_EQ(expected.data, Bytes(bytes.begin(), bytes.begin() + expected.data.size()));
}

TEST(FbxMeshTest, VersionOneMeshKeepsTheStoredVector) {
    Fbx::Mesh plain;
    Bytes bytes = Save(plain);
    // Turns a current record into a version 1 record: the version is overwritten and the last 16
    // bytes, the four floats of the stored vector, are cut off.
    SetI32(bytes, 0, 1);
    bytes.resize(bytes.size() - 16);
    Fbx::Mesh loaded;
    int64_t consumed = 0;
    ASSERT_TRUE(Load(loaded, bytes, nullptr, &consumed));
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), consumed);
    // With no vector in the file, the loaded mesh keeps the values it was constructed with.
    const float expected[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], loaded.storedVector[i]);
    // The rest of the bytes stay in place, so the consumed count of 4 proves that they were left
    // unread.
    SetI32(bytes, 0, 0);
    Fbx::Mesh versionZero;
    ASSERT_TRUE(Load(versionZero, bytes, nullptr, &consumed));
    EXPECT_EQ(4, consumed) << "version 0 reads only the version";
}

TEST(FbxMeshTest, VersionOneTangentsReadWithWOneAndSaveAtVersionTwo) {
    Record old;
    // Version 1 holds three floats per tangent, so two tangents take 24 bytes after the 10 bytes
    // of version, u16 and count.
    old.I32(1).U16(1).I32(2).F32s({1, 2, 3}).F32s({4, 5, 6});
    Fbx::TangentElement tangents;
    int64_t consumed = 0;
    ASSERT_TRUE(Load(tangents, old.data, nullptr, &consumed));
    EXPECT_EQ(static_cast<int64_t>(old.data.size()), consumed);
    ASSERT_EQ(2, tangents.values.GetCount());
    EXPECT_EQ(Vector4(1, 2, 3, 1), tangents.values[0]);
    EXPECT_EQ(Vector4(4, 5, 6, 1), tangents.values[1]);
    Record now;
    // The added w is written out on saving, so the same two tangents now take 32 bytes and the
    // record grows from 34 to 42.
    now.I32(2).U16(1).I32(2).F32s({1, 2, 3, 1}).F32s({4, 5, 6, 1});
    EXPECT_EQ(now.data, Save(tangents));
}

TEST(FbxMeshTest, VertexBufferFramings) {
    Record r;
    // Two kinds of list meet here. Plain arrays read a count whatever their u16 says, whereas a
    // list of records with u16 0 ends right there. Mixing up the two would take the following
    // field for a count and shift all that comes after it.
    r.I32(1);
    r.U16(0).I32(3).I32(0).I32(1).I32(2);  // indices: a plain array whose u16 is 0 still reads
    r.U16(1).I32(1).F32s({1, 2, 3});       // positions
    r.U16(1).I32(0);                       // no blend weights
    r.I32(4);                              // palette size
    r.U16(1).I32(2).I32(-1).I32(3);        // palette map
    r.U16(0);                              // UV sets: list version 0, no count
    r.U16(1).I32(2).I32(0).I32(1).I32(0);  // normal sets: an empty slot, then an entry of version 0
    r.U16(0).U16(0).U16(0);                // tangents, binormals, colours
    r.U8(0xAB);                            // whatever follows the buffer
    Fbx::MeshVertexBuffer buffer;
    int64_t consumed = 0;
    ASSERT_TRUE(Load(buffer, r.data, nullptr, &consumed));
    // The trailing byte must be left for the next reader, so one byte less than the whole is
    // consumed.
    EXPECT_EQ(static_cast<int64_t>(r.data.size()) - 1, consumed);
    EXPECT_EQ(3, buffer.indices.GetCount());
    EXPECT_EQ(2, buffer.indices[2]);
    EXPECT_EQ(1, buffer.GetVertexCount());
    EXPECT_EQ(0, buffer.blendWeights.GetCount());
    // The palette size is read as stored and is not derived from the map, which has two entries
    // here.
    EXPECT_EQ(4, buffer.paletteSize);
    ASSERT_EQ(2, buffer.paletteMap.GetCount());
    EXPECT_EQ(3, buffer.paletteMap[1]);
    EXPECT_EQ(0, buffer.uvSets.GetCount());
    ASSERT_EQ(2, buffer.normalSets.GetCount());
    EXPECT_EQ(nullptr, buffer.normalSets[0]);
    ASSERT_NE(nullptr, buffer.normalSets[1]);
    // An entry of version 0 ends after its version: the object is created but holds no values,
    // unlike the null slot before it.
    EXPECT_EQ(0, buffer.normalSets[1]->values.GetCount());

    // Saved again, the empty slot keeps present flag 0.
    Fbx::MeshVertexBuffer again;
    ASSERT_TRUE(Load(again, Save(buffer)));
    ASSERT_EQ(2, again.normalSets.GetCount());
    EXPECT_EQ(nullptr, again.normalSets[0]);
}

TEST(FbxMeshTest, NewerInnerRecordFailsTheMeshAndNamesItsLine) {
    FullMesh full;
    // The last column follows the reading order. Mappings and skin links come before the vertex
    // buffers, and a failure inside a buffer keeps that buffer out of the list, so these rows
    // expect 0. Edges and polygon groups come after the finished buffer and expect 1.
    const struct {
        const char* name;
        Bytes record;
        int current;
        const char* source;
        int line;
        int buffersKept;
    } cases[] = {
        {"mapping", Save(*full.mapping), 1, "Object\\Fbx\\Base\\FbxMaterial", 69, 0},
        {"skin link", Save(*full.mesh->skinLinks[0]), 1, "Object\\Fbx\\Base\\FbxGeometry", 114, 0},
        {"skin link data", Save(*full.mesh->skinLinks[0]->data[1]), 1, "Object\\Fbx\\Base\\FbxGeometry", 59,
         0},
        {"vertex buffer", Save(*full.buffer), 1, "Object\\Fbx\\Base\\FbxMesh", 477, 0},
        {"uv", Save(*full.buffer->uvSets[0]), 1, "Object\\Fbx\\Base\\FbxElement", 42, 0},
        {"normal", Save(*full.buffer->normalSets[0]), 1, "Object\\Fbx\\Base\\FbxElement", 84, 0},
        {"tangent", Save(*full.buffer->tangentSets[0]), 2, "Object\\Fbx\\Base\\FbxElement", 126, 0},
        {"binormal", Save(*full.binormals), 1, "Object\\Fbx\\Base\\FbxElement", 184, 0},
        {"colour", Save(*full.colors), 1, "Object\\Fbx\\Base\\FbxElement", 227, 0},
        {"edges", Save(*full.edges), 1, "Object\\Fbx\\Base\\FbxMesh", 44, 1},
        {"polygon groups", Save(*full.groups), 1, "Object\\Fbx\\Base\\FbxElement", 273, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Save(*full.mesh);
        // The nested record is found by its bytes, which is why FullMesh gives its entries values
        // of their own. A failed search stops the test, since the unchanged mesh would simply
        // load.
        ASSERT_TRUE(BumpVersion(bytes, c.record, c.current + 1));
        Fbx::Mesh mesh;
        std::string error;
        EXPECT_FALSE(Load(mesh, bytes, &error));
        EXPECT_EQ(VersionMessage(c.current + 1, c.current, c.source, c.line), error);
        EXPECT_EQ(c.buffersKept, mesh.vertexBuffers.GetCount()) << "what was read before stays";
    }
    Fbx::Mesh mesh;
    std::string error;
    // A lone version number is enough, because the mesh must be refused before anything else is
    // read.
    EXPECT_FALSE(Load(mesh, Record().I32(3).data, &error));
    EXPECT_EQ(VersionMessage(3, 2, "Object\\Fbx\\Base\\FbxMesh", 136), error);
}
