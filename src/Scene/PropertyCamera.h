#pragma once
// The "Camera" group of a camera: render order and clears, layer filter, planes, lens, viewport,
// background, grid, stereo, cull camera and render target; and the "ShadowMap" group.
#include "Component/ComponentBase.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Component/TypeVector.h"
#include "Resource/ResourceTexture.h"
#include "Scene/SceneValueTypes.h"

namespace Tovra {
namespace Scene {

class PropertyCamera : public Component::PropertyGroup {
public:
    // At or above this focal length (mm) the view is a perspective.
    static constexpr float kOrthographicBelow = 0.1f;

    PropertyCamera();
    ~PropertyCamera() override;

    bool IsOrthographic() const { return focalLength.value < kOrthographicBelow; }
    // A focal length below 10 mm becomes 0, which selects the orthographic view.
    void SnapFocalLength();
    // Acquires the background texture again from BackgroundTextureFile; true.
    bool Apply() override;
    // Acquires the background texture from BackgroundTextureFile; an empty path releases it.
    void LoadBackgroundTexture();

    Component::TypeFloat renderOrder;
    Component::TypeBool clearDepth;
    Component::TypeBool clearColor;
    Component::TypeLayer layerFilter;
    Component::TypeFloat nearViewPlane;
    Component::TypeFloat farViewPlane;
    Component::TypeFloat farViewPlaneSky;
    Component::TypeFloat focalLength;
    Component::TypeFloat aspectRatio;
    Component::TypeFloat focusingDistance;
    Component::TypeFloat orthographicViewSize;
    Component::TypeVector2 offset;
    Component::TypeVector2 viewPortCenter;
    Component::TypeSize2 viewPortSize;
    Component::TypeBool enableCulling;
    Component::TypeColor backColor;
    Component::TypeBool drawGrid;
    Component::TypeFloat gridAlpha;
    Component::TypeFloat gridInterval;
    TypeBackgroundType backgroundType;
    Resource::TypeTexture backgroundTextureFile;
    Component::TypeBool wireFrame;
    Component::TypeBool stereoCamera;
    Component::TypeFloat stereoEyeOffset;
    Component::TypeComponent<Component::ComponentBase> cullCamera;
    Resource::TypeTexture renderToTexture;

    // Working values of the depth-of-field effect, read by materials; not properties.
    Component::TypeFloat nearDepthPlane;
    Component::TypeFloat farDepthPlane;
    Component::TypeFloat farClamp;
    Component::TypeFloat dofEnable;
    Component::TypeFloat focalSize;
    Resource::ResourceTexture backgroundTexture;

private:
    static bool OnProjectionChanged(void* group, Component::TypeBase* value);
};

class PropertyShadowMap : public Component::PropertyGroup {
public:
    PropertyShadowMap();
    ~PropertyShadowMap() override;

    // 1, 2 or 4 levels.
    static int SnapCascadeLevel(int level);
    // 512, 1024, 2048 or 4096 texels.
    static int SnapResolution(int resolution);

    Component::TypeBool useShadowMap;
    Component::TypeFloat shadowMapDepthMax;
    Component::TypeInt shadowMapCascadeLevel;
    Component::TypeInt shadowMapResolution;
    // Sent as the last component of "ShadowMapInfo"; not a property.
    bool shadowFlag = false;

private:
    static bool OnCascadeLevelChanged(void* group, Component::TypeBase* value);
    static bool OnResolutionChanged(void* group, Component::TypeBase* value);
};

}  // namespace Scene
}  // namespace Tovra
