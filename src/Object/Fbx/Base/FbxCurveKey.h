#pragma once
// Key curves of model animations: keys in ascending time order, found by a
// binary search and blended between the two around the time.
#include <cstdint>

#include "foundation/Array.h"
#include "foundation/Color.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Fbx {

// 36 bytes for Vector3, 40 for Quaternion and Color; the last 20 bytes are carried unread.
template <class T>
struct CurveKey {
    float time = 0.0f;
    T value;
    int32_t stored = 2;
    uint8_t storedBytes[16] = {};
};

template <class T>
class CurveKeys {
public:
    virtual ~CurveKeys() {}
    virtual bool Save(FileIO::Archive& ar) const;
    // Reads the keys whenever the version check passes, version 0 included.
    virtual bool Load(FileIO::Archive& ar);
    // Component-wise linear between the two keys around the time, not normalised.
    virtual bool EvaluateLinear(float time, T& out) const;
    // Vector3 and Colour: as EvaluateLinear; Quaternion: spherical, for node rotations.
    bool Evaluate(float time, T& out) const;
    float GetLastTime() const { return keys.GetCount() > 0 ? keys[keys.GetCount() - 1].time : 0.0f; }

    DataCollection::Array<CurveKey<T>, const CurveKey<T>&> keys;

protected:
    // Index of a single key whose value applies (b < 0), or the pair a, b and the fraction f.
    bool Locate(float time, int& a, int& b, float& f) const;
};

template <>
bool CurveKeys<Math3D::Quaternion>::Evaluate(float time, Math3D::Quaternion& out) const;

extern template class CurveKeys<Math3D::Vector3>;
extern template class CurveKeys<Math3D::Quaternion>;
extern template class CurveKeys<Math3D::Color>;

}  // namespace Fbx
}  // namespace Tovra
