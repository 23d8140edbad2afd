/*
 * Evaluates, edits and stores keyframe curves over six value types. The array is kept in ascending
 * time order by InsertKey, and the binary search in Interpolate and the early exit in
 * FindNearestKey depend on that order. Evaluate settles times outside the keys itself and leaves
 * the rest to Interpolate, which finds the segment and blends by the curve's mode. InsertKeyAtTime
 * goes through FindSegment and KeyAtTime to InsertKey, and on a Bezier curve it may also change
 * the neighbours' tangents. Overloads supply what differs between types: quaternions and paths
 * have no tangents and paths cannot be mixed.
 */
#include "Object/Animation/Base/AniCurveKeys.h"

#include <cfloat>
#include <cmath>

#include "foundation/Archive.h"

namespace Tovra {
namespace Animation {

using FileIO::Archive;
using FileIO::Path;
using Math3D::Color;
using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;

namespace {

constexpr const char* kCurveSource = "Object/Animation/Base/AniCurveKeys";

// Component-wise arithmetic of the values with tangents.
float Add(float a, float b) {
    return a + b;
}
float Sub(float a, float b) {
    return a - b;
}
float Scale(float a, float s) {
    return a * s;
}
Vector2 Add(const Vector2& a, const Vector2& b) {
    return Vector2(a.x + b.x, a.y + b.y);
}
Vector2 Sub(const Vector2& a, const Vector2& b) {
    return Vector2(a.x - b.x, a.y - b.y);
}
Vector2 Scale(const Vector2& a, float s) {
    return Vector2(a.x * s, a.y * s);
}
Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3 Scale(const Vector3& a, float s) {
    return Vector3(a.x * s, a.y * s, a.z * s);
}
Color Add(const Color& a, const Color& b) {
    return Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a);
}
Color Sub(const Color& a, const Color& b) {
    return Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}
Color Scale(const Color& a, float s) {
    return Color(a.r * s, a.g * s, a.b * s, a.a * s);
}

template <class T>
T Lerp(const T& a, const T& b, float u) {
    // Works for types with Add, Sub and Scale above; Quaternion and Path have none and bring their
    // own overloads wherever a blend is needed. The fraction is not clamped.
    return Add(a, Scale(Sub(b, a), u));
}

template <class T>
T Cubic(const T& p0, const T& p1, const T& p2, const T& p3, float u) {
    // The four weights add up to 1. At u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float v = 1.0f - u;
    return Add(Add(Scale(p0, v * v * v), Scale(p1, 3.0f * v * v * u)),
               Add(Scale(p2, 3.0f * v * u * u), Scale(p3, u * u * u)));
}

// Value of a segment at fraction u, per interpolation mode.
template <class T>
void LinearValue(const CurveKey<T>& a, const CurveKey<T>& b, float u, T& out) {
    out = Lerp(a.value, b.value, u);
}
// A plain function wins over the template when both match equally well, which is how quaternions
// and paths get their own behaviour here and in the functions below.
void LinearValue(const CurveKey<Quaternion>& a, const CurveKey<Quaternion>& b, float u, Quaternion& out) {
    Quaternion::Slerp(out, a.value, b.value, u);
}
void LinearValue(const CurveKey<Path>& a, const CurveKey<Path>&, float, Path& out) {
    // A path has no in-between, so the earlier key holds for the whole segment.
    out = a.value;
}

template <class T>
void BezierValue(const CurveKey<T>& a, const CurveKey<T>& b, float u, T& out) {
    // The out tangent is added to its key and the in tangent subtracted from its key, so both
    // point forward along the curve. They are offsets to the control points, not slopes per
    // second. Only the value is curved; time runs evenly with u.
    out = Cubic(a.value, Add(a.value, a.outTangent), Sub(b.value, b.inTangent), b.value, u);
}
void BezierValue(const CurveKey<Quaternion>& a, const CurveKey<Quaternion>& b, float u, Quaternion& out) {
    // Each end key is its own control quaternion.
    Quaternion::Squad(out, a.value, a.value, b.value, b.value, u);
}
void BezierValue(const CurveKey<Path>& a, const CurveKey<Path>&, float, Path& out) {
    out = a.value;
}

// The key that InsertKeyAtTime makes between A and B when it does not split.
template <class T>
CurveKey<T> BlendKey(const CurveKey<T>& a, const CurveKey<T>& b, float time, float u, int32_t) {
    // The tangents are blended along with the value. Linear and Step evaluation do not read them,
    // but they count once the curve is switched to Bezier.
    CurveKey<T> key;
    key.time = time;
    key.value = Lerp(a.value, b.value, u);
    key.inTangent = Lerp(a.inTangent, b.inTangent, u);
    key.outTangent = Lerp(a.outTangent, b.outTangent, u);
    return key;
}
CurveKey<Quaternion> BlendKey(const CurveKey<Quaternion>& a, const CurveKey<Quaternion>& b, float time,
                              float u, int32_t interpolation) {
    CurveKey<Quaternion> key;
    // In Bezier mode the time is rebuilt from u, so it can differ from the requested time by
    // rounding.
    key.time = interpolation == CurveInterpolation::Bezier ? a.time + (b.time - a.time) * u : time;
    // Component-wise and not normalised.
    key.value = Quaternion(a.value.x + (b.value.x - a.value.x) * u, a.value.y + (b.value.y - a.value.y) * u,
                           a.value.z + (b.value.z - a.value.z) * u, a.value.w + (b.value.w - a.value.w) * u);
    return key;
}
CurveKey<Path> BlendKey(const CurveKey<Path>& a, const CurveKey<Path>& b, float time, float u,
                        int32_t interpolation) {
    // The modes differ at the exact middle: at u = 0.5 Bezier still takes the earlier path, the
    // other modes the later one.
    if (interpolation == CurveInterpolation::Bezier) {
        if (u == 0.0f)
            return a;
        CurveKey<Path> key;
        key.time = a.time + (b.time - a.time) * u;
        key.value = u > 0.5f ? b.value : a.value;
        return key;
    }
    CurveKey<Path> key;
    key.time = time;
    key.value = u < 0.5f ? a.value : b.value;
    return key;
}

template <class T>
CurveKey<T> SplitKeys(CurveKey<T>& a, CurveKey<T>& b, float u) {
    // At the very start there is nothing to divide: the result is a copy of a and both neighbours
    // keep their tangents.
    if (u == 0.0f)
        return a;
    // Repeated interpolation of the control points (de Casteljau) cuts the curve in two without
    // changing its shape. Values 0 and 8 with zero tangents at u = 0.5 give q = 0, 4, 8 and r = 2,
    // 6, so the new key has value 4 and both tangents 2.
    const T p0 = a.value;
    const T p1 = Add(a.value, a.outTangent);
    const T p2 = Sub(b.value, b.inTangent);
    const T p3 = b.value;
    const T q0 = Lerp(p0, p1, u);
    const T q1 = Lerp(p1, p2, u);
    const T q2 = Lerp(p2, p3, u);
    const T r0 = Lerp(q0, q1, u);
    const T r1 = Lerp(q1, q2, u);
    CurveKey<T> key;
    key.time = a.time + (b.time - a.time) * u;
    key.value = Lerp(r0, r1, u);
    key.inTangent = Sub(key.value, r0);
    key.outTangent = Sub(r1, key.value);
    // The neighbours' tangents must shrink to their own halves, or the two new segments would no
    // longer trace the old curve. The control points were copied above, so overwriting the keys
    // here does no harm to the result.
    a.outTangent = Sub(q0, p0);
    b.inTangent = Sub(p3, q2);
    return key;
}

// The key InsertKeyAtTime makes inside segment i: members with tangents split a Bezier
// segment, everything else blends.
template <class T>
CurveKey<T> KeyAtTime(AniCurveKeys<T>& curve, int i, float time, float u) {
    // A split writes to both keys in place, while a blend leaves them alone.
    if (curve.interpolation == CurveInterpolation::Bezier)
        return SplitKeys(curve.keys[i], curve.keys[i + 1], u);
    return BlendKey(curve.keys[i], curve.keys[i + 1], time, u, curve.interpolation);
}
CurveKey<Quaternion> KeyAtTime(AniCurveKeys<Quaternion>& curve, int i, float time, float u) {
    return BlendKey(curve.keys[i], curve.keys[i + 1], time, u, curve.interpolation);
}
CurveKey<Path> KeyAtTime(AniCurveKeys<Path>& curve, int i, float time, float u) {
    return BlendKey(curve.keys[i], curve.keys[i + 1], time, u, curve.interpolation);
}

// Key records: the time, then the value's floats (and the tangents' where the type has
// them), moved in one piece per key.
constexpr int FloatsOf(const float*) {
    // The pointer serves only to select the overload by type; it is never followed, so the callers
    // pass null.
    return 1;
}
constexpr int FloatsOf(const Vector2*) {
    return 2;
}
constexpr int FloatsOf(const Vector3*) {
    return 3;
}
constexpr int FloatsOf(const Color*) {
    return 4;
}
constexpr int FloatsOf(const Quaternion*) {
    return 4;
}

// Returns the slot behind what it wrote, so that calls nest and the innermost one is written
// first.
float* Pack(float* f, float v) {
    *f++ = v;
    return f;
}
float* Pack(float* f, const Vector2& v) {
    *f++ = v.x;
    *f++ = v.y;
    return f;
}
float* Pack(float* f, const Vector3& v) {
    *f++ = v.x;
    *f++ = v.y;
    *f++ = v.z;
    return f;
}
float* Pack(float* f, const Color& v) {
    *f++ = v.r;
    *f++ = v.g;
    *f++ = v.b;
    *f++ = v.a;
    return f;
}
float* Pack(float* f, const Quaternion& v) {
    *f++ = v.x;
    *f++ = v.y;
    *f++ = v.z;
    *f++ = v.w;
    return f;
}

const float* Unpack(const float* f, float& v) {
    v = f[0];
    return f + 1;
}
const float* Unpack(const float* f, Vector2& v) {
    v = Vector2(f[0], f[1]);
    return f + 2;
}
const float* Unpack(const float* f, Vector3& v) {
    v = Vector3(f[0], f[1], f[2]);
    return f + 3;
}
const float* Unpack(const float* f, Color& v) {
    v = Color(f[0], f[1], f[2], f[3]);
    return f + 4;
}
const float* Unpack(const float* f, Quaternion& v) {
    v = Quaternion(f[0], f[1], f[2], f[3]);
    return f + 4;
}

template <class T>
void WriteKey(Archive& ar, const CurveKey<T>& key) {
    // One float for the time and three groups for value, in tangent and out tangent: 4 floats for
    // a float key, 7 for Vector2, 10 for Vector3 and 13 for Color.
    constexpr int n = 1 + 3 * FloatsOf(static_cast<const T*>(nullptr));
    float f[n];
    Pack(Pack(Pack(Pack(f, key.time), key.value), key.inTangent), key.outTangent);
    ar.WriteFloats(f, n);
}
void WriteKey(Archive& ar, const CurveKey<Quaternion>& key) {
    float f[5];
    // Five floats in all, as a quaternion key stores no tangents.
    Pack(Pack(f, key.time), key.value);
    ar.WriteFloats(f, 5);
}
void WriteKey(Archive& ar, const CurveKey<Path>& key) {
    ar.WriteFloat(key.time);
    key.value.Save(ar);
}

template <class T>
bool ReadKey(Archive& ar, CurveKey<T>& key) {
    constexpr int n = 1 + 3 * FloatsOf(static_cast<const T*>(nullptr));
    float f[n];
    // The record is read whole before anything is unpacked, so a failed read leaves the key
    // unchanged.
    if (!ar.ReadFloats(f, n))
        return false;
    // The nesting must mirror WriteKey, or stored fields would land in the wrong members.
    Unpack(Unpack(Unpack(Unpack(f, key.time), key.value), key.inTangent), key.outTangent);
    return true;
}
bool ReadKey(Archive& ar, CurveKey<Quaternion>& key) {
    float f[5];
    if (!ar.ReadFloats(f, 5))
        return false;
    Unpack(Unpack(f, key.time), key.value);
    return true;
}
bool ReadKey(Archive& ar, CurveKey<Path>& key) {
    return ar.ReadFloat(key.time) && key.value.Load(ar);
}

// The fewest bytes one stored key takes, so that a count is checked against the file before
// anything is allocated for it.
template <class T>
int64_t MinimumKeyBytes() {
    // Four bytes of time plus three values, matching WriteKey as long as T holds just its floats:
    // a 12-byte Vector3 gives 40 bytes, the 10 floats written.
    return 4 + 3 * static_cast<int64_t>(sizeof(T));
}
template <>
int64_t MinimumKeyBytes<Quaternion>() {
    return 20;
}
template <>
int64_t MinimumKeyBytes<Path>() {
    // time, the no-alias byte and an empty text (length and NUL).
    return 4 + 1 + 5;
}

}  // namespace

template <class T>
AniCurveKeys<T>::~AniCurveKeys() {}

template <class T>
bool AniCurveKeys<T>::Evaluate(float time, T& out, int* index) const {
    const int n = keys.GetCount();
    if (n == 0)
        return false;
    // A single key, or a time before the first, gives the first key's value: curves hold their
    // ends and do not extrapolate.
    if (n == 1 || time < keys[0].time) {
        out = keys[0].value;
        if (index)
            *index = 0;
        return true;
    }
    if (time > keys[n - 1].time) {
        out = keys[n - 1].value;
        if (index)
            *index = n - 1;
        return true;
    }
    // From here there are at least two keys and the time lies between the first and the last, both
    // included, which the search relies on.
    return Interpolate(0, n - 1, time, out, index);
}

template <class T>
bool AniCurveKeys<T>::Interpolate(int lo, int hi, float time, T& out, int* index) const {
    // Keeps keys[lo] at or before the time and closes in until lo and hi are neighbours. For keys
    // at 0, 1, 2, 3 and time 1.5, lo moves to 1, then hi to 2. A key exactly at the time becomes
    // lo, so of several equal ones short of the last key the latest starts the segment.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (keys[mid].time > time)
            hi = mid;
        else
            lo = mid;
    }
    const Key& a = keys[lo];
    const Key& b = keys[hi];
    const float dt = b.time - a.time;
    // Two keys may share a time; the earlier one is taken here, which also avoids dividing by
    // zero.
    if (dt == 0.0f) {
        out = a.value;
    } else {
        const float u = (time - a.time) / dt;
        switch (interpolation) {
            case CurveInterpolation::Linear:
                LinearValue(a, b, u, out);
                break;
            case CurveInterpolation::Step:
                // The search moves lo onto any inner key that matches the time, so equality with b
                // arises at the final key of the range. Without this case its value would not show
                // at its own time.
                if (time == b.time)
                    out = b.value;
                else
                    out = a.value;
                break;
            case CurveInterpolation::Bezier:
                BezierValue(a, b, u, out);
                break;
            default:
                break;
        }
    }
    if (index)
        *index = lo;
    return true;
}

