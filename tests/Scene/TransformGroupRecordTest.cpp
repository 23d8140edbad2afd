/*
 * Checks the byte record a group saves and what it restores from one. Record runs a save into a
 * memory file and returns the bytes; LoadFrom feeds bytes, often altered by the test, to a group's
 * Load. The tests pin the offset of each part, so a change to the saved layout shows up here even
 * when saving and loading still agree with each other.
 */
#include "support/Bytes.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SceneCoreSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace SceneCoreTest;

namespace {

using TestBytes::Bytes;

// Takes the save as a callable, so the same path can record a whole group or only its
// ComponentBase part.
template <class Saver>
Bytes Record(Saver save) {
    FileIO::MemFile file;
    FileIO::Archive ar(&file);
    save(ar);
    Bytes bytes(static_cast<size_t>(file.GetSize()));
    // Writing leaves the position at the end of the file, so it is rewound before reading.
    file.Seek(0, 0);
    if (!bytes.empty()) {
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    return bytes;
}

// Loads the bytes into the group; the archive's error text comes back through error.
bool LoadFrom(TransformGroup& group, const Bytes& bytes, std::string* error = nullptr) {
    FileIO::MemFile file;
    if (!bytes.empty()) {
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    file.Seek(0, 0);
    FileIO::Archive ar(&file);
    const bool ok = group.Load(ar);
    // The text pointer may be null, and a std::string must not be built from null, so that case
    // becomes an empty string.
    if (error != nullptr) {
        *error = ar.GetErrorText().GetText() != nullptr ? ar.GetErrorText().GetText() : "";
    }
    return ok;
}

// A matrix is 16 floats of 4 bytes. The bounds are checked first so that the comparison cannot
// read past the record.
void ExpectMatrixAt(const Bytes& bytes, size_t offset, const Matrix& m) {
    ASSERT_LE(offset + 64, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data() + offset, m.m, 64)) << "at " << offset;
}

}  // namespace

TEST(TransformGroupRecordTest, RoundTripKeepsTheVersionOneLayout) {
    TestScene scene;
    Container* c = scene.Child(scene.root.get());
    TransformGroup* g = GroupOf(c);
    g->SetLocalPosition(1, 2, 3);
    g->SetLocalScale(2, 2, 2);
    g->extraEnabled = true;
    g->extraMatrix.Edit().Translation(0, 0, 7);
    g->subtreeUpdate = true;
    // The extra matrix was written directly, so the world matrix is rebuilt before it is saved.
    g->UpdateWorldMatrix();

    const Bytes bytes = Record([&](FileIO::Archive& ar) { g->Save(ar); });
    // The qualified call skips the virtual Save and writes the base part alone, which gives its
    // length for the offsets.
    const Bytes component = Record([&](FileIO::Archive& ar) { g->ComponentBase::Save(ar); });
    // The 2 bytes in front are the version. After the base part come the world matrix, its
    // inverse, the extraEnabled byte, the extra matrix and the subtreeUpdate byte.
    const size_t base = 2 + component.size();
    ASSERT_EQ(bytes.size(), base + 64 + 64 + 1 + 64 + 1);
    uint16_t version = 0;
    std::memcpy(&version, bytes.data(), 2);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 2, component.data(), component.size()));
    ExpectMatrixAt(bytes, base, g->worldMatrix);
    ExpectMatrixAt(bytes, base + 64, g->inverseWorldMatrix);
    EXPECT_EQ(bytes[base + 128], 1);
    ExpectMatrixAt(bytes, base + 129, g->extraMatrix.Get());
    EXPECT_EQ(bytes[base + 193], 1);

    TransformGroup copy;
    ASSERT_TRUE(LoadFrom(copy, bytes));
    EXPECT_TRUE(copy.transform.position.value == Vector3(1, 2, 3));
    EXPECT_TRUE(copy.transform.scale.value == Vector3(2, 2, 2));
    EXPECT_TRUE(copy.extraEnabled);
    EXPECT_TRUE(copy.extraMatrix.Get() == g->extraMatrix.Get());
    EXPECT_TRUE(copy.subtreeUpdate);
    copy.OnLoaded();
    // The extra shift of 7 adds to the z of 3 without being scaled; passing through the scale of 2
    // it would give 17.
    EXPECT_VEC3_NEAR(Vector3(1, 2, 10), copy.GetWorldTranslation(), 1e-6f);
}

