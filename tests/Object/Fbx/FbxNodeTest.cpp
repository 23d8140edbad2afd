/*
 * Checks how Fbx::Node and the records nested in it are written to and read from bytes, and how a
 * scene root flattens a loaded tree into a list. The expected bytes come mostly from NodeRecord,
 * NodeNamed and ChildList, so a save is compared with a hand-written layout and not just with its
 * own reload. Load fills a node from such bytes and can hand back the number of bytes consumed or
 * the error text. Tests that look at nodeList call BuildNodeList after the load, because the list
 * is built from the finished tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "FbxNodeRecords.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Base/FbxSceneRootRecord.h"

using namespace Tovra;
using namespace FbxTest;
using Fbx::Node;

namespace {

// Part of the expected version error text, so the backslashes and the lack of an extension must
// match the message exactly.
const char* const kNodeSource = "Object\\Fbx\\Base\\FbxNode";

bool IsIdentity(const Math3D::Matrix& m) {
    return m.IsIdentity();
}

}  // namespace

// Version 1 stores no matrices, version 2 adds the first and version 3 the second. A matrix the
// record lacks must stay identity, and the consumed count shows that the reader doesn't look for
// the missing 64 bytes.
TEST(FbxNodeTest, OlderRecordsKeepTheMatrixDefaults) {
    const struct {
        int version;
        bool firstIdentity;
        bool secondIdentity;
    } cases[] = {{1, true, true}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        NodeFields f;
        f.version = c.version;
        f.name = "n";
        // With 1.0f the record would hold identities, and a matrix that was read would look the
        // same as an untouched default.
        f.matrixValue = 2.0f;
        Node node;
        int64_t consumed = 0;
        const Bytes bytes = NodeRecord(f);
        ASSERT_TRUE(Load(node, bytes, nullptr, &consumed));
        EXPECT_EQ(static_cast<int64_t>(bytes.size()), consumed);
        EXPECT_EQ(c.firstIdentity, IsIdentity(node.matrix1));
        EXPECT_EQ(c.secondIdentity, IsIdentity(node.matrix2));
    }
}

TEST(FbxNodeTest, SavedRecordSpellsOutEveryFieldAndTheAttributeFlag) {
    for (bool withAttribute : {false, true}) {
        SCOPED_TRACE(withAttribute);
        Node node;
        node.name.AssignText("Hip");
        node.id = 4;
        if (withAttribute) {
            node.attribute.reset(new Fbx::NodeAttribute());
            // NodeRecord writes a fixed 7 as the attribute's value, so the node needs the same
            // number for the bytes to match.
            node.attribute->value = 7;
        }
        // Fields not set here keep the NodeFields defaults: version 3, no children and identity
        // matrices, which is what a fresh Node has to save.
        NodeFields f;
        f.name = "Hip";
        f.id = 4;
        f.attribute = withAttribute;
        EXPECT_EQ(NodeRecord(f), Save(node));

        Node loaded;
        ASSERT_TRUE(Load(loaded, Save(node)));
        ASSERT_EQ(withAttribute, loaded.attribute != nullptr);
        if (withAttribute) {
            EXPECT_TRUE(*loaded.attribute == *node.attribute);
        }
        EXPECT_EQ(Save(node), Save(loaded)) << "every stored-only field comes back";
    }
}

// Gives distinct values to fields that are merely carried along, so a swapped or skipped field
// shows up. A few are checked by value; the final byte comparison covers the rest.
TEST(FbxNodeTest, StoredOnlyFieldsSurviveSaveAndReload) {
    Node node;
    node.secondText.AssignText("second");
    node.storedValue1 = 11;
    node.storedFlag = 1;
    node.storedValue2 = 12;
    node.translation2 = Math3D::Vector3(1, 2, 3);
    node.rotation2 = Math3D::Quaternion(0, 1, 0, 0);
    node.scaling2 = Math3D::Vector3(4, 5, 6);
    node.extraTransform.flag = 1;
    node.extraTransform.vectors[2] = Math3D::Vector3(7, 8, 9);
    node.limits.groups[1].lowFlags[2] = 1;
    node.limits.groups[0].low = Math3D::Vector3(-1, -2, -3);
    node.meshIndex = 3;
    node.box.AddPoint(Math3D::Vector3(1, 1, 1));
    Node loaded;
    ASSERT_TRUE(Load(loaded, Save(node)));
    EXPECT_STREQ("second", loaded.secondText.GetText());
    EXPECT_EQ(12, loaded.storedValue2);
    EXPECT_EQ(Math3D::Vector3(7, 8, 9), loaded.extraTransform.vectors[2]);
    EXPECT_EQ(1, loaded.limits.groups[1].lowFlags[2]);
    EXPECT_EQ(3, loaded.meshIndex);
    EXPECT_EQ(Save(node), Save(loaded));
}

// A version 0 list is just its two version bytes. If the reader took a count anyway, it would
// swallow the first matrix element: 2.0f has the bits 0x40000000, which is over a billion
// children.
TEST(FbxNodeTest, ChildListOfVersionZeroIsEmptyAndConsumesTwoBytes) {
    NodeFields f;
    f.name = "leaf";
    f.matrixValue = 2.0f;
    f.children = Record().U16(0).data;  // no count follows: the matrices come next
    const Bytes bytes = NodeRecord(f);
    Node node;
    // A child from before the load, to show that an empty list clears old children instead of
    // leaving them.
    node.children.Add(new Node());
    int64_t consumed = 0;
    ASSERT_TRUE(Load(node, bytes, nullptr, &consumed));
    EXPECT_EQ(0, node.children.GetCount());
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), consumed);
    EXPECT_EQ(2.0f, node.matrix2.m[15]) << "the matrices are read right after the two bytes";
}

// Starts with two children and an attribute, while the record has one child and an attribute flag
// of 0. One child afterwards rules out appending, and the null attribute shows that the flag
// clears the old object.
TEST(FbxNodeTest, LoadingIntoAnExistingNodeReplacesChildrenAndAttribute) {
    Node node;
    node.children.Add(new Node());
    node.children.Add(new Node());
    node.attribute.reset(new Fbx::NodeAttribute());
    ASSERT_TRUE(Load(node, NodeNamed("parent", ChildList({NodeNamed("X")}))));
    ASSERT_EQ(1, node.children.GetCount());
    EXPECT_STREQ("X", node.children[0]->name.GetText());
    EXPECT_EQ(nullptr, node.attribute);
}

TEST(FbxNodeTest, FreshLimitsRecordIsZeroExceptTheThirdHighVector) {
    Fbx::NodeLimits limits;
    Record expected;
    expected.I32(1);
    for (int g = 0; g < 3; ++g) {
        expected.U8(0).Zeros(6).F32s({0, 0, 0});
        if (g == 2)
            expected.F32s({1, 1, 1});
        else
            expected.F32s({0, 0, 0});
    }
    EXPECT_EQ(expected.data, Save(limits));
}

// B comes before C, which tells pre-order from breadth-first order, where the list would be root,
// A, C, B.
TEST(FbxNodeTest, NodeListIsPreOrderAndOwnedByTheSceneRoot) {
    Fbx::SceneRootRecord scene;
    ASSERT_TRUE(Load(scene.root, NodeNamed("root", ChildList({NodeNamed("A", ChildList({NodeNamed("B")})),
                                                              NodeNamed("C")}))));
    scene.BuildNodeList();
    const char* expected[] = {"root", "A", "B", "C"};
    ASSERT_EQ(4, scene.nodeList.GetCount());
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(expected[i], scene.nodeList[i]->name.GetText());
        EXPECT_EQ(&scene, scene.nodeList[i]->owner);
    }

    // CollectNodes can start at any node and puts that node first: from A it yields A and B,
    // without the sibling C.
    DataCollection::Array<Node*, Node*> walked;
    scene.root.children[0]->CollectNodes(walked);
    ASSERT_EQ(2, walked.GetCount());
    EXPECT_STREQ("B", walked[1]->name.GetText());
}

// The list announces three slots with present flags 1, 0, 1; an absent slot is its flag alone,
// with no record after it. C therefore moves up to index 1, and the node list counts root, A and
// C.
TEST(FbxNodeTest, EmptyChildSlotsAreDropped) {
    Record list;
    list.U16(1).I32(3).I32(1).Append(NodeNamed("A")).I32(0).I32(1).Append(NodeNamed("C"));
    Fbx::SceneRootRecord scene;
    ASSERT_TRUE(Load(scene.root, NodeNamed("root", list.data)));
    ASSERT_EQ(2, scene.root.children.GetCount());
    EXPECT_STREQ("A", scene.root.children[0]->name.GetText());
    EXPECT_STREQ("C", scene.root.children[1]->name.GetText());
    scene.BuildNodeList();
    EXPECT_EQ(3, scene.nodeList.GetCount());
}

// Raises the version of one nested record at a time. The marker values make the outer extra
// transform and limits differ from the default ones saved inside the child, so each search pattern
// matches the intended record. The line numbers belong to the expected message and must follow the
// version checks in the node source.
TEST(FbxNodeTest, NewerInnerRecordFailsTheNodeAndNamesItsLine) {
    Node source;
    source.attribute.reset(new Fbx::NodeAttribute());
    source.attribute->value = 0x5A5A;
    source.extraTransform.flag = 0x77;
    source.limits.groups[0].flag = 0x66;
    Node child;
    child.name.AssignText("child-record");
    source.children.Add(new Node());
    source.children[0]->name.AssignText("child-record");
    const struct {
        const char* name;
        Bytes record;
        int current;
        int line;
    } cases[] = {
        {"extra transform", Save(source.extraTransform), 1, 55},
        {"limits", Save(source.limits), 1, 144},
        {"attribute", Save(*source.attribute), 1, 210},
        {"child", Save(child), 3, 352},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Save(source);
        ASSERT_TRUE(BumpVersion(bytes, c.record, c.current + 1));
        Node node;
        std::string error;
        EXPECT_FALSE(Load(node, bytes, &error));
        EXPECT_EQ(VersionMessage(c.current + 1, c.current, kNodeSource, c.line), error);
    }
    Node node;
    std::string error;
    // Nothing follows the version here, so the version error can appear only if the check comes
    // before any other read.
    EXPECT_FALSE(Load(node, Record().I32(4).data, &error));
    EXPECT_EQ(VersionMessage(4, 3, kNodeSource, 352), error);
}

TEST(FbxNodeTest, TreesDeeperThanTheLimitAreRefused) {
    // A chain of nodes, each the only child of the one before: every record is
    // its head, the child list holding the next record, then its matrices.
    const Bytes leaf = NodeNamed("leaf");
    const Bytes inner = NodeNamed("n", ChildList({leaf}));
    // The 128 bytes are the two trailing matrices: 2 x 16 floats x 4 bytes.
    const size_t head = inner.size() - leaf.size() - 128;  // up to and including the child's present flag
    const int levels = Node::kMaxDepth + 10;
    Bytes record;
    for (int i = 0; i < levels; ++i)
        record.insert(record.end(), inner.begin(), inner.begin() + head);
    record.insert(record.end(), leaf.begin(), leaf.end());
    for (int i = 0; i < levels; ++i)
        record.insert(record.end(), inner.end() - 128, inner.end());
    Node node;
    EXPECT_FALSE(Load(node, record));

    // The same construction with ten levels must load, which ties the refusal above to depth and
    // not to badly joined bytes. Ten inner nodes plus the leaf give 11.
    Bytes shallow;
    for (int i = 0; i < 10; ++i)
        shallow.insert(shallow.end(), inner.begin(), inner.begin() + head);
    shallow.insert(shallow.end(), leaf.begin(), leaf.end());
    for (int i = 0; i < 10; ++i)
        shallow.insert(shallow.end(), inner.end() - 128, inner.end());
    Fbx::SceneRootRecord scene;
    ASSERT_TRUE(Load(scene.root, shallow));
    scene.BuildNodeList();
    EXPECT_EQ(11, scene.nodeList.GetCount());
}
