#pragma once
// Keyframe curves of the animation layers: keys of one value in time order with
// an interpolation mode. The members are built once in AniCurveKeys.cpp for
// float, Vector2, Vector3, Quaternion, Color and Path; include this header only
// where keys are read or edited.
#include <cstdint>

#include "foundation/Array.h"
#include "foundation/Color.h"
#include "foundation/Path.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Animation {

// Values of AniCurveKeys::interpolation; any other value is kept and leaves the output
// unchanged between keys.
struct CurveInterpolation {
    enum : int32_t { Linear = 0, Step = 1, Bezier = 2 };
};

// Tangents are offsets from the value, both pointing forward in time: the
// control point into a key is value - inTangent, out of it value + outTangent.
template <class T>
struct CurveKey {
    float time = 0.0f;
    T value = T();
    T inTangent = T();
    T outTangent = T();

    bool operator==(const CurveKey& o) const {
        return time == o.time && value == o.value && inTangent == o.inTangent && outTangent == o.outTangent;
    }
};

template <>
struct CurveKey<Math3D::Quaternion> {
    float time = 0.0f;
    Math3D::Quaternion value;

    bool operator==(const CurveKey& o) const { return time == o.time && value == o.value; }
};

template <>
struct CurveKey<FileIO::Path> {
    float time = 0.0f;
    FileIO::Path value;

    bool operator==(const CurveKey& o) const { return time == o.time && value.Compare(o.value); }
};

template <class T>
class AniCurveKeys {
public:
    using Key = CurveKey<T>;
    using KeyArray = DataCollection::Array<Key, const Key&>;

    virtual ~AniCurveKeys();

    // False only on an empty curve (out and index untouched). Before the first key
    // and after the last the curve holds the end values.
    virtual bool Evaluate(float time, T& out, int* index = nullptr) const;
    // Bisection between keys lo and hi, then the blend of the segment found; true.
    bool Interpolate(int lo, int hi, float time, T& out, int* index) const;

    // Editor search: the segment holding the time, -1 for a negative time or no keys.
    int FindSegment(float time) const;
    // First key equal to the given one in every member, -1 when none is.
    int IndexOfKey(const Key& key) const;
    // Inserts a copy in time order (after keys of equal time); -1 for a negative time.
    int InsertKey(const Key& key);
    // Inserts a key lying on the curve at the time, or a neutral key outside the key range.
    int InsertKeyAtTime(float time);
    // The key between A and B at fraction u without touching them (u = 0 copies A).
    Key BlendKeys(const Key& a, const Key& b, float time, float u) const;
    static Key NeutralKey(float time);

    // Members with tangents only (float, Vector2, Vector3, Color).
    void BezierPoint(const Key& a, const Key& b, float u, T& out) const;
    // de Casteljau split at u; rewrites A's outTangent and B's inTangent.
    Key SplitSegment(Key& a, Key& b, float u);

    // Vector3 only: nearest key on a sorted curve (the later of two equally near).
    int FindNearestKey(float time) const;
    // Vector3 only: the cubic's length sampled at 101 points.
    static float BezierLength(const T& p0, const T& outTangent, const T& p3, const T& inTangent, float scale);

    void InsertKeyAt(int index, const Key& key) { keys.InsertAt(index, key); }
    void RemoveKeyAt(int index) { keys.RemoveAt(index); }
    void SetKeyCount(int count) { keys.SetCount(count); }
    int GetKeyCount() const { return keys.GetCount(); }

    // i32 version 1, interpolation, key count, keys.
    bool Save(FileIO::Archive& ar) const;
    // False on a newer version or a record the file does not hold whole; keys
    // read before the failure stay.
    bool Load(FileIO::Archive& ar);

    int32_t interpolation = CurveInterpolation::Linear;
    KeyArray keys;
};

template <>
void AniCurveKeys<float>::BezierPoint(const Key&, const Key&, float, float&) const;
template <>
void AniCurveKeys<Math3D::Vector2>::BezierPoint(const Key&, const Key&, float, Math3D::Vector2&) const;
template <>
void AniCurveKeys<Math3D::Vector3>::BezierPoint(const Key&, const Key&, float, Math3D::Vector3&) const;
template <>
void AniCurveKeys<Math3D::Color>::BezierPoint(const Key&, const Key&, float, Math3D::Color&) const;
template <>
CurveKey<float> AniCurveKeys<float>::SplitSegment(Key&, Key&, float);
template <>
CurveKey<Math3D::Vector2> AniCurveKeys<Math3D::Vector2>::SplitSegment(Key&, Key&, float);
template <>
CurveKey<Math3D::Vector3> AniCurveKeys<Math3D::Vector3>::SplitSegment(Key&, Key&, float);
template <>
CurveKey<Math3D::Color> AniCurveKeys<Math3D::Color>::SplitSegment(Key&, Key&, float);
template <>
int AniCurveKeys<Math3D::Vector3>::FindNearestKey(float) const;
template <>
float AniCurveKeys<Math3D::Vector3>::BezierLength(const Math3D::Vector3&, const Math3D::Vector3&,
                                                  const Math3D::Vector3&, const Math3D::Vector3&, float);

extern template class AniCurveKeys<float>;
extern template class AniCurveKeys<Math3D::Vector2>;
extern template class AniCurveKeys<Math3D::Vector3>;
extern template class AniCurveKeys<Math3D::Quaternion>;
extern template class AniCurveKeys<Math3D::Color>;
extern template class AniCurveKeys<FileIO::Path>;

}  // namespace Animation
}  // namespace Tovra
