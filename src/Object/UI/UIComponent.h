#pragma once
// The layout values of a 2D interface element (size, pivot, pixel-perfect switch): data that
// scenes save and load and scripts read and write. It neither draws nor updates.
#include "Component/ContainerComponent.h"
#include "Object/UI/PropertyUI.h"

namespace Tovra {
namespace UI {

class UIComponent : public Component::ContainerComponent {
public:
    static constexpr int kRecordVersion = 1;

    UIComponent();
    ~UIComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();
    static Component::ComponentBase* Create();

    PropertyUI uiProperty;
};

}  // namespace UI
}  // namespace Tovra
