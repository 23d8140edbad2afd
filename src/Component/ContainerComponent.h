#pragma once

#include "Component/ComponentBase.h"
#include "Component/PropertyInstance.h"
#include "foundation/CallbackList.h"

namespace Tovra {
namespace Component {

class Container;
class TypeValueAnimator;
class ContainerComponent;

typedef DataCollection::OnDemandCallbackList<ContainerComponent*> ContainerComponentCallbackList;

// A component that lives inside a Container; every scene component derives from it. It writes a
// bare component record.
class ContainerComponent : public ComponentBase {
public:
    ContainerComponent();
    ~ContainerComponent() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    virtual bool OnAttached();
    virtual bool IsSelected();
    virtual void SetSelected(bool selected);
    virtual bool IsLocked();
    virtual void SetLocked(bool locked);
    virtual bool IsEnabled();
    virtual bool SetActive(bool active);
    virtual TypeValueAnimator* GetValueAnimator();
    virtual bool OnRemoved();
    virtual void SetEnabled(bool enabled);
    virtual void OnEnable();
    virtual void OnDisable();
    // After the owner finished loading, with the archive's id offset (0 for a plain load).
    virtual bool AfterLoad(uint64_t idOffset);

    static bool IsKindOfClass(BasicType::InternString className);
    static ComponentBase* Create();

    // The World of the component's scene: the slot-1 component of the owner's root container; null
    // without a container, a root or that slot.
    ContainerComponent* GetWorld() const;

    // The number it was made with (DataCollection::NextCreationNumber): the World's lists keep this
    // order.
    uint64_t CreationNumber() const { return creationNumber; }

    Container* owner;
    bool allowMultiple;
    bool removed;
    int32_t slotIndex;
    ContainerComponentCallbackList destroyedCallbacks;
    // Where padding was: every component keeps its size.
    const uint64_t creationNumber;
    PropertyContainerComponent containerGroup;
};

}  // namespace Component
}  // namespace Tovra
