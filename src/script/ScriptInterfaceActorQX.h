#pragma once
// The actor of a class compiled into the project's script library: it creates the library's object
// by the script's file name, reads its field list, writes the stored field values into it and passes
// the life-cycle calls and events on through the library's entry points.
#include <string>
#include <utility>
#include <vector>

#include "foundation/Path.h"
#include "script/ScriptInterfaceActor.h"

namespace Tovra {
namespace Script {

class ScriptInterfaceLibrary;

class ScriptInterfaceActorQX : public ScriptInterfaceActor {
public:
    ScriptInterfaceActorQX();
    // Makes no library call: the library object is not handed back.
    ~ScriptInterfaceActorQX() override;

    // Creates the library object and reads its fields; while LibraryFieldScanOnly is on, the library is
    // unloaded again and the actor stays inactive. True.
    bool Load(const FileIO::Path& path) override;
    bool IsActive() override { return libraryObject != nullptr; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate(uint32_t idLow, uint32_t idHigh) override;
    void OnDestroy() override;
    void OnMessage(const char* name, int32_t value, const float a[4], const float b[4]) override;
    void* ScriptInstance() override { return libraryObject; }
    void CreateFields() override;
    void WriteFields() override;

    // The (base type, element name) pairs of a reported field: "Vector3[3]" named p gives p[0], p[1]
    // and p[2]; no count, or a count below 1, gives the field itself.
    static std::vector<std::pair<std::string, std::string>> SplitArrayField(const char* type,
                                                                            const char* name);

    void* libraryObject = nullptr;
    FileIO::Path path;

private:
    // The loader, with the engine's functions bound while there is an object to call.
    ScriptInterfaceLibrary& LibraryForCall();
    // Calls visit with each pair of every field the library object reports that is not "private".
    template <class Visit>
    void WalkLibraryFields(Visit visit);
};

}  // namespace Script
}  // namespace Tovra
