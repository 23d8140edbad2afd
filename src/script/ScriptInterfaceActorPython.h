#pragma once
// The actor of a ".py" script: the file defines a class named like the file; the actor runs the
// file in the main module, makes one object of the class, asks it for its fields (FieldCheck) and
// calls its methods for the component's life-cycle and events. A failed call deactivates it until
// the script is loaded again.
#include <string>

#include "foundation/Path.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptInterfaceActor.h"

struct _object;
typedef struct _object PyObject;

namespace Tovra {
namespace Script {

// Field data whose last field can be set from a Python object.
class PythonActorPropertyData : public ActorPropertyData {
public:
    // PyToValue of the object into the most recently added value; false without fields.
    bool SetLastValue(PyObject* object);
};

class ScriptInterfaceActorPython : public ScriptInterfaceActor {
public:
    ScriptInterfaceActorPython();
    // Drops the object reference; no Python method is called.
    ~ScriptInterfaceActorPython() override;

    bool Load(const FileIO::Path& path) override;
    bool IsActive() override { return active; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate(uint32_t idLow, uint32_t idHigh) override;
    void OnDestroy() override;
    void OnMessage(const char* name, int32_t value, const float a[4], const float b[4]) override;
    void* ScriptInstance() override { return object; }
    uint32_t ObjectsMade() const override { return objectsMade; }
    void CreateFields() override;
    void WriteFields() override;

    PyObject* object = nullptr;
    uint32_t objectsMade = 0;
    bool active = false;
    FileIO::Path path;

private:
    // False when this failure (its kind, the path and the script's text) was the last one
    // reported: a scene load loads a script more than once, its failure is reported once.
    bool FirstReportOf(const std::string& failure);

    // A method call without arguments; prints the error and deactivates on failure.
    void CallPlain(const char* method);
    // Takes the call's result: on failure prints and deactivates.
    void Finish(PyObject* result);

    std::string reportedFailure;
};

}  // namespace Script
}  // namespace Tovra