template <class T>
int AniCurveKeys<T>::FindSegment(float time) const {
    const int n = keys.GetCount();
    // Here -1 means a negative time or no keys. A result of n - 1 means that no segment holds the
    // time, be it before the first key, at the last one or after it.
    if (time < 0.0f || n == 0)
        return -1;
    // A first key at exactly -1 is stepped over, as in InsertKey.
    for (int i = keys[0].time == -1.0f ? 1 : 0; i <= n - 2; ++i) {
        if (keys[i].time == time)
            return i;
        if (keys[i].time < time && time < keys[i + 1].time)
            return i;
    }
    return n - 1;
}

template <class T>
int AniCurveKeys<T>::IndexOfKey(const Key& key) const {
    for (int i = 0; i < keys.GetCount(); ++i) {
        if (keys[i] == key)
            return i;
    }
    return -1;
}

template <class T>
int AniCurveKeys<T>::InsertKey(const Key& key) {
    // Negative times are refused, so a key at -1 cannot be added through this method.
    if (key.time < 0.0f)
        return -1;
    const int n = keys.GetCount();
    if (n == 0) {
        keys.InsertAt(0, key);
        return 0;
    }
    // A leading key at -1 keeps index 0 and new keys go behind it.
    int i = keys[0].time == -1.0f ? 1 : 0;
    if (i < n && key.time < keys[i].time) {
        keys.InsertAt(i, key);
        return i;
    }
    for (; i < n; ++i) {
        // A key with an equal time goes behind the first match: inserting time 1 into 0, 1, 2
        // gives index 2. Testing i < n - 1 first keeps keys[i + 1] inside the array.
        if (keys[i].time == key.time ||
            (i < n - 1 && keys[i].time < key.time && key.time < keys[i + 1].time)) {
            keys.InsertAt(i + 1, key);
            return i + 1;
        }
    }
    keys.InsertAt(n, key);
    return n;
}

