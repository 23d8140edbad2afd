#pragma once
// The "UI" group: the size, pivot and pixel-perfect switch of a 2D interface element.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeVector.h"

namespace Tovra {
namespace UI {

class PropertyUI : public Component::PropertyGroup {
public:
    PropertyUI();
    ~PropertyUI() override;

    Component::TypeVector2 size;
    Component::TypeVector2 pivot;
    Component::TypeBool pixelPerfect;
};

}  // namespace UI
}  // namespace Tovra
