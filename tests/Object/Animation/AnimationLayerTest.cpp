// Animation layers applied to the components of a scene: transforms, texture paths, colours and
// opacities, UV settings, and the editing operations of the layer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Component/TypeBase.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/WorldTestSupport.h"
#include "support/RecordBytes.h"

namespace animation_layer_test {

using Tovra::Animation::AnimationLayer;
using Tovra::Animation::AnimationLayerCallbacks;
using Tovra::Animation::AnimationLayerKind;
using Tovra::Animation::CurveKey;
using Tovra::Animation::InterfaceAnimationLayer;
using Tovra::Component::TypeBase;
using Tovra::FileIO::Path;
using Tovra::Math3D::Color;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

// Counts the firings of a value's change list while it lives.
class ChangeCounter {
public:
    // The counter registers itself under its own address, which the destructor passes to Remove,
    // so exactly this entry leaves the list. The watched value must outlive the counter, because
    // the destructor still reaches into it.
    explicit ChangeCounter(TypeBase& watched) : value(watched) { value.changed.Add(this, &Count); }
    ~ChangeCounter() { value.changed.Remove(this); }
    int count = 0;

private:
    // The self pointer is whatever Add was given, here the counter, so one static function serves
    // any number of counters.
    static bool Count(void* self, TypeBase*) {
        ++static_cast<ChangeCounter*>(self)->count;
        return true;
    }
    TypeBase& value;
};

// Adds the key at the end without sorting, so callers add keys in rising time order. The tangents
// keep the defaults of CurveKey.
template <class T>
void AddLayerKey(AnimationLayer<T>& layer, float time, const T& value) {
    CurveKey<T> key;
    key.time = time;
    key.value = value;
    layer.curve.keys.Add(key);
}

// Both tangents are non-zero and differ from each other, so a test can see which key had its
// tangents reset and which was left alone.
CurveKey<Vector3> Vector3Key(float time, const Vector3& value) {
    CurveKey<Vector3> key;
    key.time = time;
    key.value = value;
    key.inTangent = Vector3(1, 1, 1);
    key.outTangent = Vector3(2, 2, 2);
    return key;
}

// The order of the members matters: scene is built first, object comes from it, and group is
// looked up on object. Members are initialised in declaration order, so moving scene down would
// use it before it exists.
struct LayerScene {
    LayerScene() : object(scene.Child()), group(WorldTest::GroupOf(object)) {}
    WorldTest::WorldScene scene;
    WorldTest::Container* object;
    WorldTest::TransformGroup* group;
};

TEST(AnimationLayerTest, NullTargetKindElevenAndNoKeysChangeNothing) {
    LayerScene s;
    s.group->transform.position.value = Vector3(4, 5, 6);
    ChangeCounter positionChanges(s.group->transform.position);
    // This layer does hold a key at the applied time, so its kind is the one thing that can keep
    // the position from changing. Kind 11 is also the number for which CreateAnimationLayer
    // returns null at the end of the test.
    AnimationLayer<Vector3> beyond(11);
    AddLayerKey(beyond, 0.0f, Vector3(1, 1, 1));
    beyond.Apply(0.0f, s.group);
    // No value can be compared for a null target; the call just has to return.
    beyond.Apply(0.0f, nullptr);
    AnimationLayer<Vector3> empty(AnimationLayerKind::Position);
    empty.Apply(0.0f, s.group);
    EXPECT_EQ(s.group->transform.position.value, Vector3(4, 5, 6));

    // Keyless layers of every kind on every target touch no value and fire nothing.
    Tovra::Scene::Light* light = s.scene.AddLight(s.object, 0);
    light->light.lightColor.value = Color(0.1f, 0.2f, 0.3f, 0.4f);
    // The counter is attached after the colour is set up, so it sees nothing but what the layers
    // do.
    ChangeCounter lightChanges(light->light.lightColor);
    Tovra::Scene::RigidMesh mesh;
    Tovra::Resource::PropertyMaterial* material = mesh.GetMaterialProperty();
    const Color diffuse = material->diffuseColor.value;
    ChangeCounter diffuseChanges(material->diffuseColor);
    ChangeCounter opacityChanges(material->opacity);
    ChangeCounter textureChanges(material->textureDiffuse);
    // Last is itself a valid kind, hence the inclusive bound. The factory hands over a raw
    // pointer, and the unique_ptr frees it at the end of each pass.
    for (int32_t kind = 0; kind <= AnimationLayerKind::Last; ++kind) {
        std::unique_ptr<InterfaceAnimationLayer> layer(Tovra::Animation::CreateAnimationLayer(kind));
        // The casts to the common base give the braced list a single element type, without which
        // the loop would not compile.
        for (Tovra::Component::ContainerComponent* target :
             {static_cast<Tovra::Component::ContainerComponent*>(s.group),
              static_cast<Tovra::Component::ContainerComponent*>(light),
              static_cast<Tovra::Component::ContainerComponent*>(&mesh)})
            layer->Apply(1.0f, target);
    }
    // A count can only rise, so a sum of 0 proves that each of the five is 0.
    EXPECT_EQ(positionChanges.count + lightChanges.count + diffuseChanges.count + opacityChanges.count +
                  textureChanges.count,
              0);
    EXPECT_EQ(light->light.lightColor.value, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material->diffuseColor.value, diffuse);
    EXPECT_EQ(Tovra::Animation::CreateAnimationLayer(11), nullptr);
}

TEST(AnimationLayerTest, PositionPastTheLastKeyHoldsItQuietlyAndMovesTheMatrix) {
    LayerScene s;
    AnimationLayer<Vector3> layer(AnimationLayerKind::Position);
    AddLayerKey(layer, 0.0f, Vector3(0, 0, 0));
    AddLayerKey(layer, 1.0f, Vector3(1, 2, 3));
    ChangeCounter changes(s.group->transform.position);
    // Time 5 lies well past the last key at time 1, so the curve answers with that key's value and
    // does not extrapolate.
    layer.Apply(5.0f, s.group);
    EXPECT_EQ(s.group->transform.position.value, Vector3(1, 2, 3));
    // A position written by a layer does not fire the change list, unlike the material and light
    // values in the tests below. Code that waits for position changes will not hear of animated
    // ones.
    EXPECT_EQ(changes.count, 0);
    // Elements 12 to 14 of the matrix hold the translation. They already carry (1, 2, 3) here,
    // with no frame run in between, so Apply itself brings the world matrix up to date.
    EXPECT_FLOAT_EQ(s.group->worldMatrix.m[12], 1.0f);
    EXPECT_FLOAT_EQ(s.group->worldMatrix.m[13], 2.0f);
    EXPECT_FLOAT_EQ(s.group->worldMatrix.m[14], 3.0f);
}

bool CountLayerNotice(void* count, InterfaceAnimationLayer*) {
    ++*static_cast<int*>(count);
    return true;
}

// Three keys at 0, 1 and 2 form two segments. Time 0.5 falls in segment 0, where the layer starts,
// so nobody is told; 1.5 enters segment 1 and gives one notice; 1.6 stays there and gives none.
TEST(AnimationLayerTest, RotationSegmentChangeNotifiesTheObserversOnce) {
    LayerScene s;
    AnimationLayer<Quaternion> layer(AnimationLayerKind::Rotation);
    Quaternion turned;
    turned.FromAxisAngle(Vector3(0, 1, 0), 1.0f);
    AddLayerKey(layer, 0.0f, Quaternion());
    AddLayerKey(layer, 1.0f, turned);
    AddLayerKey(layer, 2.0f, Quaternion());
    int notices = 0;
    // The callback list is reached through a free function, not through the layer, so it goes on
    // after this test. The address of the local count is both the argument and the key for
    // removal.
    AnimationLayerCallbacks().Add(&notices, &CountLayerNotice);
    layer.Apply(0.5f, s.group);
    EXPECT_EQ(notices, 0) << "still segment 0";
    layer.Apply(1.5f, s.group);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(layer.currentKey, 1);
    layer.Apply(1.6f, s.group);
    EXPECT_EQ(notices, 1) << "the same segment again";
    // This has to come before the count goes out of scope, or a later layer's notice would write
    // through a dangling pointer.
    AnimationLayerCallbacks().Remove(&notices);
    EXPECT_NE(s.group->transform.rotation.value, Quaternion());
}

TEST(AnimationLayerTest, EulerKeyOfHalfPiAboutYIsAQuarterTurn) {
    LayerScene s;
    AnimationLayer<Vector3> layer(AnimationLayerKind::EulerRotation);
    AddLayerKey(layer, 0.0f, Vector3(0, 3.14159265f / 2.0f, 0));
    layer.Apply(0.0f, s.group);
    const Quaternion& q = s.group->transform.rotation.value;
    // A turn by an angle about Y has y = sin(angle / 2) and w = cos(angle / 2). For half pi both
    // are sqrt(0.5), about 0.7071. The checks take absolute values because q and -q are the same
    // rotation.
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(std::fabs(q.y), half, 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), half, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
}

TEST(AnimationLayerTest, TintOnARigidMeshSplitsOpacityFromTheDiffuseColour) {
    Tovra::Scene::RigidMesh mesh;
    Tovra::Resource::PropertyMaterial* material = mesh.GetMaterialProperty();
    ChangeCounter opacityChanges(material->opacity);
    ChangeCounter diffuseChanges(material->diffuseColor);
    AnimationLayer<Color> layer(AnimationLayerKind::Tint);
    // The alpha of 0.5 goes to the material's opacity, while the diffuse colour takes the other
    // three components with its own alpha set to 1. Each of the two values fires once.
    AddLayerKey(layer, 0.0f, Color(0.2f, 0.4f, 0.6f, 0.5f));
    layer.Apply(0.0f, &mesh);
    EXPECT_FLOAT_EQ(material->opacity.value, 0.5f);
    EXPECT_EQ(material->diffuseColor.value, Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(opacityChanges.count, 1);
    EXPECT_EQ(diffuseChanges.count, 1);
    // The second Apply finds both values already equal to the key, so neither count moves.
    layer.Apply(0.0f, &mesh);
    EXPECT_EQ(opacityChanges.count, 1) << "an unchanged colour fires nothing";
}

TEST(AnimationLayerTest, AlphaAndUvLayersWriteTheirOwnValueOnly) {
    LayerScene s;
    Tovra::Scene::Light* light = s.scene.AddLight(s.object, 0);
    light->light.lightColor.value = Color(0.1f, 0.2f, 0.3f, 1.0f);
    ChangeCounter lightChanges(light->light.lightColor);
    AnimationLayer<float> alpha(AnimationLayerKind::Alpha);
    AddLayerKey(alpha, 0.0f, 0.25f);
    alpha.Apply(0.0f, light);
    // A light has no separate opacity: the alpha layer replaces the fourth component of its
    // colour, 1 by 0.25, and leaves the other three as they were.
    EXPECT_EQ(light->light.lightColor.value, Color(0.1f, 0.2f, 0.3f, 0.25f));
    EXPECT_EQ(lightChanges.count, 1);
    AnimationLayer<Color> tint(AnimationLayerKind::Tint);
    AddLayerKey(tint, 0.0f, Color(1, 0, 0, 1));
    tint.Apply(0.0f, light);
    // On a light the tint is written whole, alpha included, so the 0.25 from the alpha layer
    // becomes 1 again. On a mesh that component would go to the opacity.
    EXPECT_EQ(light->light.lightColor.value, Color(1, 0, 0, 1));

    Tovra::Scene::RigidMesh mesh;
    Tovra::Resource::PropertyMaterial* material = mesh.GetMaterialProperty();
    const Color diffuse = material->diffuseColor.value;
    // The same layer object serves a target of another type; on the mesh its value lands in the
    // opacity and the diffuse colour stays untouched.
    alpha.Apply(0.0f, &mesh);
    EXPECT_FLOAT_EQ(material->opacity.value, 0.25f);
    EXPECT_EQ(material->diffuseColor.value, diffuse);
    const Vector2 scale = material->uvScale.value;
    AnimationLayer<Vector2> offset(AnimationLayerKind::UVOffset);
    AddLayerKey(offset, 0.0f, Vector2(0.5f, 0.75f));
    ChangeCounter offsetChanges(material->uvOffset);
    offset.Apply(0.0f, &mesh);
    EXPECT_EQ(material->uvOffset.value, Vector2(0.5f, 0.75f));
    EXPECT_EQ(material->uvScale.value, scale);
    EXPECT_EQ(offsetChanges.count, 1);
    // A transform group is no target of these kinds.
    offset.Apply(0.0f, s.group);
    // Nothing is asserted after these two calls; they only have to return.
    alpha.Apply(0.0f, s.group);
}

TEST(AnimationLayerTest, TextureOnACameraAssignsOnlyNewPathsInsideTheProject) {
    LayerScene s;
    Tovra::Scene::Camera* camera = s.scene.AddCamera(s.object);
    Tovra::Component::TypePath& background = camera->property.backgroundTextureFile;
    ChangeCounter changes(background);
    AnimationLayer<Path> layer(AnimationLayerKind::Texture);
    CurveKey<Path> key;
    key.value.SetText("$project/Assets/sky.png");
    layer.curve.keys.Add(key);
    layer.Apply(0.0f, camera);
    EXPECT_STREQ(background.value.ToAliasText().GetText(), "$project/Assets/sky.png");
    EXPECT_EQ(changes.count, 1);
    layer.Apply(0.5f, camera);
    EXPECT_EQ(changes.count, 1) << "the same path is not assigned again";

    // A key leading out of the registered folders is kept but never assigned.
    const char* outside[] = {"$project/../../../../../../etc/passwd", "/etc/passwd"};
    // The first path climbs out of the project folder through its parent steps, the second is
    // absolute and has no alias. Each gets a fresh layer, so its key is the one that Apply picks.
    for (const char* text : outside) {
        AnimationLayer<Path> hostile(AnimationLayerKind::Texture);
        CurveKey<Path> bad;
        bad.value.SetText(text);
        hostile.curve.keys.Add(bad);
        hostile.Apply(0.0f, camera);
        EXPECT_STREQ(background.value.ToAliasText().GetText(), "$project/Assets/sky.png") << text;
        EXPECT_EQ(changes.count, 1) << text;
        // The refusal happens in Apply. The key stays in the curve, so an edit or a save would
        // still find it.
        EXPECT_EQ(hostile.curve.GetKeyCount(), 1);
    }
}

TEST(AnimationLayerTest, KeyEditingOperations) {
    AnimationLayer<Vector3> layer(AnimationLayerKind::Position);
    layer.curve.keys.Add(Vector3Key(0.0f, Vector3(1, 0, 0)));
    layer.UpdateLength();
    EXPECT_EQ(layer.length, 0.0f) << "the only key at 0";
    // A last key before time 0 gives length 0, not -2, so the length does not go negative.
    layer.curve.keys[0].time = -2.0f;
    layer.UpdateLength();
    EXPECT_EQ(layer.length, 0.0f);
    layer.curve.keys[0].time = 0.0f;
    layer.curve.keys.Add(Vector3Key(1.0f, Vector3(2, 0, 0)));
    layer.curve.keys.Add(Vector3Key(2.5f, Vector3(3, 0, 0)));
    layer.UpdateLength();
    EXPECT_EQ(layer.length, 2.5f);
    // An index out of range is clamped to the nearest key: 7 gives the last key's time 2.5, and -1
    // the first key's time 0.
    EXPECT_EQ(layer.GetKeyTime(7), 2.5f);
    EXPECT_EQ(layer.GetKeyTime(-1), 0.0f);
    EXPECT_EQ(layer.GetKeyTime(1), 1.0f);

    layer.ResetTangents(1);
    EXPECT_EQ(layer.curve.keys[1].inTangent, Vector3());
    EXPECT_EQ(layer.curve.keys[1].outTangent, Vector3());
    EXPECT_EQ(layer.curve.keys[2].outTangent, Vector3(2, 2, 2));
    // There is no key 9. The call must leave the curve alone, and the three keys are still counted
    // below.
    layer.ResetTangents(9);

    // Out of range removes nothing and answers the count.
    for (int index : {-1, 3, 100})
        EXPECT_EQ(layer.RemoveKey(index), 3) << index;
    EXPECT_EQ(layer.RemoveKey(1), 2);
    // With the middle key gone, the key at 2.5 moves down from index 2 to index 1.
    EXPECT_EQ(layer.curve.keys[1].time, 2.5f);

    AnimationLayer<Quaternion> rotation(AnimationLayerKind::Rotation);
    AddLayerKey(rotation, 1.0f, Quaternion(0, 1, 0, 0));
    // Resetting the tangents of a rotation key must leave its value and time as they were.
    rotation.ResetTangents(0);
    EXPECT_EQ(rotation.curve.keys[0].value, Quaternion(0, 1, 0, 0));
    EXPECT_EQ(rotation.curve.keys[0].time, 1.0f);

    layer.SetInterpolation(2);
    EXPECT_EQ(layer.GetInterpolation(), 2);
    // The remaining keys lie at 0 and 2.5, so a key at 0.5 goes between them and the call answers
    // its index, 1.
    EXPECT_EQ(layer.InsertKeyAtTime(0.5f), 1);
}

TEST(AnimationLayerTest, RecordOfAnotherValueTypeIsRefused) {
    // A Vector3 layer handed a Rotation (Quaternion) record.
    FbxTest::Record record;
    // The last integer is the key count: 1 here, followed by the five floats of one key, and 0 in
    // the scale record below, which has no floats after it.
    record.I32(1).I32(AnimationLayerKind::Rotation).I32(1).I32(0).I32(1).F32s({0, 0, 0, 0, 1});
    AnimationLayer<Vector3> layer(AnimationLayerKind::Position);
    EXPECT_FALSE(FbxTest::Load(layer, record.data));
    // A refused record leaves the layer as it was, with its own kind and no keys.
    EXPECT_EQ(layer.kind, AnimationLayerKind::Position);
    EXPECT_EQ(layer.curve.GetKeyCount(), 0);
    // The same record read into a Quaternion layer.
    AnimationLayer<Quaternion> rotation(AnimationLayerKind::Rotation);
    EXPECT_TRUE(FbxTest::Load(rotation, record.data));
    EXPECT_EQ(rotation.curve.GetKeyCount(), 1);
    // A kind of the same value type is taken.
    FbxTest::Record scale;
    // Position and Scale both use Vector3, so the load succeeds and the kind from the record
    // replaces the one given to the constructor.
    scale.I32(1).I32(AnimationLayerKind::Scale).I32(1).I32(0).I32(0);
    EXPECT_TRUE(FbxTest::Load(layer, scale.data));
    EXPECT_EQ(layer.kind, AnimationLayerKind::Scale);
    // Applying a layer whose kind belongs to another type does nothing.
    LayerScene s;
    // The constructor takes the mismatched pair of type and kind; it is Apply that ignores it, so
    // neither the rotation nor the position receives the 9s.
    AnimationLayer<Vector3> wrong(AnimationLayerKind::Rotation);
    AddLayerKey(wrong, 0.0f, Vector3(9, 9, 9));
    wrong.Apply(0.0f, s.group);
    EXPECT_EQ(s.group->transform.rotation.value, Quaternion());
    EXPECT_EQ(s.group->transform.position.value, Vector3());
}

}  // namespace animation_layer_test
