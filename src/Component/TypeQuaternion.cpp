/*
 * Implements a rotation value that starts as the identity and keeps the order x, y, z, w in the
 * archive and in the animation channels. The text form depends on eulerText, which ToString and
 * FromString both consult, so a text has to be read under the setting it was written with. Writes
 * from an animation invoke changed; those from text, archive and Assign do not.
 */
#include "Component/TypeQuaternion.h"

#include "Component/ArchiveFields.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Component {

using namespace BasicType;
using Math3D::Quaternion;

namespace {

bool quaternionRegistered = false;

}  // namespace

TypeQuaternion::TypeQuaternion() : value(0.0f, 0.0f, 0.0f, 1.0f), eulerText(true) {
    RegisterType(13, &TypeQuaternion::Create, quaternionRegistered);
}

TypeBase* TypeQuaternion::Create() {
    return new TypeQuaternion;
}

void TypeQuaternion::ToString(String& out) {
    if (!eulerText) {
        out.Assign(Vector4ToText(value.x, value.y, value.z, value.w));
        return;
    }
    const Math3D::Vector3 angles = value.ToEuler();
    // This is 180 / pi, so an angle of 1.5707963 radians becomes about 90. The product is formed
    // in double and rounded to float once.
    const double toDegrees = 57.29577951308232;
    out.Assign(Vector3ToText(static_cast<float>(angles.x * toDegrees),
                             static_cast<float>(angles.y * toDegrees),
                             static_cast<float>(angles.z * toDegrees)));
}

void TypeQuaternion::FromString(const char* text) {
    Quaternion parsed;
    if (eulerText) {
        const Math3D::Vector3 degrees = TextToVector3(text != nullptr ? text : "");
        // A quaternion and its negative describe the same rotation, so components that pass
        // through angles may come back with opposite signs.
        parsed.FromEulerDegrees(degrees.x, degrees.y, degrees.z);
    } else {
        const Math3D::Vector4 v = TextToVector4(text != nullptr ? text : "");
        parsed = Quaternion(v.x, v.y, v.z, v.w);
    }
    // Compared as numbers, unlike the bytes in TypeMatrix: a change only in the sign of a zero is
    // not stored, while a NaN differs from everything and is written each time.
    if (parsed.x != value.x || parsed.y != value.y || parsed.z != value.z || parsed.w != value.w) {
        value = parsed;
    }
}

TypeBase* TypeQuaternion::Clone() const {
    TypeQuaternion* copy = new TypeQuaternion;
    copy->value = value;
    return copy;
}

bool TypeQuaternion::Load(FileIO::Archive& ar) {
    float f[4];
    if (!ArchiveFields::ReadBytes(ar, f, 16)) {
        return false;
    }
    value = Quaternion(f[0], f[1], f[2], f[3]);
    return true;
}

bool TypeQuaternion::Save(FileIO::Archive& ar) const {
    const float f[4] = {value.x, value.y, value.z, value.w};
    ArchiveFields::WriteBytes(ar, f, 16);
    return true;
}

void TypeQuaternion::SetFromAnimation(const float channels[4], int) {
    value = Quaternion(channels[0], channels[1], channels[2], channels[3]);
    changed.Invoke(this);
}

// The order has to match SetFromAnimation, since an animation takes its start from here and writes
// its results back there.
void TypeQuaternion::GetAsAnimation(float channels[4]) const {
    channels[0] = value.x;
    channels[1] = value.y;
    channels[2] = value.z;
    channels[3] = value.w;
}

void TypeQuaternion::Assign(float x, float y, float z, float w) {
    value = Math3D::Quaternion(x, y, z, w);
}

}  // namespace Component
}  // namespace Tovra
