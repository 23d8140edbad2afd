#pragma once
// The Python columns of a declaration row (QX_PYTHON in QXApiList*.inc) that the generic shape
// PyConvert reads: after the C function, the row names its class method's form, its result and
// its arguments after the id, each a kind below. The kinds only describe; QXApiPythonConvert.h
// makes the conversions of them, and the class texts read the same description.
//
//   QX_PYTHON(TransformGroup, SetPosition, PyConvert, ENG_CAPI_TransformGroup_SetPosition,
//             ClassAct, ToZero, FromVector3Text)
//
// A row with a hand-written shape may leave the columns out (the class text is then written by
// hand too), or give only the form.
#include <cstdint>

namespace Tovra {
namespace Script {
namespace PyRows {

// How the class text's forwarding method treats the module function's result.
enum class ClassForm : uint8_t {
    Act,         // calls and returns nothing
    Return,      // returns the module's result
    Vector3,     // Math3d.Vector3 from the returned comma text (FromString)
    Quaternion,  // Math3d.Quaternion
    Vector4,     // Math3d.Vector4
    Matrix,      // Math3d.Matrix
    Box,         // BoundingBoxMath.BoundingBox
    Container,   // Container(id) when the id is not 0, else None
    NoMethod,    // the class text has no method for the row
    OwnMethod,   // the class text writes its method itself
};

template <ClassForm Form>
struct ClassFormKind {
    static constexpr ClassForm kForm = Form;
};
using ClassAct = ClassFormKind<ClassForm::Act>;
using ClassReturn = ClassFormKind<ClassForm::Return>;
using ClassVector3 = ClassFormKind<ClassForm::Vector3>;
using ClassQuaternion = ClassFormKind<ClassForm::Quaternion>;
using ClassVector4 = ClassFormKind<ClassForm::Vector4>;
using ClassMatrix = ClassFormKind<ClassForm::Matrix>;
using ClassBox = ClassFormKind<ClassForm::Box>;
using ClassContainer = ClassFormKind<ClassForm::Container>;
using ClassNone = ClassFormKind<ClassForm::NoMethod>;
using ClassOwn = ClassFormKind<ClassForm::OwnMethod>;

// Arguments after the id: the parser's letter, and whether the class method passes it as str().
struct FromInt {  // "i", a signed 32-bit int
    static constexpr char kLetter = 'i';
    static constexpr bool kVectorText = false;
};
struct FromFlag {  // "i", given to the C API as 1 when non-zero, else 0
    static constexpr char kLetter = 'i';
    static constexpr bool kVectorText = false;
};
struct FromFloat {  // "f", a 32-bit float
    static constexpr char kLetter = 'f';
    static constexpr bool kVectorText = false;
};
struct FromId {  // "K", another component's id, given as its two halves
    static constexpr char kLetter = 'K';
    static constexpr bool kVectorText = false;
};
struct FromText {  // a str, given as NUL-terminated UTF-16
    static constexpr char kLetter = 'U';
    static constexpr bool kVectorText = false;
};
struct FromUtf8Text {  // a str, given as NUL-terminated UTF-8 (the engine's own functions)
    static constexpr char kLetter = 'U';
    static constexpr bool kVectorText = false;
};
struct FromVector3Text {  // a comma text read as a Vector3 record
    static constexpr char kLetter = 'U';
    static constexpr bool kVectorText = true;
};
struct FromQuaternionText {  // a comma text of four numbers read as a Quaternion record
    static constexpr char kLetter = 'U';
    static constexpr bool kVectorText = true;
};
struct FromVector3Place {  // a comma text read as a Vector3 that the C API may write into
    static constexpr char kLetter = 'U';
    static constexpr bool kVectorText = true;
};
struct FromVector3Pieces {  // a comma text read as a Vector3, given as three floats
    static constexpr char kLetter = 'U';
    static constexpr bool kVectorText = true;
};

// Results: what the Python caller gets.
struct ToZero {};              // the int 0; a C API result is dropped
struct ToInt {};               // an int (also the C API's bools, 0 or 1)
struct ToFloat {};             // a float, widened
struct ToId {};                // an unsigned 64-bit int
struct ToCount {};             // a count or an index: signed, -1 for an object gone or a child not found
struct ToText {};              // a str from UTF-16; empty for null
struct ToVector3Text {};       // "x,y,z"
struct ToVector4Text {};       // "x,y,z,w" (also a quaternion)
struct ToMatrixText {};        // sixteen numbers
struct ToBoxText {};           // minimum corner, then maximum corner
struct ToVector3Object {};     // a Math3d.Vector3
struct ToQuaternionObject {};  // a Math3d.Quaternion
struct ToOne {};               // the int 1, whatever the call did
struct ToHitFlag {};           // (position text, distance, hit flag); prints nothing on bad arguments
struct ToHitId {};             // (position text, distance, hit id); prints nothing on bad arguments

template <class... Kinds>
struct KindList {
    static constexpr int kCount = sizeof...(Kinds);
    // Bit i set: argument i (after the id) is a vector text.
    static constexpr uint32_t VectorMask() {
        const bool vectors[] = {false, Kinds::kVectorText...};
        uint32_t mask = 0;
        for (int i = 0; i < kCount; ++i) {
            mask |= vectors[i + 1] ? 1u << i : 0u;
        }
        return mask;
    }
};

// The columns as the row's traits; a row without them has none.
template <class... Kinds>
struct Columns {};

template <class Form>
struct Columns<Form> {
    static constexpr ClassForm kClassForm = Form::kForm;
    static constexpr int kArgumentCount = 0;
    static constexpr uint32_t kVectorMask = 0;
};

template <class Form, class TheResult, class... TheArguments>
struct Columns<Form, TheResult, TheArguments...> {
    static constexpr ClassForm kClassForm = Form::kForm;
    using Result = TheResult;
    using Arguments = KindList<TheArguments...>;
    static constexpr int kArgumentCount = sizeof...(TheArguments);
    static constexpr uint32_t kVectorMask = Arguments::VectorMask();
};

// One forwarding method of a class text, as the rows describe it (QXApiPythonMethodForms.h).
struct ClassMethod {
    const char* module;  // "EngineTransformGroup"
    const char* name;    // "SetPosition", the module function's and the method's name
    ClassForm form;
    int argumentCount;    // after the id
    uint32_t vectorMask;  // bit i: argument i+1 is passed as str()
};

}  // namespace PyRows
}  // namespace Script
}  // namespace Tovra