template <class T>
int AniCurveKeys<T>::InsertKeyAtTime(float time) {
    const int n = keys.GetCount();
    const int i = FindSegment(time);
    // Without a segment around the time there is nothing to blend, so a key with default value and
    // tangents goes in. InsertKey still returns -1 for a negative time.
    if (i < 0 || i >= n - 1)
        return InsertKey(NeutralKey(time));
    const float dt = keys[i + 1].time - keys[i].time;
    // Keys at 2 and 4 with time 3 give u = 0.5. Two keys at the same time give 0 and no division.
    const float u = dt == 0.0f ? 0.0f : (time - keys[i].time) / dt;
    // The new key is returned by value, so the references into the array are finished with before
    // the insertion moves its elements.
    return InsertKey(KeyAtTime(*this, i, time, u));
}

template <class T>
CurveKey<T> AniCurveKeys<T>::BlendKeys(const Key& a, const Key& b, float time, float u) const {
    // Blends even on a Bezier curve, where InsertKeyAtTime would split, and leaves both keys
    // unchanged.
    return BlendKey(a, b, time, u, interpolation);
}

template <class T>
CurveKey<T> AniCurveKeys<T>::NeutralKey(float time) {
    Key key;
    key.time = time;
    return key;
}

template <class T>
bool AniCurveKeys<T>::Save(Archive& ar) const {
    // Load expects this order: version, mode, count, keys.
    ar.WriteInt32(1);
    ar.WriteInt32(interpolation);
    ar.WriteInt32(keys.GetCount());
    for (const Key& key : keys)
        WriteKey(ar, key);
    return true;
}

