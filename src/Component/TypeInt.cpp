/*
 * Implements the integer value and two bit sets built on it, which reuse its storage, archive and
 * animation code. An attached enumerator switches the text of a plain integer from digits to
 * names; the bit sets override both text methods and so bypass it. Constructors run from base to
 * derived, so creating a TypeLayer calls RegisterType with 1, 26 and 27 in that order.
 */
#include "Component/TypeInt.h"

#include "Component/ArchiveFields.h"
#include "Component/TypeEnumerator.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"

#include <cstdlib>

namespace Tovra {
namespace Component {

using namespace BasicType;

namespace {
bool intRegistered = false;
bool bitMaskRegistered = false;
bool layerRegistered = false;
}  // namespace

TypeInt::TypeInt() : value(0) {
    RegisterType(1, &TypeInt::Create, intRegistered);
}

TypeBase* TypeInt::Create() {
    return new TypeInt;
}

void TypeInt::ToString(String& out) {
    if (GetEnumerator() != nullptr) {
        EnumeratorText(value, out);
    } else {
        out.Assign(IntToText(value));
    }
}

void TypeInt::FromString(const char* text) {
    TypeEnumerator* table = GetEnumerator();
    if (table != nullptr) {
        // A text that is neither a listed name nor all digits becomes -1; the old value is not
        // kept.
        value = table->ValueOf(InternString(text));
    } else {
        value = std::atoi(text != nullptr ? text : "");
    }
}

TypeBase* TypeInt::Clone() const {
    TypeInt* copy = new TypeInt;
    copy->value = value;
    return copy;
}

bool TypeInt::Load(FileIO::Archive& ar) {
    int32_t v = 0;
    if (!ArchiveFields::ReadI32(ar, v)) {
        return false;
    }
    value = v;
    return true;
}

bool TypeInt::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteI32(ar, value);
    return true;
}

void TypeInt::SetFromAnimation(const float channels[4], int mask) {
    if ((mask & 1) == 0) {
        return;
    }
    // The cast cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. A rising animation therefore
    // shows its end number only once the channel has reached it.
    value = static_cast<int>(channels[0]);
    changed.Invoke(this);
}

void TypeInt::GetAsAnimation(float channels[4]) const {
    // A float holds every whole number exactly only up to 16777216; beyond that, values may be
    // rounded, as 16777217 is to 16777216.
    channels[0] = static_cast<float>(value);
    channels[1] = channels[2] = channels[3] = 0.0f;
}

TypeBitMask::TypeBitMask() {
    RegisterType(26, &TypeBitMask::Create, bitMaskRegistered);
}

TypeBase* TypeBitMask::Create() {
    return new TypeBitMask;
}

void TypeBitMask::ToString(String& out) {
    out.Assign(BitMaskToText(value));
}

void TypeBitMask::FromString(const char* text) {
    value = TextToBitMask(text != nullptr ? text : "");
}

TypeBase* TypeBitMask::Clone() const {
    TypeBitMask* copy = new TypeBitMask;
    copy->value = value;
    return copy;
}

const std::vector<String>& TypeBitMask::GetBitNames() const {
    // Filled on the first call and shared by later ones, so the returned reference does not depend
    // on the life of this object.
    static std::vector<String> names;
    if (names.empty()) {
        // The name carries the value of the bit, not its place: bit 3 is called "Bit 8".
        for (int bit = 0; bit < 32; ++bit) {
            String name;
            // The last bit prints as the signed pattern of 2^31.
            name.Format("Bit %d", static_cast<int>(static_cast<unsigned>(1) << bit));
            names.push_back(name);
        }
    }
    return names;
}

TypeLayer::TypeLayer() {
    bitSetName = InternString("Layer");
    RegisterType(27, &TypeLayer::Create, layerRegistered);
}

TypeBase* TypeLayer::Create() {
    return new TypeLayer;
}

const std::vector<String>& TypeLayer::GetBitNames() const {
    static std::vector<String> names;
    if (names.empty()) {
        // Here the name carries the place of the bit, unlike in the base class: bit 5 is "Layer
        // 5", not "Bit 32".
        for (int index = 0; index < 32; ++index) {
            String name;
            name.Format("Layer %d", index);
            names.push_back(name);
        }
        // The two special names replace entries that the loop has just made, so this has to follow
        // it.
        names[0].AssignText("Layer 0 (Default)");
        names[3].AssignText("Layer 3 (UI)");
    }
    return names;
}

}  // namespace Component
}  // namespace Tovra
