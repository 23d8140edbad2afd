#pragma once
// The one loader of the project's compiled script library ("Script/Project.dll" under the project):
// its module, its entry points and whether the engine's functions are bound into it.
#include <memory>

#include "foundation/Path.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {

// Present while the interface maps have run for the loaded library.
class ScriptInterfaceEngineAPI {
public:
    virtual ~ScriptInterfaceEngineAPI();
    int reserved = 0;
};

class ScriptInterfaceLibrary {
public:
    static ScriptInterfaceLibrary& Instance();
    // Unloads the library.
    virtual ~ScriptInterfaceLibrary();
    ScriptInterfaceLibrary(const ScriptInterfaceLibrary&) = delete;
    ScriptInterfaceLibrary& operator=(const ScriptInterfaceLibrary&) = delete;

    // Makes sure the library is loaded and, with bind, that the engine's functions are bound into it.
    // A library being loaded is bound before its first entry point runs, with bind or without.
    // False when it cannot be loaded or its Qm2Qx_MirrowBegin refuses (the module is freed again).
    bool Load(bool bind);
    // Drops the binding, calls Qm2Qx_MirrowEnd and frees the module.
    void Unload();
    bool IsLoaded() const { return module != nullptr; }
    bool IsBound() const { return engineApi != nullptr; }

    FileIO::Path path;
    void* module = nullptr;
    Qm2Qx_MirrowBegin_Fn* mirrowBegin = nullptr;
    Qm2Qx_MirrowEnd_Fn* mirrowEnd = nullptr;
    Qm2Qx_ActorCreate_Fn* actorCreate = nullptr;
    Qm2Qx_ActorDelete_Fn* actorDelete = nullptr;
    Qm2Qx_ActorMethod_Fn* actorMethodUpdate = nullptr;
    Qm2Qx_ActorMethod_Fn* actorMethodOnEnable = nullptr;
    Qm2Qx_ActorMethod_Fn* actorMethodOnDisable = nullptr;
    Qm2Qx_ActorMethodOnCreate_Fn* actorMethodOnCreate = nullptr;
    Qm2Qx_ActorMethod_Fn* actorMethodOnDestroy = nullptr;
    Qm2Qx_ActorMethodOnMessage_Fn* actorMethodOnMessage = nullptr;
    Qm2Qx_ActorFieldRead_Fn* actorFieldRead = nullptr;
    Qm2Qx_ActorFieldWrite_Fn* actorFieldWrite = nullptr;
    Qm2Qx_GetClassName_Fn* getClassName = nullptr;
    Qm2Qx_GetFieldNum_Fn* getFieldNum = nullptr;
    Qm2Qx_GetFieldText_Fn* getFieldName = nullptr;
    Qm2Qx_GetFieldText_Fn* getFieldType = nullptr;
    Qm2Qx_GetFieldText_Fn* getFieldAccessor = nullptr;
    std::unique_ptr<ScriptInterfaceEngineAPI> engineApi;

private:
    ScriptInterfaceLibrary();
    void LookUpEntryPoints();
    void ClearEntryPoints();
    void Bind();
};

}  // namespace Script
}  // namespace Tovra
