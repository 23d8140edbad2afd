/*
 * Checks keyed curves, the layers and stacks that hold them, and whole animations, both in
 * evaluation and in their saved form. The helpers build from the inside out: AddKey fills a curve,
 * Stack wraps a curve in a layer and a stack, and ByName gathers stacks into an animation.
 * Translation x mostly equals time, so an expected value can be read straight from the time asked
 * for. The record tests either write old layouts by hand or save a built animation, change one
 * version number and load the result. Loads that must fail are also checked for what they leave
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/RecordBytes.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"

using namespace Tovra;
using namespace FbxTest;
using Fbx::AnimationLayer;
using Fbx::CurveKeys;
using Fbx::FbxAnimation;
using Fbx::NodeAnimationStack;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

// Appends at the end without sorting, so callers pass keys in ascending time. Only time and value
// are assigned; whatever else a key holds keeps the state its construction gave it.
template <class T>
void AddKey(CurveKeys<T>& curve, float time, const T& value) {
    Fbx::CurveKey<T> key;
    key.time = time;
    key.value = value;
    curve.keys.Add(key);
}

// Each pair is a time and an x value. y is set to twice x, but XAt returns x alone, so the tests
// using both compare x.
CurveKeys<Vector3> Curve(std::initializer_list<std::pair<float, float>> keys) {
    CurveKeys<Vector3> curve;
    for (const auto& k : keys)
        AddKey(curve, k.first, Vector3(k.second, 2 * k.second, 0));
    return curve;
}

// The -99 start value makes a failed evaluation visible twice: EXPECT_TRUE records it without
// stopping, and the returned -99 then misses the expected x as well.
float XAt(const CurveKeys<Vector3>& curve, float time) {
    Vector3 out(-99, -99, -99);
    EXPECT_TRUE(curve.Evaluate(time, out));
    return out.x;
}

// A stack of one layer whose translation x runs from 0 at time 0 to lastTime at lastTime.
NodeAnimationStack* Stack(const char* name, float lastTime) {
    // The caller receives a raw pointer and must either put it in a unique_ptr or hand it to
    // ByName.
    NodeAnimationStack* stack = new NodeAnimationStack();
    stack->name.AssignText(name);
    AnimationLayer* layer = new AnimationLayer();
    layer->translation.reset(new CurveKeys<Vector3>());
    AddKey(*layer->translation, 0.0f, Vector3());
    AddKey(*layer->translation, lastTime, Vector3(lastTime, 0, 0));
    // The length is written by hand to match the last key, because adding keys straight to the
    // curve does not go through the layer.
    layer->length = lastTime;
    stack->layers.Add(layer);
    return stack;
}

// Fills stacksByName alone and leaves stacksById as constructed. The stacks are added in the order
// given, so tests can reach them by index as well as by name.
FbxAnimation* ByName(std::initializer_list<NodeAnimationStack*> stacks) {
    FbxAnimation* animation = new FbxAnimation();
    animation->stacksByName.reset(new Fbx::NodeAnimationStackArray());
    for (NodeAnimationStack* stack : stacks)
        animation->stacksByName->stacks.Add(stack);
    return animation;
}

}  // namespace

TEST(FbxAnimationTest, KeySearchAndLinearBlend) {
    // With a single key there is no span to blend over, so times before, at and after it all give
    // its value.
    const CurveKeys<Vector3> one = Curve({{3.0f, 5.0f}});
    for (float t : {-10.0f, 0.0f, 3.0f, 100.0f})
        EXPECT_EQ(5.0f, XAt(one, t)) << t;

    // Times outside the keys hold the nearest end value rather than extrapolating: -1 gives 0 and
    // 11 gives 10.
    const CurveKeys<Vector3> two = Curve({{0.0f, 0.0f}, {10.0f, 10.0f}});
    const struct {
        float time, x;
    } cases[] = {{2.5f, 2.5f}, {-1.0f, 0.0f}, {11.0f, 10.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.x, XAt(two, c.time)) << c.time;

    // Uneven spacing shows that the blend uses the span around the time. Time 3 is halfway from 20
    // to 40 and gives 30, time 6 is halfway from 40 down to 0 and gives 20, and time 8.5 is
    // halfway from 0 to 90 and gives 45.
    const CurveKeys<Vector3> many = Curve({{0, 0}, {1, 10}, {2, 20}, {4, 40}, {8, 0}, {9, 90}});
    EXPECT_FLOAT_EQ(30.0f, XAt(many, 3.0f));
    EXPECT_FLOAT_EQ(20.0f, XAt(many, 6.0f));
    EXPECT_FLOAT_EQ(45.0f, XAt(many, 8.5f));

    EXPECT_EQ(7.0f, XAt(Curve({{0, 0}, {5, 7}, {5, 9}}), 5.0f)) << "equal times give the lower key";
    // Here the whole curve is one span of zero length. Dividing by that span would give no usable
    // blend factor, so the first key's value is expected.
    EXPECT_EQ(7.0f, XAt(Curve({{5, 7}, {5, 9}}), 5.0f));

    // An empty curve reports false and must not write its output, which lets a caller preset a
    // default and ignore the result.
    Vector3 untouched(1, 1, 1);
    EXPECT_FALSE(CurveKeys<Vector3>().Evaluate(1.0f, untouched));
    EXPECT_EQ(Vector3(1, 1, 1), untouched);
}

TEST(FbxAnimationTest, NodeRotationIsSphericalAndTheVirtualEvaluationLinear) {
    const float s = static_cast<float>(std::sqrt(0.5));
    CurveKeys<Quaternion> curve;
    AddKey(curve, 0.0f, Quaternion(0, 0, 0, 1));
    // With z and w both at the square root of one half, this is a quarter turn about z, starting
    // from the identity at time 0.
    AddKey(curve, 1.0f, Quaternion(0, 0, s, s));

    Quaternion spherical;
    ASSERT_TRUE(curve.Evaluate(0.5f, spherical));
    // Halfway along a quarter turn is 45 degrees, and a quaternion stores the sine and cosine of
    // half the angle, hence pi/8: z is about 0.3827 and w about 0.9239.
    const float half = static_cast<float>(std::sin(M_PI / 8)), whole = static_cast<float>(std::cos(M_PI / 8));
    EXPECT_NEAR(half, spherical.z, 1e-5);
    EXPECT_NEAR(whole, spherical.w, 1e-5);

    Quaternion linear;
    const CurveKeys<Quaternion>& slot = curve;
    ASSERT_TRUE(slot.EvaluateLinear(0.5f, linear));
    // The linear path averages the components: z is about 0.3536 and w about 0.8536. The squared
    // length is then about 0.854 instead of 1, so a caller needing a unit rotation has to
    // normalise it.
    EXPECT_FLOAT_EQ(s / 2, linear.z);
    EXPECT_FLOAT_EQ((1 + s) / 2, linear.w);
    EXPECT_LT(linear.z * linear.z + linear.w * linear.w, 0.99f) << "not normalised";
}

TEST(FbxAnimationTest, StackEvaluatesItsFirstLayerAtTheClipOffset) {
    std::unique_ptr<NodeAnimationStack> stack(Stack("n", 10.0f));
    AnimationLayer& layer = *stack->layers[0];
    // With the flag set, clipBegin is added to the requested time: 1 + 2 = 3, and x equals time on
    // this curve. With the flag cleared the same clipBegin is ignored and x is 1.
    layer.clipFlag = 1;
    layer.clipBegin = 2.0f;
    Vector3 at;
    ASSERT_TRUE(stack->EvaluateTranslation(1.0f, at));
    EXPECT_FLOAT_EQ(3.0f, at.x);
    layer.clipFlag = 0;
    ASSERT_TRUE(stack->EvaluateTranslation(1.0f, at));
    EXPECT_FLOAT_EQ(1.0f, at.x);

    // The odd starting value shows that a missing curve leaves the output as it was.
    Quaternion rotation(1, 2, 3, 4);
    EXPECT_FALSE(stack->EvaluateRotation(1.0f, rotation)) << "no rotation curve";
    EXPECT_EQ(Quaternion(1, 2, 3, 4), rotation);
    layer.scaling.reset(new CurveKeys<Vector3>());
    Vector3 scale(5, 5, 5);
    EXPECT_FALSE(stack->EvaluateScale(0.0f, scale)) << "a curve without keys";

    NodeAnimationStack empty;
    EXPECT_FALSE(empty.EvaluateTranslation(0.0f, at));
    // The list now has a count of one but a null first entry, so checking the count alone is not
    // enough before using the first layer.
    empty.layers.Add(nullptr);
    EXPECT_FALSE(empty.EvaluateTranslation(0.0f, at)) << "an empty first slot";
}

TEST(FbxAnimationTest, CurveOfVersionZeroStillCarriesItsKeys) {
    Fbx::CurveKey<Vector3> key;
    key.time = 1.5f;
    key.value = Vector3(1, 2, 3);
    Record r;
    // The layout is the curve version, the list's u16, the key count and then the key as raw
    // memory. Keys are thus stored exactly as CurveKey lies in memory, and changing its fields or
    // padding changes the file format.
    r.I32(0).U16(1).I32(1).Raw(&key, sizeof key);
    CurveKeys<Vector3> curve;
    ASSERT_TRUE(Load(curve, r.data));
    ASSERT_EQ(1, curve.keys.GetCount());
    EXPECT_EQ(1.5f, curve.keys[0].time);
    // The test does not assign this field, yet 2 is expected after the load.
    EXPECT_EQ(2, curve.keys[0].stored);
}

TEST(FbxAnimationTest, OlderFilesSetStackKeysAndClipValues) {
    std::unique_ptr<NodeAnimationStack> stack(Stack("unused", 4.0f));
    // Saving a real layer supplies valid bytes for the nested record, so only the older outer
    // layout has to be written by hand.
    const Bytes layer = Save(*stack->layers[0]);
    Record v1;
    // Version 1, a length of 4 and a list of two stacks. Each stack below carries an integer key
    // where newer ones carry a name, so the load fills stacksById and leaves stacksByName null.
    v1.I32(1).F32(4.0f).U16(1).I32(2);
    v1.I32(1).I32(1).I32(3).U16(1).I32(1).I32(1).Append(layer);  // node 3
    v1.I32(1).I32(1).I32(9).U16(1).I32(0);                       // node 9, no layers
    FbxAnimation old;
    ASSERT_TRUE(Load(old, v1.data));
    EXPECT_EQ(nullptr, old.stacksByName);
    ASSERT_NE(nullptr, old.stacksById);
    ASSERT_NE(nullptr, old.stacksById->Find(3));
    EXPECT_EQ(1, old.stacksById->Find(3)->layers.GetCount());
    EXPECT_NE(nullptr, old.stacksById->Find(9));
    EXPECT_EQ(nullptr, old.stacksById->Find(4));
    // The version 1 record ends after its stacks, so the clip fields must come out as zero.
    EXPECT_EQ(0, old.useClip);
    EXPECT_EQ(0.0f, old.clipBegin);
    EXPECT_EQ(0.0f, old.clipEnd);

    Record v3;
    // Version 3 ends with the use-clip byte and has no begin or end. The record is 4 + 4 + 2 + 4 +
    // 1 = 15 bytes, and the consumed count shows that the reader does not look for more.
    v3.I32(3).F32(4.0f).U16(1).I32(0).U8(1);
    FbxAnimation clipped;
    int64_t consumed = 0;
    ASSERT_TRUE(Load(clipped, v3.data, nullptr, &consumed));
    EXPECT_EQ(static_cast<int64_t>(v3.data.size()), consumed);
    EXPECT_EQ(1, clipped.useClip);
    EXPECT_EQ(0.0f, clipped.clipBegin);
    EXPECT_EQ(0.0f, clipped.clipEnd);
    ASSERT_NE(nullptr, clipped.stacksByName);
}

TEST(FbxAnimationTest, ClipOperationsFollowTheLayers) {
    std::unique_ptr<FbxAnimation> animation(ByName({Stack("a", 8.0f)}));
    animation->SetClipEnd(100.0f);
    EXPECT_EQ(0.0f, animation->clipEnd) << "nothing happens without use-clip";

    animation->useClip = 1;
    animation->SetLayerClipFlags(1);
    // The end is limited to the layer's length, so 100 becomes 8 in both the layer and the
    // animation. Setting the end first matters for the steps below, which expect a length measured
    // from it.
    animation->SetClipEnd(100.0f);
    const AnimationLayer& layer = *animation->stacksByName->stacks[0]->layers[0];
    EXPECT_EQ(8.0f, layer.clipEnd);
    EXPECT_EQ(8.0f, animation->clipEnd);
    EXPECT_EQ(8.0f, animation->length);

    // A begin before the start is raised to 0.
    animation->SetClipBegin(-3.0f);
    EXPECT_EQ(0.0f, layer.clipBegin);
    EXPECT_EQ(0.0f, animation->clipBegin);

    animation->SetClipBegin(3.0f);
    EXPECT_EQ(3.0f, layer.clipBegin);
    EXPECT_EQ(3.0f, animation->clipBegin);
    // The length is the clipped span, 8 - 3 = 5, and no longer the last key's time.
    EXPECT_EQ(5.0f, animation->length);
    EXPECT_EQ(1, layer.clipFlag);
}

TEST(FbxAnimationTest, LengthIsTheLargestFirstLayerSpan) {
    NodeAnimationStack* longer = Stack("b", 7.0f);
    AnimationLayer* second = new AnimationLayer();
    second->translation.reset(new CurveKeys<Vector3>());
    // This key at time 20 lies past both first layers, so it would show up in the result if later
    // layers counted.
    AddKey(*second->translation, 20.0f, Vector3());
    longer->layers.Add(second);
    NodeAnimationStack* empty = new NodeAnimationStack();
    empty->name.AssignText("c");
    std::unique_ptr<FbxAnimation> animation(ByName({Stack("a", 5.0f), longer, empty}));
    animation->UpdateLength();
    EXPECT_EQ(7.0f, animation->length) << "only first layers count; a stack without layers counts nothing";

    FbxAnimation none;
    // A stale length must be reset to 0 when the animation has no stacks at all.
    none.length = 3.0f;
    none.UpdateLength();
    EXPECT_EQ(0.0f, none.length);

    AnimationLayer before;
    before.translation.reset(new CurveKeys<Vector3>());
    // The last key's time is negative, and the length stops at 0 instead of becoming -2.
    AddKey(*before.translation, -2.0f, Vector3());
    before.UpdateLength();
    EXPECT_EQ(0.0f, before.length);
}

TEST(FbxAnimationTest, SavedAnimationReloadsAndFindsStacksByName) {
    std::unique_ptr<FbxAnimation> animation(
        ByName({Stack("Arm", 2.0f), Stack("Hand", 3.0f), Stack("Leg", 4.0f)}));
    animation->useClip = 1;
    animation->clipEnd = 2.5f;
    animation->length = 3.0f;
    const Bytes bytes = Save(*animation);
    // The version comes first with its low byte leading, so the first byte is 4.
    EXPECT_EQ(4, bytes[0]);
    FbxAnimation loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    // Comparing the bytes of a second save also covers fields not checked by name below, such as
    // the length and the keys.
    EXPECT_EQ(bytes, Save(loaded));
    ASSERT_NE(nullptr, loaded.stacksByName);
    for (const char* name : {"Arm", "Hand", "Leg"}) {
        ASSERT_NE(nullptr, loaded.stacksByName->Find(name)) << name;
        EXPECT_STREQ(name, loaded.stacksByName->Find(name)->name.GetText());
    }
    EXPECT_EQ(nullptr, loaded.stacksByName->Find("Foot"));
    EXPECT_EQ(nullptr, loaded.stacksByName->Find(nullptr));
    EXPECT_EQ(1, loaded.useClip);
    EXPECT_EQ(2.5f, loaded.clipEnd);
}

TEST(FbxAnimationTest, NewerInnerRecordFailsTheAnimationAndNamesItsLine) {
    // The two lengths differ so that the records of Hand have bytes of their own, and the version
    // change lands in the second stack.
    std::unique_ptr<FbxAnimation> animation(ByName({Stack("Arm", 2.0f), Stack("Hand", 6.0f)}));
    const NodeAnimationStack& hand = *animation->stacksByName->stacks[1];
    // Each row gives a nested record, its current version and the source position expected in the
    // message. The source names are compared literally, including their mix of slash styles.
    const struct {
        const char* name;
        Bytes record;
        int current;
        const char* source;
        int line;
    } cases[] = {
        {"stack", Save(hand), 2, "Object\\Fbx\\Base\\FbxAnimation", 243},
        {"layer", Save(*hand.layers[0]), 2, "Object\\Fbx\\Base\\FbxAnimation", 96},
        {"curve", Save(*hand.layers[0]->translation), 1, "Object/Fbx/Base/FbxCurveKey", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved anew for each case, because BumpVersion changes the bytes in place.
        Bytes bytes = Save(*animation);
        ASSERT_TRUE(BumpVersion(bytes, c.record, c.current + 1));
        FbxAnimation loaded;
        std::string error;
        EXPECT_FALSE(Load(loaded, bytes, &error));
        EXPECT_EQ(VersionMessage(c.current + 1, c.current, c.source, c.line), error);
        ASSERT_NE(nullptr, loaded.stacksByName);
        // Arm was complete before the failure in Hand, so it stays, while the partly read Hand is
        // not added.
        EXPECT_EQ(1, loaded.stacksByName->stacks.GetCount()) << "the stack read before stays";
    }
    FbxAnimation loaded;
    std::string error;
    // The record is nothing but a version number, so the message must come from the version check
    // and not from running out of data.
    EXPECT_FALSE(Load(loaded, Record().I32(5).data, &error));
    EXPECT_EQ(VersionMessage(5, 4, "Object\\Fbx\\Base\\FbxAnimation", 577), error);
}