template <class T>
bool AniCurveKeys<T>::Load(Archive& ar) {
    int32_t version = 0;
    if (!ar.ReadInt32(version) || !ar.CheckVersion(version, 1, __LINE__, kCurveSource))
        return false;
    // Cleared after the version check, so a refused version leaves the curve untouched. A later
    // failure leaves it with the keys read up to then.
    keys.Clear();
    int32_t mode = 0;
    int32_t count = 0;
    if (!ar.ReadInt32(mode))
        return false;
    interpolation = mode;
    // The product is computed in 64 bits, so a large count cannot overflow it. A count of 1000
    // float keys needs at least 16000 bytes left; with fewer the load fails before Reserve asks
    // for memory.
    if (!ar.ReadInt32(count) || count < 0 || count * MinimumKeyBytes<T>() > ar.GetBytesLeft())
        return false;
    keys.Reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        Key key;
        if (!ReadKey(ar, key))
            return false;
        keys.Add(key);
    }
    return true;
}

// The operations of the members with tangents.
#define VL_CURVE_TANGENT_OPERATIONS(T)                                                     \
    template <>                                                                            \
    void AniCurveKeys<T>::BezierPoint(const Key& a, const Key& b, float u, T& out) const { \
        BezierValue(a, b, u, out);                                                         \
    }                                                                                      \
    template <>                                                                            \
    CurveKey<T> AniCurveKeys<T>::SplitSegment(Key& a, Key& b, float u) {                   \
        return SplitKeys(a, b, u);                                                         \
    }

