// Keyframe curves: evaluation at and between keys, the editing operations and the split.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Object/Animation/Base/AniCurveKeys.h"

namespace curve_keys_test {

using Tovra::Animation::AniCurveKeys;
using Tovra::Animation::CurveInterpolation;
using Tovra::Animation::CurveKey;
using Tovra::FileIO::Path;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;

// Tangents default to zero, which suits the linear and step rows, where they play no part.
CurveKey<float> FloatKey(float time, float value, float in = 0.0f, float out = 0.0f) {
    CurveKey<float> key;
    key.time = time;
    key.value = value;
    key.inTangent = in;
    key.outTangent = out;
    return key;
}

// Keys go in through Add in the order given, bypassing InsertKey and its refusals. Callers
// therefore list them by rising time, and can place a key at a negative time.
AniCurveKeys<float> FloatCurve(std::vector<CurveKey<float>> keys, int32_t mode = CurveInterpolation::Linear) {
    AniCurveKeys<float> curve;
    curve.interpolation = mode;
    for (const CurveKey<float>& key : keys)
        curve.keys.Add(key);
    return curve;
}

CurveKey<Path> PathKey(float time, const char* text) {
    CurveKey<Path> key;
    key.time = time;
    key.value.SetText(text);
    return key;
}

TEST(AniCurveKeysTest, EvaluationTable) {
    const struct {
        const char* what;
        std::vector<CurveKey<float>> keys;
        int32_t mode;
        float time;
        float value;
        // The index of the key that starts the segment holding the time. Before the first key it
        // is 0; past the end it is the last key.
        int index;
    } cases[] = {
        {"one key, before it", {FloatKey(2, 7)}, CurveInterpolation::Linear, 0.0f, 7.0f, 0},
        {"one key, at it", {FloatKey(2, 7)}, CurveInterpolation::Linear, 2.0f, 7.0f, 0},
        {"one key, after it", {FloatKey(2, 7)}, CurveInterpolation::Linear, 5.0f, 7.0f, 0},
        {"step just before the second",
         {FloatKey(0, 1), FloatKey(1, 2)},
         CurveInterpolation::Step,
         0.999f,
         1,
         0},
        {"step at the first", {FloatKey(0, 1), FloatKey(1, 2)}, CurveInterpolation::Step, 0.0f, 1, 0},
        {"step exactly at the second",
         {FloatKey(0, 1), FloatKey(1, 2)},
         CurveInterpolation::Step,
         1.0f,
         2,
         0},
        {"a key's time starts its segment",
         {FloatKey(0, 0), FloatKey(1, 10), FloatKey(2, 30)},
         CurveInterpolation::Linear,
         1.0f,
         10.0f,
         1},
        {"linear in between",
         {FloatKey(0, 0), FloatKey(1, 10), FloatKey(2, 30)},
         CurveInterpolation::Linear,
         1.5f,
         20.0f,
         1},
        {"after the last key", {FloatKey(0, 0), FloatKey(1, 10)}, CurveInterpolation::Linear, 3.0f, 10.0f, 1},
        {"two keys at one time give the first",
         {FloatKey(1, 4), FloatKey(1, 9)},
         CurveInterpolation::Linear,
         1.0f,
         4.0f,
         0},
        {"the second of two equal times starts the segment",
         {FloatKey(0, 0), FloatKey(1, 5), FloatKey(1, 6), FloatKey(2, 8)},
         CurveInterpolation::Linear,
         1.0f,
         6.0f,
         2},
        {"a first key at -1 is interpolated from",
         {FloatKey(-1, 0), FloatKey(1, 10)},
         CurveInterpolation::Linear,
         0.0f,
         5.0f,
         0},
        {"an unknown mode leaves the output", {FloatKey(0, 0), FloatKey(1, 10)}, 7, 0.5f, -3.0f, 0},
    };
    // The outputs start at values no successful row would compute, so an unwritten one shows up.
    // In the unknown-mode row the call still returns true and reports segment 0, but the value
    // stays at -3. For the linear rows the value follows from the fraction: 1.5 is halfway from 10
    // to 30, giving 20, and 0 is halfway between the keys at -1 and 1, giving 5.
    for (const auto& c : cases) {
        const AniCurveKeys<float> curve = FloatCurve(c.keys, c.mode);
        float out = -3.0f;
        int index = -5;
        EXPECT_TRUE(curve.Evaluate(c.time, out, &index)) << c.what;
        EXPECT_FLOAT_EQ(out, c.value) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
    // An empty curve answers false and touches neither output.
    AniCurveKeys<float> empty;
    float out = -3.0f;
    int index = -5;
    EXPECT_FALSE(empty.Evaluate(1.0f, out, &index));
    EXPECT_EQ(out, -3.0f);
    EXPECT_EQ(index, -5);
}

TEST(AniCurveKeysTest, BezierWithZeroTangentsIsTheSmoothStep) {
    // Zero tangents put the inner control points on the ends, 0 and 1. The Bezier sum then reduces
    // to 3u²(1 - u) + u³ = u²(3 - 2u).
    const AniCurveKeys<float> curve =
        FloatCurve({FloatKey(0, 0), FloatKey(1, 1)}, CurveInterpolation::Bezier);
    for (float u : {0.1f, 0.25f, 0.5f, 0.8f}) {
        float out = 0.0f;
        curve.Evaluate(u, out);
        EXPECT_NEAR(out, u * u * (3.0f - 2.0f * u), 1e-6f) << u;
    }
    float quarter = 0.0f;
    curve.Evaluate(0.25f, quarter);
    // The curve gives 0.0625 * 2.5 = 0.15625 here, where a straight line would give 0.25.
    EXPECT_LT(quarter, 0.2f) << "not a straight line";
}

TEST(AniCurveKeysTest, QuaternionBezierEqualsLinear) {
    AniCurveKeys<Quaternion> curve;
    CurveKey<Quaternion> a, b;
    a.time = 0.0f;
    b.time = 2.0f;
    b.value.FromAxisAngle(Vector3(0, 1, 0), 1.5f);
    curve.keys.Add(a);
    curve.keys.Add(b);
    // One curve is evaluated in both modes by switching the field between calls, so the keys are
    // certain to be identical. For rotations the Bezier mode is expected to give the linear blend.
    for (float t : {0.3f, 1.0f, 1.7f}) {
        Quaternion linear, bezier;
        curve.interpolation = CurveInterpolation::Linear;
        curve.Evaluate(t, linear);
        curve.interpolation = CurveInterpolation::Bezier;
        curve.Evaluate(t, bezier);
        EXPECT_NEAR(bezier.x, linear.x, 1e-5f);
        EXPECT_NEAR(bezier.y, linear.y, 1e-5f);
        EXPECT_NEAR(bezier.z, linear.z, 1e-5f);
        EXPECT_NEAR(bezier.w, linear.w, 1e-5f);
        // Guards against a hollow pass: two results that both stayed at the start would agree as
        // well.
        EXPECT_GT(std::fabs(linear.y), 0.05f) << "the rotation moved";
    }
}

TEST(AniCurveKeysTest, FirstKeyAtMinusOneIsPassedOverByTheEditorSearch) {
    AniCurveKeys<float> curve = FloatCurve({FloatKey(-1, 0), FloatKey(1, 10), FloatKey(3, 30)});
    // This search differs from Evaluate, which does interpolate from a first key at -1. Here a
    // time between -1 and the second key yields the last index, 2, and a negative time yields -1.
    // Code must not treat the two indices as interchangeable.
    EXPECT_EQ(curve.FindSegment(0.5f), 2) << "before the second key: the last index";
    EXPECT_EQ(curve.FindSegment(1.0f), 1);
    EXPECT_EQ(curve.FindSegment(2.0f), 1);
    EXPECT_EQ(curve.FindSegment(-0.5f), -1);
    // The new key lands between -1 and 1, so the list remains sorted even though the search passes
    // over the first key.
    EXPECT_EQ(curve.InsertKey(FloatKey(0.5f, 5)), 1) << "the -1 key stays first";
    EXPECT_EQ(curve.keys[0].time, -1.0f);
    EXPECT_EQ(curve.InsertKey(FloatKey(-1, 5)), -1);
    // Three keys plus the one accepted insertion: the refused key at -1 added nothing.
    EXPECT_EQ(curve.GetKeyCount(), 4);
}

TEST(AniCurveKeysTest, EditingTable) {
    // InsertKey at a time already present: after it.
    {
        AniCurveKeys<float> curve = FloatCurve({FloatKey(0, 0), FloatKey(1, 10), FloatKey(2, 20)});
        // The existing key at time 1 keeps index 1 and its value 10; the newcomer follows at 2.
        EXPECT_EQ(curve.InsertKey(FloatKey(1, 99)), 2);
        EXPECT_EQ(curve.keys[1].value, 10.0f);
        EXPECT_EQ(curve.keys[2].value, 99.0f);
        // Four keys are present by now, so a time past the end is appended at index 4. A negative
        // time is refused with -1 on the next line.
        EXPECT_EQ(curve.InsertKey(FloatKey(5, 1)), 4);
        EXPECT_EQ(curve.InsertKey(FloatKey(-0.5f, 1)), -1);
    }
    // InsertKeyAtTime outside the key range makes a neutral key, not a copy of the nearest.
    for (float time : {0.5f, 3.0f, 4.0f}) {
        // The times cover before the first key, exactly on the last and after it. The last key's
        // own time counts as outside: inserting at 3 gives value 0, not a copy of 9. The existing
        // tangents are 1, so a copied tangent would be noticed too.
        AniCurveKeys<float> curve = FloatCurve({FloatKey(1, 7, 1, 1), FloatKey(3, 9, 1, 1)});
        const int index = curve.InsertKeyAtTime(time);
        // Stops the test on a refusal, since the index is used to reach into the keys right below.
        ASSERT_GE(index, 0) << time;
        EXPECT_EQ(curve.keys[index].time, time);
        EXPECT_EQ(curve.keys[index].value, 0.0f) << time;
        EXPECT_EQ(curve.keys[index].inTangent, 0.0f) << time;
    }
    {
        AniCurveKeys<Quaternion> curve;
        CurveKey<Quaternion> key;
        key.time = 1.0f;
        key.value = Quaternion(0, 1, 0, 0);
        curve.keys.Add(key);
        const int index = curve.InsertKeyAtTime(2.0f);
        // The neutral rotation is the identity with w = 1. Four zeros would not be a rotation at
        // all.
        EXPECT_EQ(curve.keys[index].value, Quaternion(0, 0, 0, 1));
    }
    {
        AniCurveKeys<Path> curve;
        curve.keys.Add(PathKey(1, "$project/a.png"));
        const int index = curve.InsertKeyAtTime(0.5f);
        EXPECT_TRUE(curve.keys[index].value.IsEmpty());
    }
    // At an existing key's time under Bezier: a copy after it, tangents untouched.
    {
        AniCurveKeys<float> curve = FloatCurve(
            {FloatKey(0, 0, 0, 2), FloatKey(1, 10, 3, 4), FloatKey(2, 5, 1, 1)}, CurveInterpolation::Bezier);
        EXPECT_EQ(curve.InsertKeyAtTime(1.0f), 2);
        ASSERT_EQ(curve.GetKeyCount(), 4);
        // Whole keys are compared, so time, value and both tangents must match.
        EXPECT_EQ(curve.keys[2], curve.keys[1]);
        // The neighbours keep their tangents because no segment is divided: the time falls on a
        // key. A split between keys would shorten them.
        EXPECT_EQ(curve.keys[0].outTangent, 2.0f);
        EXPECT_EQ(curve.keys[3].inTangent, 1.0f);
    }
    // Linear: the blended key lies on the curve.
    {
        AniCurveKeys<float> curve = FloatCurve({FloatKey(0, 0), FloatKey(2, 10)});
        const int index = curve.InsertKeyAtTime(0.5f);
        EXPECT_EQ(index, 1);
        // Time 0.5 is a quarter of the way from 0 to 2, so the value is a quarter of 10.
        EXPECT_FLOAT_EQ(curve.keys[1].value, 2.5f);
    }
}

TEST(AniCurveKeysTest, SplitOfAStraightSegmentKeepsItsShape) {
    AniCurveKeys<Vector3> curve;
    curve.interpolation = CurveInterpolation::Bezier;
    CurveKey<Vector3> a, b;
    a.time = 0.0f;
    b.time = 1.0f;
    b.value = Vector3(3, 0, 0);
    // Tangents are offsets from the key to its control point, added on the way out and subtracted
    // on the way in. With ends at 0 and 3 the control points fall at 1 and 2, evenly spaced, so
    // the value moves at a steady rate.
    a.outTangent = Vector3(1, 0, 0);  // one third of the chord
    b.inTangent = Vector3(1, 0, 0);
    curve.keys.Add(a);
    curve.keys.Add(b);
    Vector3 before;
    // Sampled before the insertion, which alters the tangents of the existing keys and so could
    // not be undone for a later comparison.
    curve.Evaluate(0.3f, before);
    const int index = curve.InsertKeyAtTime(0.5f);
    ASSERT_EQ(index, 1);
    const CurveKey<Vector3>& mid = curve.keys[1];
    EXPECT_FLOAT_EQ(mid.time, 0.5f);
    // Halving the control points 0, 1, 2, 3 repeatedly gives the midpoint 1.5. Each half has a
    // chord of 1.5, and a third of that is the 0.5 expected for the tangents below.
    EXPECT_FLOAT_EQ(mid.value.x, 1.5f);
    EXPECT_FLOAT_EQ(mid.inTangent.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.outTangent.x, 0.5f);
    // The old keys' tangents facing the new key must shrink from 1 to 0.5 as well. Left at full
    // length, they would bend the timing of both halves.
    EXPECT_FLOAT_EQ(curve.keys[0].outTangent.x, 0.5f);
    EXPECT_FLOAT_EQ(curve.keys[2].inTangent.x, 0.5f);
    Vector3 after;
    // Time 0.3 now falls 0.6 of the way into the first half, 0 to 1.5, which is 0.9 as before.
    curve.Evaluate(0.3f, after);
    EXPECT_NEAR(after.x, before.x, 1e-5f) << "the split leaves the curve where it was";
}

TEST(AniCurveKeysTest, PathBlendAtTheMiddleDependsOnTheMode) {
    const struct {
        int32_t mode;
        const char* expected;
    } cases[] = {{CurveInterpolation::Linear, "b.png"},
                 {CurveInterpolation::Step, "b.png"},
                 {CurveInterpolation::Bezier, "a.png"}};
    for (const auto& c : cases) {
        AniCurveKeys<Path> curve;
        curve.interpolation = c.mode;
        curve.keys.Add(PathKey(0, "$project/a.png"));
        curve.keys.Add(PathKey(2, "$project/b.png"));
        // Paths cannot be averaged, so the new key takes one of the two whole. Exactly halfway,
        // Linear and Step take the later path while Bezier keeps the earlier one.
        const int index = curve.InsertKeyAtTime(1.0f);
        ASSERT_EQ(index, 1);
        EXPECT_STREQ(curve.keys[1].value.GetRelative().GetText(), c.expected) << c.mode;
        EXPECT_FLOAT_EQ(curve.keys[1].time, 1.0f);
    }
}

TEST(AniCurveKeysTest, BezierLengthOfAStraightSegment) {
    // With zero tangents the control points sit on the ends, so the curve runs along its chord and
    // the length is 1.
    const float straight = AniCurveKeys<Vector3>::BezierLength(Vector3(0, 0, 0), Vector3(0, 0, 0),
                                                               Vector3(1, 0, 0), Vector3(), 1.0f);
    EXPECT_NEAR(straight, 1.0f, 1e-4f);
    // A bent segment is longer than its chord and never longer than its control polygon.
    const Vector3 p0(0, 0, 0), t0(0, 2, 0), p3(1, 0, 0), t1(0, -2, 0);
    // The last argument scales the tangents: 2 * 0.5 = 1 puts the control points at (0, 1) and (1,
    // 1). The incoming tangent is subtracted, which is why its -2 also leads upward.
    const float bent = AniCurveKeys<Vector3>::BezierLength(p0, t0, p3, t1, 0.5f);
    const float polygon = 1.0f + 1.0f + 1.0f;  // (0,0)->(0,1)->(1,1)->(1,0)
    EXPECT_GT(bent, 1.0f);
    EXPECT_LE(bent, polygon);
}

TEST(AniCurveKeysTest, NearestKeyAndKeyIndex) {
    AniCurveKeys<Vector3> curve;
    for (float t : {0.0f, 1.0f, 2.0f}) {
        CurveKey<Vector3> key;
        key.time = t;
        key.value = Vector3(t, 0, 0);
        curve.keys.Add(key);
    }
    // 0.4 is closer to 0 than to 1; at 0.5 the two are level and the later key wins.
    EXPECT_EQ(curve.FindNearestKey(0.4f), 0);
    EXPECT_EQ(curve.FindNearestKey(0.5f), 1) << "the later of two equally near";
    EXPECT_EQ(curve.FindNearestKey(9.0f), 2);
    // A negative time finds no key, even though the key at 0 would be the nearest.
    EXPECT_EQ(curve.FindNearestKey(-1.0f), -1);
    // A copy, so changing it leaves the curve alone. The lookup compares the whole key: altering a
    // single tangent component is enough to lose the match, though time and value still agree.
    CurveKey<Vector3> probe = curve.keys[1];
    EXPECT_EQ(curve.IndexOfKey(probe), 1);
    probe.outTangent.y = 1.0f;
    EXPECT_EQ(curve.IndexOfKey(probe), -1);
}

}  // namespace curve_keys_test
