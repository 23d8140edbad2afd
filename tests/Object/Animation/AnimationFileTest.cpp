// The ".cani" file: its exact layout, save and reload, copying, the length, the pool, and hostile
// files (cut short, huge counts, unknown kinds, newer versions).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Resource/ResourceAnimation.h"
#include "Resource/ResourceTestSupport.h"
#include "render/Context.h"
#include "support/AllocationWatch.h"
#include "support/RecordBytes.h"
#include "support/TestFolders.h"

namespace animation_file_test {

using FbxTest::Bytes;
using FbxTest::Record;
using Tovra::Animation::AnimationLayer;
using Tovra::Animation::AnimationLayerKind;
using Tovra::Animation::AnimationRoot;
using Tovra::Animation::CurveInterpolation;
using Tovra::Animation::CurveKey;
using Tovra::Animation::InterfaceAnimationLayer;
using Tovra::FileIO::Path;
using Tovra::Math3D::Color;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

// Adds an empty layer and returns it typed, so that the caller can fill its curve. T and kind are
// not compared here: the caller has to pass a pair that belongs together.
template <class T>
AnimationLayer<T>* AddRootLayer(AnimationRoot& root, int32_t kind) {
    AnimationLayer<T>* layer = new AnimationLayer<T>(kind);
    root.layers.Add(layer);
    return layer;
}

template <class T>
CurveKey<T> FileKey(float time, const T& value) {
    CurveKey<T> key;
    key.time = time;
    key.value = value;
    return key;
}

// One layer of every value type, with tangents, several modes and a loop count.
void FillEveryKind(AnimationRoot& root) {
    root.loopCount = 3;
    AnimationLayer<Vector3>* position = AddRootLayer<Vector3>(root, AnimationLayerKind::Position);
    position->curve.interpolation = CurveInterpolation::Bezier;
    CurveKey<Vector3> a = FileKey(0.0f, Vector3(1, 2, 3));
    // The tangents sit on different keys and axes, so a reader that mixed up in and out would not
    // give back the same curve.
    a.outTangent = Vector3(0.5f, 0, 0);
    CurveKey<Vector3> b = FileKey(2.0f, Vector3(4, 5, 6));
    b.inTangent = Vector3(0, 0.25f, 0);
    position->curve.keys.Add(a);
    position->curve.keys.Add(b);
    AnimationLayer<Quaternion>* rotation = AddRootLayer<Quaternion>(root, AnimationLayerKind::Rotation);
    rotation->curve.keys.Add(FileKey(1.0f, Quaternion(0, 0.6f, 0, 0.8f)));
    AnimationLayer<Path>* texture = AddRootLayer<Path>(root, AnimationLayerKind::Texture);
    texture->curve.interpolation = CurveInterpolation::Step;
    // Path keys come in two forms, one with the project alias and one plain relative path. Both
    // are included because they are read back through different getters.
    CurveKey<Path> aliased;
    aliased.time = 0.5f;
    aliased.value.SetText("$project/Assets/a.png");
    texture->curve.keys.Add(aliased);
    CurveKey<Path> plain;
    plain.time = 1.5f;
    plain.value = Path("textures/b.png");
    texture->curve.keys.Add(plain);
    AnimationLayer<Color>* tint = AddRootLayer<Color>(root, AnimationLayerKind::Tint);
    tint->curve.keys.Add(FileKey(3.5f, Color(0.1f, 0.2f, 0.3f, 0.4f)));
    AnimationLayer<float>* alpha = AddRootLayer<float>(root, AnimationLayerKind::Alpha);
    alpha->curve.keys.Add(FileKey(0.25f, 0.75f));
    AnimationLayer<Vector2>* uv = AddRootLayer<Vector2>(root, AnimationLayerKind::UVScale);
    uv->curve.keys.Add(FileKey(1.0f, Vector2(2, 3)));
    // The keys went straight into the curves, so the length has to be worked out at the end. The
    // tint key at 3.5 is the latest, which makes the length 3.5.
    root.RecomputeLength();
}

// The smallest file with a whole curve, 116 bytes: 12 for the root's three numbers, 24 for the
// numbers that open the layer, and 40 for each of the two keys.
Bytes TwoKeyPositionFile() {
    AnimationRoot root;
    AnimationLayer<Vector3>* layer = AddRootLayer<Vector3>(root, AnimationLayerKind::Position);
    layer->curve.keys.Add(FileKey(0.0f, Vector3(0, 0, 0)));
    layer->curve.keys.Add(FileKey(1.0f, Vector3(1, 0, 0)));
    return FbxTest::Save(root);
}

TEST(AnimationFileTest, LayoutHasNoHeaderAndI32Versions) {
    const Bytes file = TwoKeyPositionFile();
    ASSERT_EQ(file.size(), 116u);
    Record expected;
    expected.I32(1).I32(0).I32(1);  // version, loop count, layer count
    // One layer entry: kind, layer version, the kind once more, curve version, interpolation and
    // key count.
    expected.I32(0).I32(1).I32(0).I32(1).I32(0).I32(2);
    // A key is its time followed by nine floats: the value first, then the two tangents.
    expected.F32(0).F32s({0, 0, 0, 0, 0, 0, 0, 0, 0});
    expected.F32(1).F32s({1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(file, expected.data);

    AnimationRoot empty;
    const Bytes emptyFile = FbxTest::Save(empty);
    EXPECT_EQ(emptyFile.size(), 12u);
    AnimationRoot loaded;
    // A stale length must not survive loading: a file without layers sets it back to 0.
    loaded.length = 9.0f;
    ASSERT_TRUE(FbxTest::Load(loaded, emptyFile));
    EXPECT_EQ(loaded.length, 0.0f);
    EXPECT_EQ(loaded.layers.GetCount(), 0);
}

TEST(AnimationFileTest, PathKeyWithoutAliasWritesOnlyItsRelativeText) {
    AnimationRoot root;
    AnimationLayer<Path>* layer = AddRootLayer<Path>(root, AnimationLayerKind::Texture);
    CurveKey<Path> key;
    key.time = 2.0f;
    key.value = Path("tex/a.png");
    layer->curve.keys.Add(key);
    const Bytes file = FbxTest::Save(root);
    Record expected;
    expected.I32(1).I32(0).I32(1).I32(6).I32(1).I32(6).I32(1).I32(0).I32(1);
    // After the time comes one byte and then the text. Unlike a Vector3 key, a path key has no
    // tangents in the file.
    expected.F32(2.0f).U8(1).Text("tex/a.png");
    EXPECT_EQ(file, expected.data);
}

TEST(AnimationFileTest, WhatSaveWroteReadsBackEqual) {
    AnimationRoot root;
    FillEveryKind(root);
    const Bytes first = FbxTest::Save(root);
    AnimationRoot loaded;
    ASSERT_TRUE(FbxTest::Load(loaded, first));
    EXPECT_EQ(loaded.loopCount, 3);
    EXPECT_EQ(loaded.length, 3.5f);
    ASSERT_EQ(loaded.layers.GetCount(), 6);
    // The cast succeeds when the reader made a layer of the right value type for the kind, not
    // merely a layer with the right number.
    auto* position = dynamic_cast<AnimationLayer<Vector3>*>(loaded.layers[0]);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->curve.interpolation, CurveInterpolation::Bezier);
    ASSERT_EQ(position->curve.GetKeyCount(), 2);
    EXPECT_EQ(position->curve.keys[0], static_cast<AnimationLayer<Vector3>*>(root.layers[0])->curve.keys[0]);
    EXPECT_EQ(position->curve.keys[1].inTangent, Vector3(0, 0.25f, 0));
    auto* texture = dynamic_cast<AnimationLayer<Path>*>(loaded.layers[2]);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->curve.keys[0].value.ToAliasText().GetText(), "$project/Assets/a.png");
    EXPECT_STREQ(texture->curve.keys[1].value.GetRelative().GetText(), "textures/b.png");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(loaded.layers[i]->GetKind(), root.layers[i]->GetKind()) << i;
    // Saving again and comparing the bytes also covers the fields that are not compared one by one
    // above.
    EXPECT_EQ(FbxTest::Save(loaded), first);
}

TEST(AnimationFileTest, CopyFromCopiesLayersAndLoopsAndSkipsUnknownKinds) {
    AnimationRoot source;
    FillEveryKind(source);
    AnimationLayer<Vector3>* unknown = new AnimationLayer<Vector3>(12);
    // The key at 9 is later than the others. If the unknown layer were copied, the length would be
    // 9 instead of 3.5.
    unknown->curve.keys.Add(FileKey(9.0f, Vector3()));
    source.layers.Add(unknown);
    const Bytes before = FbxTest::Save(source);
    AnimationRoot copy;
    // The target starts with a layer of its own. It has to be replaced, otherwise the copy would
    // end up with seven layers instead of six.
    AddRootLayer<float>(copy, AnimationLayerKind::Alpha);
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(FbxTest::Save(source), before) << "the source is left as it was";
    EXPECT_EQ(copy.loopCount, 3);
    ASSERT_EQ(copy.layers.GetCount(), 6);
    EXPECT_EQ(copy.length, 3.5f);
    // The copy is compared with a root built the same way without the unknown layer, because the
    // source's own bytes still contain that layer.
    AnimationRoot reference;
    FillEveryKind(reference);
    EXPECT_EQ(FbxTest::Save(copy), FbxTest::Save(reference));
    // The layers must be separate objects; sharing them would let a change to one root show up in
    // the other.
    EXPECT_NE(copy.layers[0], source.layers[0]);
}

TEST(AnimationFileTest, LengthIsTheLongestLayer) {
    AnimationRoot root;
    // The longest layer is the middle one, so taking the first or the last layer's length would
    // fail.
    AddRootLayer<Vector3>(root, AnimationLayerKind::Position)->curve.keys.Add(FileKey(2.0f, Vector3()));
    AddRootLayer<float>(root, AnimationLayerKind::Alpha)->curve.keys.Add(FileKey(3.5f, 1.0f));
    AddRootLayer<Vector3>(root, AnimationLayerKind::Scale)->curve.keys.Add(FileKey(1.0f, Vector3()));
    root.RecomputeLength();
    EXPECT_EQ(root.length, 3.5f);
    EXPECT_EQ(root.FindLayer(AnimationLayerKind::Scale), root.layers[2]);
    EXPECT_EQ(root.FindLayer(AnimationLayerKind::Rotation), nullptr);
    // A single key at time 0 gives a length of 0, the same as no keys at all.
    AnimationRoot atZero;
    AddRootLayer<Vector3>(atZero, AnimationLayerKind::Position)->curve.keys.Add(FileKey(0.0f, Vector3()));
    atZero.RecomputeLength();
    EXPECT_EQ(atZero.length, 0.0f);
}

TEST(AnimationFileTest, PartReadEntryEndsTheReadingAndKeepsEarlierLayers) {
    const Bytes good = TwoKeyPositionFile();
    // Dropping the root's 12 bytes leaves one complete layer entry that can be placed anywhere in
    // a made-up file.
    const Bytes entry(good.begin() + 12, good.end());
    const struct {
        const char* what;
        Bytes second;  // what follows the first, complete entry
    } cases[] = {
        {"a kind of 11", Record().I32(11).Append(entry).data},
        {"a newer layer version", Record().I32(0).I32(2).I32(0).I32(1).I32(0).I32(0x7fffffff).data},
        {"a newer curve version", Record().I32(0).I32(1).I32(0).I32(2).I32(0).I32(0x7fffffff).data},
        {"a kind of another value type", Record().I32(0).I32(1).I32(1).I32(1).I32(0).I32(1).data},
        {"a huge key count", Record().I32(0).I32(1).I32(0).I32(1).I32(0).I32(0x7fffffff).data},
    };
    for (const auto& c : cases) {
        Record file;
        // The root announces three layers: a good entry, the bad one and a good one again. Reading
        // on past the bad entry would show up as a third layer, while the bad entry itself may or
        // may not leave a layer behind.
        file.I32(1).I32(2).I32(3).Append(entry).Append(c.second).Append(entry);
        TestSupport::AllocationWatch watch;
        AnimationRoot root;
        EXPECT_TRUE(FbxTest::Load(root, file.data)) << c.what;
        if (TestSupport::AllocationWatch::Available()) {
            // The largest single allocation is what counts: a key count of 0x7fffffff must not be
            // turned into memory before the keys have been read.
            EXPECT_LT(watch.Largest(), 4096u) << c.what;
        }
        EXPECT_EQ(root.loopCount, 2) << c.what;
        ASSERT_GE(root.layers.GetCount(), 1) << c.what;
        EXPECT_LE(root.layers.GetCount(), 2) << c.what << ": nothing after the part-read entry";
        auto* first = dynamic_cast<AnimationLayer<Vector3>*>(root.layers[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->curve.GetKeyCount(), 2) << c.what;
        // The length is still worked out when reading ends early, here from the first layer's key
        // at 1.
        EXPECT_EQ(root.length, 1.0f) << c.what;
    }
}

TEST(AnimationFileTest, FileCutAtEveryByteLoadsWithoutHarm) {
    AnimationRoot full;
    FillEveryKind(full);
    const Bytes file = FbxTest::Save(full);
    TestSupport::AllocationWatch watch;
    for (size_t n = 0; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + n);
        AnimationRoot root;
        const bool loaded = FbxTest::Load(root, cut);
        // The version takes the first four bytes. Cuts of 0 to 3 bytes fail, and from 4 on the
        // load succeeds with whatever could be read.
        EXPECT_EQ(loaded, n >= 4) << n << " bytes: only a missing version fails";
        EXPECT_LE(root.layers.GetCount(), 6);
    }
    if (TestSupport::AllocationWatch::Available()) {
        EXPECT_LT(watch.Largest(), 4096u);
    }
    // Huge counts at the root.
    AnimationRoot huge;
    // The count promises 0x7fffffff layers, but the data ends after one kind number. That begun
    // layer stays, so the result is one layer.
    EXPECT_TRUE(FbxTest::Load(huge, Record().I32(1).I32(0).I32(0x7fffffff).I32(0).data));
    EXPECT_EQ(huge.layers.GetCount(), 1);
}

TEST(AnimationFileTest, FileCutShortLogsWhereReadingStopped) {
    AnimationRoot full;
    FillEveryKind(full);
    const Bytes file = FbxTest::Save(full);
    for (size_t n = 0; n < file.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(file.begin(), file.begin() + n);
        // The capture lives for one pass of the loop, so the lines counted below belong to this
        // cut.
        ResourceTest::LogCapture log(Tovra::Debugger::LogResourceLoadError);
        AnimationRoot root;
        FbxTest::Load(root, cut);
        ASSERT_EQ(1u, log.lines.size()) << "one line for a file cut short";
        if (n < 4) {
            EXPECT_NE(log.lines[0].find("the file ends before its version"), std::string::npos)
                << log.lines[0];
        } else {
            // Reading stops at or before the cut, never past it.
            const size_t at = log.lines[0].find("reading stopped at offset ");
            ASSERT_NE(at, std::string::npos) << log.lines[0];
            // The searched text is 26 characters long, so the number starts right after it, and
            // stol stops at the first character that is not a digit.
            const long stopped = std::stol(log.lines[0].substr(at + 26));
            EXPECT_LE(stopped, long(n));
            // The line also names the size of the data it was given, which here is the size of the
            // cut and not of the whole file.
            EXPECT_NE(log.lines[0].find(" of " + std::to_string(n) + ")"), std::string::npos) << log.lines[0];
        }
    }
    ResourceTest::LogCapture log(Tovra::Debugger::LogResourceLoadError);
    AnimationRoot whole;
    EXPECT_TRUE(FbxTest::Load(whole, file));
    EXPECT_TRUE(log.lines.empty()) << "an intact file loads without a line";
}

class AnimationPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever an earlier test left in the context is dropped first, and the loader is
        // installed once the new context exists.
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        Tovra::Animation::AnimationResourceLoader::Install();
    }
    void TearDown() override { Tovra::Context::Context::DestroyAll(); }

    // Writes the bytes as they are, so a test can store a file that saving would not produce.
    // Binary mode keeps Windows from changing line-end bytes. The stream closes on return, so the
    // file is complete before the caller loads it.
    Path WriteProjectFile(const std::string& name, const Bytes& bytes) {
        Path path;
        path.SetText(("$project/" + name).c_str());
        std::ofstream out(path.GetWindowsPath().GetText(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(AnimationPoolTest, NewerRootVersionGivesNoAnimationAndNoLogLine) {
    Bytes newer = TwoKeyPositionFile();
    // The root's version is the first number in the file, so offset 0 turns it from 1 into 2.
    FbxTest::SetI32(newer, 0, 2);
    const Path newerPath = WriteProjectFile("newer.cani", newer);
    const Path goodPath = WriteProjectFile("good.cani", TwoKeyPositionFile());
    ResourceTest::LogCapture log;
    Tovra::Resource::ResourceAnimation handle;
    EXPECT_EQ(handle.Load(newerPath), nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    Tovra::Resource::ResourceAnimation missing;
    Path absent;
    absent.SetText("$project/absent.cani");
    // An absent file gives null just as the newer one does, and it writes no log line either.
    EXPECT_EQ(missing.Load(absent), nullptr);
    EXPECT_TRUE(log.lines.empty());

    Tovra::Resource::ResourceAnimation first, second;
    AnimationRoot* root = first.Load(goodPath);
    ASSERT_NE(root, nullptr);
    // Two handles that load the same path must get the same pointer, not two roots read from the
    // file.
    EXPECT_EQ(second.Load(goodPath), root) << "one shared root per path";
    EXPECT_EQ(root->length, 1.0f);
    EXPECT_EQ(root->layers.GetCount(), 1);
}

}  // namespace animation_file_test
