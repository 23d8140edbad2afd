#include "Object/Fbx/Base/FbxCurveKey.h"

#include <cmath>
#include <cstring>

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;
using Math3D::Color;
using Math3D::Quaternion;
using Math3D::Vector3;

static_assert(sizeof(CurveKey<Vector3>) == 36 && sizeof(CurveKey<Quaternion>) == 40 &&
                  sizeof(CurveKey<Color>) == 40,
              "keys are stored as they lie in memory");

namespace {

Vector3 Blend(const Vector3& a, const Vector3& b, float f) {
    return Vector3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

Quaternion Blend(const Quaternion& a, const Quaternion& b, float f) {
    return Quaternion(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
                      a.w + (b.w - a.w) * f);
}

Color Blend(const Color& a, const Color& b, float f) {
    return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}

}  // namespace

template <class T>
bool CurveKeys<T>::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WritePlainArray(ar, keys);
    return true;
}

// A time or value that is not a finite number: such a key would spread NaN through the node's
// matrices, its bounds and the shadow fit of the whole scene.
template <class T>
bool KeyIsFinite(const CurveKey<T>& key) {
    static_assert(sizeof(T) % sizeof(float) == 0, "values are floats");
    float parts[sizeof(T) / sizeof(float)];
    std::memcpy(parts, &key.value, sizeof(T));
    if (!std::isfinite(key.time))
        return false;
    for (float part : parts) {
        if (!std::isfinite(part))
            return false;
    }
    return true;
}

template <class T>
bool CurveKeys<T>::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 100, "Object/Fbx/Base/FbxCurveKey"))
        return false;
    if (!ReadPlainArray(ar, keys))
        return false;
    for (int i = 0; i < keys.GetCount(); ++i) {
        if (!KeyIsFinite(keys[i]))
            return false;
    }
    return true;
}

template <class T>
bool CurveKeys<T>::Locate(float time, int& a, int& b, float& f) const {
    const int n = keys.GetCount();
    a = 0;
    b = -1;
    f = 0.0f;
    if (n == 0)
        return false;
    if (n == 1 || time < keys[0].time)
        return true;
    if (time > keys[n - 1].time) {
        a = n - 1;
        return true;
    }
    int lo = 0;
    int hi = n - 1;
    while (lo < hi) {
        if (hi - lo == 1) {
            const double d = static_cast<double>(keys[hi].time) - keys[lo].time;
            a = lo;
            if (d != 0.0) {
                b = hi;
                f = static_cast<float>((time - keys[lo].time) / d);
            }
            return true;
        }
        const int mid = (lo + hi) / 2;
        if (time < keys[mid].time)
            hi = mid;
        else
            lo = mid;
    }
    a = lo;
    return true;
}

template <class T>
bool CurveKeys<T>::EvaluateLinear(float time, T& out) const {
    int a = 0, b = 0;
    float f = 0.0f;
    if (!Locate(time, a, b, f))
        return false;
    out = b < 0 ? keys[a].value : Blend(keys[a].value, keys[b].value, f);
    return true;
}

template <class T>
bool CurveKeys<T>::Evaluate(float time, T& out) const {
    return EvaluateLinear(time, out);
}

template <>
bool CurveKeys<Quaternion>::Evaluate(float time, Quaternion& out) const {
    int a = 0, b = 0;
    float f = 0.0f;
    if (!Locate(time, a, b, f))
        return false;
    if (b < 0)
        out = keys[a].value;
    else
        Quaternion::Slerp(out, keys[a].value, keys[b].value, f);
    return true;
}

template class CurveKeys<Vector3>;
template class CurveKeys<Quaternion>;
template class CurveKeys<Color>;

}  // namespace Fbx
}  // namespace Tovra
