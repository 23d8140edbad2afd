/*
 * Keeps the project's script library in one shared instance and lets the rest of the program call
 * it through a table of function pointers. Load works in a fixed order: module, entry points,
 * engine binding, then the library's own start call, and a refused start takes all of it back.
 * Unload clears the same state, so module, entry points and binding come and go together. The
 * instance's destructor ends in Unload too.
 */
#include "script/ScriptInterfaceLibrary.h"

#include "foundation/String.h"
#include "platform/dylib/DynamicLibrary.h"
#include "script/QXInterface.h"

namespace Tovra {
namespace Script {

namespace {

// F is deduced from the field passed in, so the cast takes whatever type that field declares and
// nothing checks it against the library. The result is stored untested, which is why Load and
// Unload compare the start and end pointers with null before calling them.
template <class F>
void LookUp(void* module, const char* name, F*& out) {
    out = reinterpret_cast<F*>(Platform::FindSymbol(module, name));
}

}  // namespace

// The body is empty: resetting engineApi makes IsBound false but takes no function back out of the
// library.
ScriptInterfaceEngineAPI::~ScriptInterfaceEngineAPI() {}

ScriptInterfaceLibrary& ScriptInterfaceLibrary::Instance() {
    static ScriptInterfaceLibrary library;
    return library;
}

ScriptInterfaceLibrary::ScriptInterfaceLibrary() {}

ScriptInterfaceLibrary::~ScriptInterfaceLibrary() {
    Unload();
}

void ScriptInterfaceLibrary::LookUpEntryPoints() {
    LookUp(module, "Qm2Qx_MirrowBegin", mirrowBegin);
    LookUp(module, "Qm2Qx_MirrowEnd", mirrowEnd);
    LookUp(module, "Qm2Qx_ActorCreate", actorCreate);
    LookUp(module, "Qm2Qx_ActorDelete", actorDelete);
    LookUp(module, "Qm2Qx_ActorMethodUpdate", actorMethodUpdate);
    LookUp(module, "Qm2Qx_ActorMethodOnEnable", actorMethodOnEnable);
    LookUp(module, "Qm2Qx_ActorMethodOnDisable", actorMethodOnDisable);
    LookUp(module, "Qm2Qx_ActorMethodOnCreate", actorMethodOnCreate);
    LookUp(module, "Qm2Qx_ActorMethodOnDestroy", actorMethodOnDestroy);
    LookUp(module, "Qm2Qx_ActorMethodOnMessage", actorMethodOnMessage);
    LookUp(module, "Qm2Qx_ActorFieldRead", actorFieldRead);
    LookUp(module, "Qm2Qx_ActorFieldWrite", actorFieldWrite);
    LookUp(module, "Qm2Qx_GetClassName", getClassName);
    LookUp(module, "Qm2Qx_GetFieldNum", getFieldNum);
    LookUp(module, "Qm2Qx_GetFieldName", getFieldName);
    LookUp(module, "Qm2Qx_GetFieldType", getFieldType);
    LookUp(module, "Qm2Qx_GetFieldAccessor", getFieldAccessor);
}

void ScriptInterfaceLibrary::ClearEntryPoints() {
    mirrowBegin = nullptr;
    mirrowEnd = nullptr;
    actorCreate = nullptr;
    actorDelete = nullptr;
    actorMethodUpdate = nullptr;
    actorMethodOnEnable = nullptr;
    actorMethodOnDisable = nullptr;
    actorMethodOnCreate = nullptr;
    actorMethodOnDestroy = nullptr;
    actorMethodOnMessage = nullptr;
    actorFieldRead = nullptr;
    actorFieldWrite = nullptr;
    getClassName = nullptr;
    getFieldNum = nullptr;
    getFieldName = nullptr;
    getFieldType = nullptr;
    getFieldAccessor = nullptr;
}

void ScriptInterfaceLibrary::Bind() {
    engineApi.reset(new ScriptInterfaceEngineAPI);
    QXInterface::BindLibrary(module);
}

bool ScriptInterfaceLibrary::Load(bool bind) {
    FileIO::Path wanted;
    wanted.SetAliased(BasicType::InternString("project"), "Script/Project.dll");
    if (module == nullptr) {
        module = Platform::LoadLibraryFile(wanted.GetWindowsPath().GetText());
        if (module == nullptr) {
            return false;
        }
        LookUpEntryPoints();
        // Bound before anything of the library runs, whatever the caller asked: its start and its
        // class constructors may call the engine, and an unset function would crash them.
        Bind();
        // A library that refuses to start is not kept: the next Load starts over.
        if (mirrowBegin != nullptr && mirrowBegin() == 0) {
            engineApi.reset();
            Platform::FreeLibraryModule(module);
            module = nullptr;
            ClearEntryPoints();
            return false;
        }
    } else if (bind && !engineApi) {
        Bind();
    }
    // Reached after a new load and for a library already loaded; a failed load leaves path as it
    // was.
    path.Assign(wanted);
    return true;
}

// A second call in a row does nothing, because the first leaves these pointers null. The end call
// has to come before the module is freed, since its code lives in that module.
void ScriptInterfaceLibrary::Unload() {
    engineApi.reset();
    if (mirrowEnd != nullptr) {
        mirrowEnd();
    }
    if (module != nullptr) {
        Platform::FreeLibraryModule(module);
    }
    module = nullptr;
    // Stale pointers would lead into freed code and still pass the null tests.
    ClearEntryPoints();
}

}  // namespace Script
}  // namespace Tovra
