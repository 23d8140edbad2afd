#pragma once

#include "Component/ComponentBase.h"
#include "Component/PropertyInstance.h"

namespace Tovra {
namespace Component {

// A component with the standard "Instance" group: containers and the engine's file objects.
class ComponentArchivable : public ComponentBase {
public:
    static constexpr int kRecordVersion = 1;

    ComponentArchivable();
    ~ComponentArchivable() override;

    // uint16 version 1, then the component record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    virtual bool IsSelected();
    virtual void SetSelected(bool selected);
    virtual bool IsLocked();
    virtual void SetLocked(bool locked);

    static bool IsKindOfClass(BasicType::InternString className);
    static ComponentBase* Create();

    const BasicType::String& GetName() const { return instance.nameValue.value; }
    bool IsEnabled() const { return instance.enabled.value; }
    PropertyInstance& GetInstance() { return instance; }

protected:
    PropertyInstance instance;
};

}  // namespace Component
}  // namespace Tovra