// These specialisations have to stand before the explicit instantiations at the end. Quaternion
// and Path get none, so these two members are not defined for them.
VL_CURVE_TANGENT_OPERATIONS(float)
VL_CURVE_TANGENT_OPERATIONS(Vector2)
VL_CURVE_TANGENT_OPERATIONS(Vector3)
VL_CURVE_TANGENT_OPERATIONS(Color)
#undef VL_CURVE_TANGENT_OPERATIONS

template <>
int AniCurveKeys<Vector3>::FindNearestKey(float time) const {
    const int n = keys.GetCount();
    if (time < 0.0f || n == 0)
        return -1;
    float best = FLT_MAX;
    int found = -1;
    for (int i = 0; i < n; ++i) {
        const float d = std::fabs(time - keys[i].time);
        // In time order the distance falls and then rises, so the first increase ends the search.
        // Ties move on to the later key: with keys at 0 and 2, time 1 gives index 1.
        if (d > best)
            break;
        best = d;
        found = i;
    }
    return found;
}

template <>
float AniCurveKeys<Vector3>::BezierLength(const Vector3& p0, const Vector3& outTangent, const Vector3& p3,
                                          const Vector3& inTangent, float scale) {
    // Scale stretches both tangents before measuring; with 0 the path is the straight line from p0
    // to p3.
    const Vector3 p1 = Add(p0, Scale(outTangent, scale));
    const Vector3 p2 = Sub(p3, Scale(inTangent, scale));
    float length = 0.0f;
    Vector3 previous = p0;
    // Adds up 100 straight chords at even steps of u, so the result is an approximation that
    // slightly undercuts the length of a bent curve.
    for (int i = 1; i <= 100; ++i) {
        const Vector3 point = Cubic(p0, p1, p2, p3, static_cast<float>(i) / 100.0f);
        const Vector3 d = Sub(point, previous);
        length += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        previous = point;
    }
    return length;
}

// The member templates are defined in this source file, so other units can link only against the
// types listed here. A new value type needs a line here and its overloads above.
template class AniCurveKeys<float>;
template class AniCurveKeys<Vector2>;
template class AniCurveKeys<Vector3>;
template class AniCurveKeys<Quaternion>;
template class AniCurveKeys<Color>;
template class AniCurveKeys<Path>;

}  // namespace Animation
}  // namespace Tovra