// The extra matrix is kept only once written: a record must still carry its exact words either way
// (an identity that was never written, and values that only compare equal to the identity as floats).
TEST(TransformGroupRecordTest, TheExtraMatrixKeepsItsWordsWhetherOrNotItWasEverWritten) {
    struct Case {
        const char* name;
        float element0;
        float element12;
        bool made;
    };
    // Negative zero equals zero as a float but has other bits, so it must count as written or its
    // sign would be lost on the next save.
    const Case cases[] = {
        {"identity", 1.0f, 0.0f, false},
        {"negative zero", 1.0f, -0.0f, true},
        {"translated", 1.0f, 3.0f, true},
        {"scaled", 2.0f, 0.0f, true},
    };
    TransformGroup blank;
    EXPECT_FALSE(blank.extraMatrix.IsMade());
    const Bytes blankBytes = Record([&](FileIO::Archive& ar) { blank.Save(ar); });
    // The record ends with the 64 bytes of the extra matrix and one flag byte.
    const size_t extraAt = blankBytes.size() - 65;
    ExpectMatrixAt(blankBytes, extraAt, Matrix());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix extra;
        extra.m[0] = c.element0;
        extra.m[12] = c.element12;
        Bytes bytes = blankBytes;
        // Patched into the bytes instead of set through Edit, so that Load has to decide whether
        // the matrix is kept.
        std::memcpy(bytes.data() + extraAt, extra.m, 64);
        TransformGroup loaded;
        ASSERT_TRUE(LoadFrom(loaded, bytes));
        EXPECT_EQ(loaded.extraMatrix.IsMade(), c.made);
        EXPECT_EQ(0, std::memcmp(loaded.extraMatrix.Get().m, extra.m, 64));
        const Bytes saved = Record([&](FileIO::Archive& ar) { loaded.Save(ar); });
        ASSERT_EQ(saved.size(), bytes.size());
        ExpectMatrixAt(saved, extraAt, extra);
    }
}

// The record is a version word of 2, low byte first, and nothing more. Checking the message tells
// a refused version from a record that merely ends too soon.
TEST(TransformGroupRecordTest, NewerVersionFailsNamingItsSourceAndLine) {
    const Bytes bytes = {2, 0};
    TransformGroup g;
    std::string error;
    EXPECT_FALSE(LoadFrom(g, bytes, &error));
    EXPECT_NE(error.find("Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Scene\\TransformGroup"), std::string::npos) << error;
    EXPECT_NE(error.find("Line 1250"), std::string::npos) << error;
}

TEST(TransformGroupRecordTest, VersionZeroRestoresOnlyTheProperties) {
    TransformGroup source;
    source.SetLocalPosition(4, 5, 6);
    Bytes bytes = Record([&](FileIO::Archive& ar) { source.ComponentBase::Save(ar); });
    // Two zero bytes form the version word in front of a bare base part; no matrices or flags
    // follow.
    bytes.insert(bytes.begin(), {0, 0});
    TransformGroup g;
    // Set beforehand to show that loading such a record leaves the extra matrix as it was.
    g.extraMatrix.Edit().Translation(1, 1, 1);
    ASSERT_TRUE(LoadFrom(g, bytes));
    EXPECT_TRUE(g.transform.position.value == Vector3(4, 5, 6));
    EXPECT_TRUE(g.worldMatrix.IsIdentity()) << "no matrices read, no world update";
    EXPECT_FLOAT_EQ(g.extraMatrix.Get().m[12], 1.0f);
}

TEST(TransformGroupRecordTest, TruncatedRecordFailsWithoutCrashing) {
    TestScene scene;
    TransformGroup* g = GroupOf(scene.Child(scene.root.get()));
    const Bytes bytes = Record([&](FileIO::Archive& ar) { g->Save(ar); });
    // The cuts fall inside the version word, halfway through, and just before the last flag byte.
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        TransformGroup copy;
        EXPECT_FALSE(LoadFrom(copy, Bytes(bytes.begin(), bytes.begin() + cut))) << cut;
    }
}
