/*
 * Carries a matrix between memory, text and a 64-byte archive block, which is a plain copy of its
 * memory and so relies on Matrix holding sixteen floats and nothing else.
 */
#include "Component/TypeMatrix.h"

#include "Component/ArchiveFields.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"

#include <cstring>

namespace Tovra {
namespace Component {

using namespace BasicType;
using Math3D::Matrix;

namespace {
bool matrixRegistered = false;
}  // namespace

TypeMatrix::TypeMatrix() {
    RegisterType(15, &TypeMatrix::Create, matrixRegistered);
}

TypeBase* TypeMatrix::Create() {
    return new TypeMatrix;
}

void TypeMatrix::ToString(String& out) {
    out.Assign(MatrixToText(0, value));
}

void TypeMatrix::FromString(const char* text) {
    const Matrix parsed = TextToMatrix(text != nullptr ? text : "");
    // The comparison is by bytes, not by number: 0.0 and -0.0 count as different, so a change in
    // the sign of a zero is still stored.
    if (std::memcmp(&parsed, &value, sizeof(Matrix)) != 0) {
        value = parsed;
    }
}

TypeBase* TypeMatrix::Clone() const {
    TypeMatrix* copy = new TypeMatrix;
    copy->value = value;
    return copy;
}

bool TypeMatrix::Load(FileIO::Archive& ar) {
    // Only this local is touched by a failed read, so value stays as it was.
    Matrix m;
    if (!ArchiveFields::ReadBytes(ar, &m, 64)) {
        return false;
    }
    value = m;
    return true;
}

bool TypeMatrix::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteBytes(ar, &value, 64);
    return true;
}

}  // namespace Component
}  // namespace Tovra
