/*
 * Implements a post effect whose two settings, a gamma value and a filter number, reach the shader
 * as constants. The property group exposes both for editing and shares one table of defaults
 * between its instances. Apply hands the work to the inherited single-pass routine, and
 * AddPassConstants supplies the numbers for that pass. The filter number is an enumerated type
 * with a lazily filled name table.
 */
#include "render/ColorFilter.h"

#include "Component/PropertyDefault.h"
#include "Component/TypeEnumerator.h"
#include "foundation/Vector4.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/EffectConstants.h"

namespace Tovra {
namespace Renderer {

namespace {

bool colorFilterTypeRegistered = false;
Component::PropertyDefault colorFilterDefaults;

const BasicType::InternString& ColorFilterName() {
    static const BasicType::InternString name("ColorFilter");
    return name;
}

}  // namespace

TypeColorFilter::TypeColorFilter() {
    context = nullptr;  // class default tables outlive every render context
    RegisterType(1041, &TypeColorFilter::Create, colorFilterTypeRegistered);
}

Component::TypeBase* TypeColorFilter::Create() {
    return new TypeColorFilter;
}

Component::TypeBase* TypeColorFilter::Clone() const {
    // Copies the value and the own enumerator, not the result of GetEnumerator(), so a value on
    // the shared table gives a copy that uses the shared table too.
    TypeColorFilter* copy = new TypeColorFilter;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

Component::TypeEnumerator* TypeColorFilter::GetEnumerator() const {
    static Component::TypeEnumerator table;
    if (OwnEnumerator())
        return OwnEnumerator();
    // Filled on the first call that needs it; the count test keeps later calls from adding the
    // four names again.
    if (table.GetCount() == 0) {
        // The listing order is not the order of the numbers.
        table.Add(BasicType::InternString("Default"), Default);
        table.Add(BasicType::InternString("Inverse"), Inverse);
        table.Add(BasicType::InternString("Sepia"), Sepia);
        table.Add(BasicType::InternString("Grey"), Grey);
    }
    return &table;
}

PropertyColorFilter::PropertyColorFilter() : PropertyPostEffect("ColorFilter") {
    filterSwitch.value = TypeColorFilter::Default;
    AddGamma();
    AddEffectProperty("FilterSwitch", &filterSwitch, "칼라 필터");
    AddEnabled();
    // The first instance builds the shared defaults after its value is set and its properties are
    // added; later instances just point at the result.
    if (colorFilterDefaults.IsEmpty())
        BuildDefaults(colorFilterDefaults);
    defaults = &colorFilterDefaults;
}

ColorFilter::ColorFilter() {
    UseGroup(&property);
}

ColorFilter::~ColorFilter() {}

bool ColorFilter::IsKindOfClass(BasicType::InternString className) {
    // Falls back to the base class, so the names PostEffect accepts match as well.
    return className == ColorFilterName() || PostEffect::IsKindOfClass(className);
}

Component::ComponentBase* ColorFilter::Create() {
    return new ColorFilter;
}

bool ColorFilter::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString ColorFilter::GetClassName() const {
    return ColorFilterName();
}

void ColorFilter::BuildPrograms() {
    BuildProgram(*mainProgram, "DefaultFrame", "TestFrame");
    BuildProgram(*readbackProgram, "DefaultFrame", "TestFrame");
}

bool ColorFilter::Apply(const Scene::CameraRenderParameter* parameter, RenderFrameBuffer* input,
                        bool toOutputBuffer) {
    return ApplySinglePass(parameter, input, toOutputBuffer, "*ColorFilter");
}

void ColorFilter::AddPassConstants(EffectConstants& constants) {
    constants.Add("Gamma", Math3D::Vector4(property.gamma.value, 0, 0, 0));
    // The number travels in x as a float: Inverse is sent as (2, 0, 0, 0).
    constants.Add("FilterSwitch", Math3D::Vector4(static_cast<float>(property.filterSwitch.value), 0, 0, 0));
}

}  // namespace Renderer
}  // namespace Tovra
