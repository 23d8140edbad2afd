/*
 * Implements the four-float colour value: text, a 16-byte stored form and animation, all in the
 * order r, g, b, a. Of these paths only SetFromAnimation invokes the changed list; FromString and
 * Load just assign.
 */
#include "Component/TypeColor.h"

#include "Component/ArchiveFields.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Component {

using namespace BasicType;
using Math3D::Color;

namespace {
bool colorRegistered = false;
}  // namespace

TypeColor::TypeColor() : value(0.0f, 0.0f, 0.0f, 0.0f) {
    RegisterType(14, &TypeColor::Create, colorRegistered);
}

TypeBase* TypeColor::Create() {
    return new TypeColor;
}

void TypeColor::ToString(String& out) {
    out.Assign(Vector4ToTextPrecision(0, value.r, value.g, value.b, value.a));
}

void TypeColor::FromString(const char* text) {
    // Null text is parsed as empty text.
    const Math3D::Vector4 v = TextToVector4(text != nullptr ? text : "");
    // One differing component replaces the whole colour. A NaN compares unequal even to itself, so
    // it always leads to the assignment.
    if (v.x != value.r || v.y != value.g || v.z != value.b || v.w != value.a) {
        value = Color(v.x, v.y, v.z, v.w);
    }
}

TypeBase* TypeColor::Clone() const {
    TypeColor* copy = new TypeColor;
    copy->value = value;
    return copy;
}

bool TypeColor::Load(FileIO::Archive& ar) {
    float f[4];
    // Read into a local array first, so a failed read leaves the colour as it was.
    if (!ArchiveFields::ReadBytes(ar, f, 16)) {
        return false;
    }
    value = Color(f[0], f[1], f[2], f[3]);
    return true;
}

bool TypeColor::Save(FileIO::Archive& ar) const {
    const float f[4] = {value.r, value.g, value.b, value.a};
    ArchiveFields::WriteBytes(ar, f, 16);
    return true;
}

void TypeColor::SetFromAnimation(const float channels[4], int mask) {
    // Each mask bit guards one component: mask 5 (1 + 4) sets r and b and keeps g and a.
    if (mask & 1) {
        value.r = channels[0];
    }
    if (mask & 2) {
        value.g = channels[1];
    }
    if (mask & 4) {
        value.b = channels[2];
    }
    if (mask & 8) {
        value.a = channels[3];
    }
    // Invoked once after all components are in place, so observers never see a half-applied
    // colour; a mask of 0 invokes it too.
    changed.Invoke(this);
}

void TypeColor::GetAsAnimation(float channels[4]) const {
    channels[0] = value.r;
    channels[1] = value.g;
    channels[2] = value.b;
    channels[3] = value.a;
}

}  // namespace Component
}  // namespace Tovra
