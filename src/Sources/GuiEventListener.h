#pragma once
// Lets a component react to the pointer events of another container: the listener sits on that
// container and hands each event, with its own container, to a replaceable callback. Callbacks
// are installed in code and never stored.
#include <cstdint>
#include <functional>

#include "Sources/GuiBaseObject.h"
#include "foundation/Vector2.h"

namespace Tovra {
namespace Gui {

class EGuiEventListener : public EGuiBaseObject {
public:
    static constexpr int kRecordVersion = 1;

    using Container = Component::Container;

    // u16 1, then the rigid mesh's record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    // Each calls its callback, when one is set, with the listener's own container.
    void OnClick() override;
    void OnDoubleClick() override;
    void OnHover(bool entering) override;
    void OnPress(bool pressed) override;
    void OnSelect(bool selected) override;
    void OnScroll(float amount) override;
    void OnDragStart() override;
    void OnDrag(const Math3D::Vector2* movement) override;
    // The dragged object is not passed on.
    void OnDragOver(Container* dragged) override;
    void OnDragOut(Container* dragged) override;
    void OnDragEnd() override;
    void OnDrop(Container* dragged) override;
    void ReservedEventB(int32_t value) override;
    void ReservedEventC(bool value) override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    std::function<void(Container*)> onClick;
    std::function<void(Container*)> onDoubleClick;
    std::function<void(Container*, bool)> onHover;
    std::function<void(Container*, bool)> onPress;
    std::function<void(Container*, bool)> onSelect;
    std::function<void(Container*, float)> onScroll;
    std::function<void(Container*)> onDragStart;
    std::function<void(Container*, Math3D::Vector2)> onDrag;
    std::function<void(Container*)> onDragOver;
    std::function<void(Container*)> onDragOut;
    std::function<void(Container*)> onDragEnd;
    std::function<void(Container*, Container*)> onDrop;
    std::function<void(Container*, int32_t)> onReservedB;
    std::function<void(Container*, bool)> onReservedC;
};

// The container's first listener, created by class name when it has none; null when none can be
// made.
EGuiEventListener* GetOrCreateEventListener(Component::Container* container);

}  // namespace Gui
}  // namespace Tovra
