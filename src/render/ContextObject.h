#pragma once
// The bases of everything bound to a render context. A device object also
// registers itself by address so that the context can release and restore its
// GPU resources.
#include <cstdint>

namespace Tovra {
namespace Context {

class Context;

class ContextObject {
public:
    // Binds to the context current at construction (null when none exists yet).
    ContextObject();
    virtual ~ContextObject();
    ContextObject(const ContextObject&) = delete;
    ContextObject& operator=(const ContextObject&) = delete;

    // Called once per frame while the object is in its context's update list.
    virtual bool Update();

    Context* GetContext() const { return context; }

protected:
    friend class Context;
    friend class ContextImpl;
    Context* context;

private:
    // In the context's update list: objects made and dropped per draw (link sets) never are, and
    // skip the list's search when they go.
    bool listedForUpdate = false;
};

// Device-object kinds, restored in ascending order after a device loss; the
// negative default kind comes last.
enum ContextDeviceObjectKind : int32_t {
    KindDefault = -1,
    KindShaderStage = 1,
    KindShaderProgram = 2,
    KindBufferOrTarget = 3,
};

class ContextDeviceObject : public ContextObject {
public:
    ContextDeviceObject();
    ~ContextDeviceObject() override;

    virtual bool ReleaseDeviceObjects();
    virtual bool RestoreDeviceObjects();

    int32_t kind;
};

}  // namespace Context
}  // namespace Tovra
