#pragma once
// The engine side of one script attached to one script component: it names the script, holds its
// exported fields and turns the component's life-cycle calls and events into calls on the script
// object. This base is also the plain actor of files of no known kind: it does nothing.
#include <cstdint>
#include <memory>

#include "Scene/ScriptStepMember.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Script {

class ActorPropertyData;

class ScriptInterfaceActor : public Scene::ScriptStepActor {
public:
    enum Kind { KindPlain = 0, KindLibrary = 1, KindPython = 2 };

    ScriptInterfaceActor();
    // Makes no script call.
    ~ScriptInterfaceActor() override;
    ScriptInterfaceActor(const ScriptInterfaceActor&) = delete;
    ScriptInterfaceActor& operator=(const ScriptInterfaceActor&) = delete;

    virtual bool Load(const FileIO::Path& path);
    bool IsActive() override;
    void Update() override;
    virtual void OnEnable();
    virtual void OnDisable();
    void OnCreate(uint32_t idLow, uint32_t idHigh) override;
    virtual void OnDestroy();
    virtual void OnMessage(const char* name, int32_t value, const float a[4], const float b[4]);
    virtual void* ScriptInstance();
    virtual BasicType::String ScriptName() const;
    virtual void CreateFields();
    virtual void WriteFields();

    // After new field data was installed: every field that the previous data held with the same
    // name, type id and value size takes the previous value. Nothing for null.
    void CarryOverValues(ActorPropertyData* previous);
    // Installs data as the field data and answers the previous one (the caller's to delete).
    std::unique_ptr<ActorPropertyData> ReplaceFieldData(ActorPropertyData* data);

    uint64_t id;
    BasicType::String scriptName;
    int kind = KindPlain;
    std::unique_ptr<ActorPropertyData> fieldData;
};

}  // namespace Script
}  // namespace Tovra
