#pragma once
// Scenes for the curve editor tests: a World, an edited animation written to the project
// folder, and a root loaded from its own record (as a scene load makes it) whose editors are
// built when the "Load" message arrives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ComponentBase.h"
#include "Component/Container.h"
#include "Component/MessageDelivery.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/TangentEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/TransformEditor.h"
#include "Scene/WorldTestSupport.h"
#include "app/RegisterEngine.h"
#include "render/Context.h"
#include "support/RecordBytes.h"

namespace CurveEditorTest {

using Tovra::Animation::AnimationLayer;
using Tovra::Animation::AnimationLayerKind;
using Tovra::Animation::AnimationRoot;
using Tovra::Animation::CurveEditor;
using Tovra::Animation::CurveEditorRoot;
using Tovra::Animation::CurveInterpolation;
using Tovra::Animation::TangentEditor;
using Tovra::Animation::TransformEditor;
using Tovra::Component::Container;
using Tovra::FileIO::Path;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;
using Key = Tovra::Animation::CurveKey<Vector3>;

inline Key MakeKey(float time, const Vector3& value, const Vector3& in = Vector3(),
                   const Vector3& out = Vector3()) {
    Key key;
    key.time = time;
    key.value = value;
    key.inTangent = in;
    key.outTangent = out;
    return key;
}

// The root's record: version 2 with the given path, ids and flags, empty saved state.
struct RootRecordFields {
    std::string path;
    uint64_t viewId = 0;
    uint64_t parentId = 0;
    bool transformControl = false;
    bool lookAt = false;
    bool tangentView = true;
    bool tangentSync = false;
};

inline FbxTest::Bytes RootRecord(const RootRecordFields& f, int32_t version = 2) {
    FbxTest::Record r;
    r.I32(version).Text(f.path);
    uint64_t ids[2] = {f.viewId, f.parentId};
    r.Raw(ids, sizeof ids);
    r.U8(f.transformControl).U8(f.lookAt).U8(f.tangentView).U8(f.tangentSync);
    if (version >= 2)
        r.Text("").F32s({0, 0, 0, 1, 1, 1, 0, 0, 0, 1});
    return r.data;
}

// A .cani in the project folder with a Position layer of these keys (and its length).
inline Path WriteCurveAnimation(const char* name, const std::vector<Key>& keys,
                                int32_t interpolation = CurveInterpolation::Bezier, float length = -1.0f,
                                const std::vector<Key>* scales = nullptr) {
    AnimationRoot animation;
    auto* layer = new AnimationLayer<Vector3>(AnimationLayerKind::Position);
    for (const Key& key : keys)
        layer->curve.keys.Add(key);
    layer->curve.interpolation = interpolation;
    animation.layers.Add(layer);
    if (scales) {
        auto* scale = new AnimationLayer<Vector3>(AnimationLayerKind::Scale);
        for (const Key& key : *scales)
            scale->curve.keys.Add(key);
        animation.layers.Add(scale);
    }
    animation.RecomputeLength();
    if (length >= 0.0f)
        layer->length = length;
    Path path;
    path.SetText((std::string("$project/") + name).c_str());
    EXPECT_TRUE(animation.SaveToPath(path)) << name;
    return path;
}

// A root in a new child of the scene, loaded from its record; built on the next delivery.
inline CurveEditorRoot* AddCurveRoot(WorldTest::WorldScene& scene, const Path& path,
                                     RootRecordFields fields = RootRecordFields()) {
    Container* c = scene.Child();
    CurveEditorRoot* root = new CurveEditorRoot;
    c->AddComponent(root);
    fields.path = path.ToAliasText().GetText();
    EXPECT_TRUE(FbxTest::Load(*root, RootRecord(fields)));
    Tovra::Component::MessageDelivery::Instance().Deliver();
    return root;
}

class CurveEditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedEditorMode = Tovra::Scene::EditorMode;
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        Tovra::Tool::RegisterEngine();
        Tovra::Animation::AnimationResourceLoader::Install();
        scene.reset(new WorldTest::WorldScene);
    }
    void TearDown() override {
        // A root that removed itself parks its container until the frame ends.
        Container::FlushDeferredDeletes();
        scene.reset();
        Tovra::Component::MessageDelivery::Instance().Deliver();
        CurveEditorRoot::ReleaseSharedAnimation();
        Tovra::Context::Context::DestroyAll();
        Tovra::Scene::EditorMode = savedEditorMode;
    }

    // A .cani in the project folder with a Position layer of these keys (and its length).
    Path WriteAnimation(const char* name, const std::vector<Key>& keys,
                        int32_t interpolation = CurveInterpolation::Bezier, float length = -1.0f,
                        const std::vector<Key>* scales = nullptr) {
        return WriteCurveAnimation(name, keys, interpolation, length, scales);
    }

    // A root in a new child of the scene, loaded from its record; built on the next delivery.
    CurveEditorRoot* AddRoot(const Path& path, RootRecordFields fields = RootRecordFields()) {
        return AddCurveRoot(*scene, path, fields);
    }

    AnimationLayer<Vector3>* Position() const {
        AnimationRoot* animation = CurveEditorRoot::SharedAnimation().GetAnimation();
        auto* layer = animation ? animation->FindLayer(AnimationLayerKind::Position) : nullptr;
        return static_cast<AnimationLayer<Vector3>*>(layer);
    }
    AnimationLayer<Vector3>* Scale() const {
        AnimationRoot* animation = CurveEditorRoot::SharedAnimation().GetAnimation();
        auto* layer = animation ? animation->FindLayer(AnimationLayerKind::Scale) : nullptr;
        return static_cast<AnimationLayer<Vector3>*>(layer);
    }
    AnimationLayer<Quaternion>* Rotation() const {
        AnimationRoot* animation = CurveEditorRoot::SharedAnimation().GetAnimation();
        auto* layer = animation ? animation->FindLayer(AnimationLayerKind::Rotation) : nullptr;
        return static_cast<AnimationLayer<Quaternion>*>(layer);
    }

    void Frame() { scene->world->Update(); }

    static Container* ChildNamed(Container* parent, const char* name) {
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            if (std::string(parent->GetChild(i)->GetName().GetText()) == name)
                return parent->GetChild(i);
        }
        return nullptr;
    }
    static WorldTest::TransformGroup* Group(Container* c) { return WorldTest::GroupOf(c); }

    std::unique_ptr<WorldTest::WorldScene> scene;
    bool savedEditorMode = false;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace CurveEditorTest
