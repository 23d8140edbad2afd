/*
 * Feeds damaged scene, mesh and animation records to their loaders and checks that they fail in an
 * orderly way. SmallModel builds one model, and Readers saves its three records and pairs each
 * with a function that loads bytes into a fresh object. The tests then cut those bytes at each
 * length or overwrite four bytes at each offset. Checks inside the load functions run whether or
 * not the load succeeds, so a failed load must leave its object in order too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxSceneRootRecord.h"
#include "support/RecordBytes.h"

using namespace Tovra;
using namespace FbxTest;

namespace {

// A small model with every kind of record, built once.
struct SmallModel {
    // The mapping, visibility and group records stay at their defaults; they are there so that
    // cuts and overwrites also land inside such entries. Finish comes last, once all parts are in
    // place.
    SmallModel() {
        Fbx::Node* hip = model.AddNode(nullptr, "Hip");
        Fbx::Node* knee = model.AddNode(hip, "Knee");
        hip->attribute.reset(new Fbx::NodeAttribute());
        mesh = model.AddMesh("leg.fmesh", knee);
        Fbx::MeshVertexBuffer* box = model.AddBox(mesh, Math3D::Vector3(), 1.0f, 0);
        model.Skin(mesh, box, {hip, knee});
        mesh->materialMappings.Add(new Fbx::MaterialMapping());
        mesh->edgeVisibility.Add(new Fbx::EdgeVisiblity());
        mesh->polygonGroups.Add(new Fbx::PolygonGroupElement());
        animation = model.AddAnimation("walk.fani");
        Fbx::NodeAnimationStack* stack = model.AddStack(animation, knee);
        Fbx::ModelBuilder::AddTranslationKey(stack, 0.0f, Math3D::Vector3());
        Fbx::ModelBuilder::AddRotationKey(stack, 1.0f, Math3D::Quaternion());
        Fbx::ModelBuilder::AddScaleKey(stack, 2.0f, Math3D::Vector3(1, 1, 1));
        model.Finish();
    }
    Fbx::ModelBuilder model;
    Fbx::Mesh* mesh = nullptr;
    Fbx::FbxAnimation* animation = nullptr;
};

template <class T>
int64_t HeldBytes(const DataCollection::Array<T, const T&>& values) {
    // Capacity is measured rather than count, since memory reserved for a false count would not
    // show in the count. Both factors are widened first so that the product cannot overflow an
    // int.
    return static_cast<int64_t>(values.GetCapacity()) * static_cast<int64_t>(sizeof(T));
}

// What a loaded mesh holds, as allocated capacity.
int64_t HeldBytes(const Fbx::Mesh& mesh) {
    int64_t held =
        HeldBytes(mesh.nodeMatrices1) + HeldBytes(mesh.nodeMatrices2) + HeldBytes(mesh.materialIndices);
    for (const Fbx::MeshVertexBuffer* b : mesh.vertexBuffers) {
        // A list entry can be an empty slot, which holds nothing.
        if (b)
            held += HeldBytes(b->indices) + HeldBytes(b->positions) + HeldBytes(b->blendWeights) +
                    HeldBytes(b->paletteMap);
    }
    return held;
}

// The name labels failures, bytes is the complete valid record, and load reports whether the
// loader accepted what it was given.
struct Reader {
    const char* name;
    Bytes bytes;
    std::function<bool(const Bytes&)> load;
};

std::vector<Reader> Readers(SmallModel& small) {
    return {
        {"ffbx", Save(small.model.GetScene()),
         [](const Bytes& b) {
             Fbx::SceneRootRecord scene;
             const bool ok = Load(scene, b);
             // This must hold after a failed load as well, even one given no bytes at all.
             EXPECT_GE(scene.nodeList.GetCount(), 1);
             return ok;
         }},
        {"fmesh", Save(*small.mesh),
         [](const Bytes& b) {
             Fbx::Mesh mesh;
             const bool ok = Load(mesh, b);
             // Capacities round up by half at most, from at least five elements.
             EXPECT_LE(HeldBytes(mesh), 2 * static_cast<int64_t>(b.size()) + 4096);
             return ok;
         }},
        {"fani", Save(*small.animation),
         [](const Bytes& b) {
             Fbx::FbxAnimation animation;
             return Load(animation, b);
         }},
    };
}

}  // namespace

TEST(FbxHostileFileTest, EveryCutFailsCleanly) {
    SmallModel small;
    for (const Reader& reader : Readers(small)) {
        SCOPED_TRACE(reader.name);
        // The whole record has to load first; otherwise the failing cuts below would prove
        // nothing.
        EXPECT_TRUE(reader.load(reader.bytes));
        // Starts at the empty input and stops one byte short of the full record, so even the last
        // byte must be needed.
        for (size_t cut = 0; cut < reader.bytes.size(); ++cut)
            EXPECT_FALSE(reader.load(Bytes(reader.bytes.begin(), reader.bytes.begin() + cut))) << cut;
    }
}

TEST(FbxHostileFileTest, HugeCountsAreRefusedBeforeAllocating) {
    SmallModel small;
    for (const Reader& reader : Readers(small)) {
        SCOPED_TRACE(reader.name);
        // Steps by single bytes because u16 fields put later counts at offsets that are not
        // multiples of four.
        for (size_t offset = 0; offset + 4 <= reader.bytes.size(); ++offset) {
            // The values cover the int maximum, a product that wraps, a count merely too large for
            // the file, and a negative one. For example, 0x10000000 elements of 16 bytes make
            // exactly 2^32, which is 0 in 32 bits.
            for (int32_t value : {0x7FFFFFFF, 0x10000000, 0x00100000, -1}) {
                Bytes bytes = reader.bytes;
                SetI32(bytes, offset, value);
                // The result is ignored because an overwritten float or index can still load. What
                // counts is that the call returns and that its inner checks hold.
                reader.load(bytes);
            }
        }
    }
}

TEST(FbxHostileFileTest, CountThatDoesNotFitIsRefused) {
    Record r;
    r.I32(2);
    r.U16(1).I32(0);               // mappings
    r.U16(1).I32(0);               // skin links
    r.U16(1).I32(1000).Zeros(64);  // 1000 matrices, room for one
    Fbx::Mesh mesh;
    EXPECT_FALSE(Load(mesh, r.data));
    // Zero capacity shows that the count was compared with the remaining bytes before any memory
    // was reserved.
    EXPECT_EQ(0, mesh.nodeMatrices1.GetCapacity());

    Record list;
    list.I32(4).F32(1.0f).U16(1).I32(1000).I32(1);  // 1000 stacks, present flags for fewer
    Fbx::FbxAnimation animation;
    EXPECT_FALSE(Load(animation, list.data));
    // The list object exists even though its count was refused. A thousand flags would need 4000
    // bytes and 4 remain.
    ASSERT_NE(nullptr, animation.stacksByName);
    EXPECT_EQ(0, animation.stacksByName->stacks.GetCapacity());
}
