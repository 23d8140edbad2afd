/*
 * Binds five engine settings to named properties of one group and fills them with their starting
 * values. The first instance built also records the defaults, which later instances share through
 * configDefaults. A change of renderPBR reaches OnRenderPBRChanged, which reloads the shaders to
 * match.
 */
#include "Resource/PropertyConfig.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "render/Context.h"

namespace Tovra {
namespace Resource {

namespace {

// The class's defaults, recorded from the first instance.
Component::PropertyDefault configDefaults;

}  // namespace

PropertyConfig::PropertyConfig() {
    name = BasicType::InternString("Config");
    // Runs before BuildDefaults, so the recorded defaults hold these values.
    SetDefaults();
    AddProperty(new Component::Property("RenderPBR", "", "", &renderPBR, 0, 0, "RenderPBR"));
    AddProperty(
        new Component::Property("VistaleafScreenSize", "", "", &screenSize, 0, 0, "VistaleafScreenSize"));
    AddProperty(
        new Component::Property("VistaleafResizeRatio", "", "", &resizeRatio, 0, 0, "VistaleafResizeRatio"));
    AddProperty(new Component::Property("EnablePython", "", "", &enablePython, 0, 0, "EnablePython"));
    AddProperty(new Component::Property("CodingServerAddress", "", "", &codingServerAddress, 0, 0,
                                        "CodingServerAddress"));
    if (configDefaults.IsEmpty())
        BuildDefaults(configDefaults);
    defaults = &configDefaults;
    // Added last, so nothing set during construction reaches the observer and reloads shaders.
    renderPBR.changed.Add(this, &OnRenderPBRChanged);
}

PropertyConfig::~PropertyConfig() {}

void PropertyConfig::SetDefaults() {
    renderPBR.value = false;
    screenSize.value = Math3D::Vector2(1920.0f, 1080.0f);
    resizeRatio.value = Math3D::Vector2(16.0f, 9.0f);
    enablePython.value = false;
    codingServerAddress.value = "127.0.0.1";
}

bool PropertyConfig::OnRenderPBRChanged(void* group, Component::TypeBase*) {
    // The group is the instance registered in the constructor; true picks shader set 1, false set
    // 0.
    Context::Context::ReloadShaderSet(static_cast<PropertyConfig*>(group)->renderPBR.value ? 1 : 0);
    return true;
}

}  // namespace Resource
}  // namespace Tovra
