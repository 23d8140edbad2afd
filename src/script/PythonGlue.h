#pragma once
// The host of the embedded Python interpreter: start-up with the engine's support code, code runs
// with a visible banner, expression evaluation, property accessor texts, and the conversions of
// engine values to Python objects and back. Everything runs on the UI thread.
#include <cstdint>
#include <string>

struct _object;
typedef struct _object PyObject;

namespace Tovra {
namespace Math3D {
class Vector4;
}
namespace Component {
class PropertyGroup;
class TypeBase;
}  // namespace Component
namespace Script {
namespace PythonGlue {

// Starts the interpreter when none runs (and PythonEnabled is on), then runs the start-up text,
// "python/engine.py" of the engine data folder, and fills the Math3d cache.
void StartInterpreter();
// The class-definition steps of the engine classes, in order; a missing step is skipped.
void DefineEngineClasses();
// The interpreter for a script that needs it: once the program has asked for a start on
// demand, the first call (with PythonEnabled on) starts it and defines the engine classes, so
// a run without Python scripts never pays for it. Tools and tests that load scenes without
// asking keep running without it, as before. True when it runs.
bool EnsureStarted();
// Asked by the program where it used to start the interpreter; ends with the interpreter.
void StartOnDemand(bool on);
// Ends the interpreter, unless finalisation was switched off (test runs keep one interpreter
// for the whole process, as a restarted one is not reliable).
void Finalize();
void SetFinalizeAllowed(bool allowed);
bool IsRunning();

// Echoes the code between banners on standard output, then runs it in the main module; true when
// no exception escaped.
bool RunCode(const char* code);
// RunCode for the engine's own texts (its start-up code and class texts): the same banner, run and
// errors, with the compiled code kept in the cache folder between runs (EngineCodeCache).
bool RunEngineCode(const char* code);
// Runs a script file's text in the main module, compiled with fileName as its file name so that
// a syntax error or a traceback names the script; the error is printed when printError is set
// (else only cleared). False on any error.
bool RunFile(const char* source, const char* fileName, bool printError = true);
// The Vector4 that the expression's text form reads as; the previous result when it raised.
Math3D::Vector4 EvaluateVector4(const char* expression);
// Python Set/Get methods of every property of the group, calling the component's property access.
std::string PropertyAccessorText(const Component::PropertyGroup& group);

// A new reference, null on failure.
PyObject* ValueToPy(Component::TypeBase* value);
// True for a value that ValueToPy gives as the bytes of its text, having no Python form of its own.
bool ReadsAsBytes(const Component::TypeBase* value);
// Converts the object to the value's own kind and stores it: a number into an int, float, double,
// bool or component link by its value, a Math3d value into a value of as many floats, a text through
// the value's text form (bytes too, into a value that reads as bytes). False, with the value
// untouched, when the object cannot be converted.
bool PyToValue(PyObject* object, Component::TypeBase* value);
// Tells whether a write that its change list undid was refused: the value's bytes before the write
// and after it, for a value of plain numbers (an int, bool, float, vector, matrix or link); a value
// of any other kind is never found put back.
class PutBackWatch {
public:
    // Before the write.
    explicit PutBackWatch(const Component::TypeBase* value);
    // After the write, before its change list.
    void Written();
    // After the change list: the write changed the value and the value reads as before it.
    bool PutBack() const;

private:
    static constexpr int kMaxBytes = 64;
    const Component::TypeBase* value;
    int size = 0;
    unsigned char before[kMaxBytes] = {};
    unsigned char written[kMaxBytes] = {};
};
std::string PyTypeName(PyObject* object);

PyObject* ToPyVector2(const float* v);
PyObject* ToPyVector3(const float* v);
PyObject* ToPyVector4(const float* v);
PyObject* ToPyQuaternion(const float* v);
PyObject* ToPyColor(const float* v);
PyObject* ToPyPlane(const float* v);
PyObject* ToPyMatrix(const float* m);
PyObject* ToPyMatrix3(const float* m);
PyObject* ToPyText(const char* text);
PyObject* ToPyFloat(float value);
PyObject* ToPyUInt64(uint64_t value);

// The interpreter's main module and the Math3d classes once cached (borrowed; null when missing).
enum class Math3dClass { Matrix, Matrix3, Vector2, Vector3, Vector4, Plane, Quaternion, Color, Count };
PyObject* MainModule();
// The interned Python string of a name given as a literal (kept by the literal's address), made once
// per interpreter; borrowed, null when the interpreter cannot make it.
PyObject* InternedName(const char* literal);
PyObject* CachedClass(Math3dClass which);
// The attribute named by a literal, through its interned name (new reference, null when missing).
PyObject* GetNamed(PyObject* object, const char* literal);
// The attribute names of the Math3d vector-like classes: x y z w, r g b a (Color), a b c d (Plane).
extern const char* const kVectorAttributes[];
extern const char* const kColorAttributes[];
extern const char* const kPlaneAttributes[];

// The last Vector4 that EngineDebugger.EvaluateReturn_Vector4 read.
Math3D::Vector4& LastEvaluatedVector4();

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
