/*
 * Sets up the camera and shadow map property groups and keeps some of their values on permitted
 * steps. Each constructor works in a fixed order: it assigns start values, registers the
 * properties, builds the shared defaults if no earlier instance did, and subscribes its change
 * handlers last. From then on a change to a projection value can turn a short focal length into 0,
 * and a new cascade level or resolution is rounded. The background texture is brought in line with
 * its path by Apply or LoadBackgroundTexture.
 */
#include "Scene/PropertyCamera.h"

#include "Component/ComponentBase.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Scene {

using Component::Property;
using Math3D::Vector2;

namespace {
// One table for each kind of group, shared by its instances: the first one constructed fills it,
// and each instance points to it through defaults.
Component::PropertyDefault cameraDefaults;
Component::PropertyDefault shadowDefaults;
}  // namespace

PropertyCamera::PropertyCamera() {
    name = BasicType::InternString("Camera");
    key = -1;
    renderOrder.value = 0.0f;
    clearDepth.value = true;
    clearColor.value = false;
    layerFilter.value = -9;
    nearViewPlane.value = 0.05f;
    farViewPlane.value = 2000.0f;
    farViewPlaneSky.value = 1000000.0f;
    // 50 mm is far above the limit in IsOrthographic, so a new camera starts in perspective.
    // OrthographicViewSize already holds a usable size for when the focal length becomes 0.
    focalLength.value = 50.0f;
    aspectRatio.value = 1.0f;
    focusingDistance.value = 5.0f;
    orthographicViewSize.value = 50.0f;
    offset.value = Vector2(0.0f, 0.0f);
    viewPortCenter.value = Vector2(0.0f, 0.0f);
    viewPortSize.value = Vector2(2.0f, 2.0f);
    enableCulling.value = true;
    backColor.value = Math3D::Color(0.1f, 0.1f, 0.2f, 1.0f);
    drawGrid.value = false;
    gridAlpha.value = 0.5f;
    gridInterval.value = 1.0f;
    backgroundType.value = TypeBackgroundType::Sky;
    wireFrame.value = false;
    stereoCamera.value = false;
    stereoEyeOffset.value = 0.0f;
    cullCamera.classFilter = BasicType::InternString("Container");
    // These five are not registered as properties below, so the defaults table does not cover them
    // and their start values have to be set here.
    nearDepthPlane.value = 0.0f;
    farDepthPlane.value = 0.0f;
    farClamp.value = 1.0f;
    dofEnable.value = 0.0f;
    focalSize.value = 0.0f;

    // Each property is handed the address of a member, so that member must stay in place for as
    // long as the property is used.
    AddProperty(new Property("RenderOrder", "Order", "", &renderOrder, 0, 0,
                             "멀티 카메라 렌더를 위한 렌더링 순서 지정"));
    AddProperty(
        new Property("ClearDepth", "", "", &clearDepth, 0, 0, "렌더링 전에 Depth 버퍼를 지울지 여부"));
    AddProperty(
        new Property("ClearColor", "", "", &clearColor, 0, 0, "렌더링 전에 Color 버퍼를 지울지 여부"));
    AddProperty(new Property("LayerFilter", "", "", &layerFilter, 0, 0, "Layer 선택 마스크"));
    AddProperty(new Property("NearViewPlane", "Distance", "", &nearViewPlane, 0, 0, "평면 최소 거리"));
    AddProperty(new Property("FarViewPlane", "Distance", "", &farViewPlane, 0, 0, "평면 최대 거리"));
    AddProperty(
        new Property("FarViewPlaneSky", "Distance", "", &farViewPlaneSky, 0, 0, "평면 하늘 최대 거리"));
    // An edit that leaves the focal length below 10 ends up as 0 through OnProjectionChanged, so
    // in practice the orthographic view begins well above the limit named in this text.
    AddProperty(
        new Property("FocalLength", "Distance", "mm", &focalLength, 0, 0,
                     "FocalLength가 0이면(0.1이하)Perspective가 아닌 Orhthographic View (쿼터뷰) 로 동작됨"));
    AddProperty(new Property("AspectRatio", "Ratio", "", &aspectRatio, 0, 0, "가로 세로 비율"));
    AddProperty(
        new Property("FocusingDistance", "Distance", "", &focusingDistance, 0, 0,
                     " FrameBuffer 처리에서 참조하기 위한 설정 값으로 심도 표현시 촛점 기준 거리 기본 "
                     "one-pass rendering에서는 사용 하지 않음"));
    AddProperty(new Property("OrthographicViewSize", "", "", &orthographicViewSize, 0, 0,
                             "쿼터뷰 화면 구현시 화면의 사이즈"));
    AddProperty(new Property("Offset", "Distance", "", &offset, 0, 0,
                             "화면의 소실점을 중앙에서 이동하고 싶을때. 특수기능"));
    AddProperty(new Property("ViewPortCenter", "Distance", "", &viewPortCenter, 0, 0, "뷰포트의 중심"));
    AddProperty(new Property("ViewPortSize", "Distance", "", &viewPortSize, 0, 0, "뷰포트 사이즈"));
    AddProperty(new Property("EnableCulling", "", "", &enableCulling, 0, 0,
                             "컬링 표현 여부 false시 frustum 검사 안하고 모든 개체를 다 그림 "));
    AddProperty(new Property("BackColor", "", "", &backColor, 0, 0, "렌더 윈도의 기본 배경 색상"));
    AddProperty(new Property("DrawGrid", "", "", &drawGrid, 0, 0, "그리드 표현 여부"));
    AddProperty(new Property("GridAlpha", "", "", &gridAlpha, 0, 0, "그리드 투명도 표시"));
    AddProperty(new Property("GridInterval", "", "", &gridInterval, 0, 0, "그리드 간격"));
    AddProperty(new Property("BackgroundType", "", "", &backgroundType, 0, 0,
                             " 배경 타입\tNone=0, Wall = 1,Skycube = 2"));
    AddProperty(new Property("BackgroundTextureFile", "", "", &backgroundTextureFile, 0, 0, ""));
    AddProperty(new Property("WireFrame", "", "", &wireFrame, 0, 0, "와이어프레임 강제 여부"));
    AddProperty(new Property("StereoCamera", "", "", &stereoCamera, 0, 0, "서라운드 뷰 설정 값"));
    AddProperty(new Property("StereoEyeOffset", "", "", &stereoEyeOffset, 0, 0, "서라운드 뷰 설정 값"));
    AddProperty(new Property("CullCamera", "", "", &cullCamera, 0, 0, "Culling Camera 설정 기능"));
    AddProperty(new Property("RenderToTexture", "", "", &renderToTexture, 0, 0, ""));
    // The members still hold the constructor's values here, which makes them fit to serve as
    // defaults. Building the table before the assignments or registrations above would miss them.
    if (cameraDefaults.IsEmpty())
        BuildDefaults(cameraDefaults);
    defaults = &cameraDefaults;

    // These values share one handler, and the focal length is all it can alter. Changing a plane
    // or the offset therefore just checks the focal length again.
    Component::TypeBase* projection[] = {&nearViewPlane, &farViewPlane, &farViewPlaneSky,     &focalLength,
                                         &aspectRatio,   &offset,       &orthographicViewSize};
    for (Component::TypeBase* value : projection)
        value->changed.Add(this, &OnProjectionChanged);
}

PropertyCamera::~PropertyCamera() {}

// The snap goes one way: 9.9 and negative values become 0, while 10 stays 10. The former focal
// length is not kept, and repeated calls leave 0 as it is.
void PropertyCamera::SnapFocalLength() {
    if (focalLength.value < 10.0f)
        focalLength.value = 0.0f;
}

// The result says nothing about the texture, since the outcome of the load is not passed on.
bool PropertyCamera::Apply() {
    LoadBackgroundTexture();
    return true;
}

// Releasing on an empty path drops the texture of the previous path, which would otherwise stay in
// use. This group puts no handler on the path, so a new path needs a call to this method or to
// Apply.
void PropertyCamera::LoadBackgroundTexture() {
    if (backgroundTextureFile.value.IsEmpty())
        backgroundTexture.Release();
    else
        backgroundTexture.Load(backgroundTextureFile.value);
}

bool PropertyCamera::OnProjectionChanged(void* group, Component::TypeBase*) {
    static_cast<PropertyCamera*>(group)->SnapFocalLength();
    return true;
}

PropertyShadowMap::PropertyShadowMap() {
    name = BasicType::InternString("ShadowMap");
    key = -1;
    // Shadows start switched off. The level 1 and resolution 1024 set below are already permitted
    // steps, so rounding would leave them unchanged.
    useShadowMap.value = false;
    shadowMapDepthMax.value = 50.0f;
    shadowMapCascadeLevel.value = 1;
    shadowMapResolution.value = 1024;
    AddProperty(new Property("UseShadowMap", "", "", &useShadowMap, 0, 0, "그림자맵 사용 여부"));
    AddProperty(new Property("ShadowMapDepthMax", "", "", &shadowMapDepthMax, 0, 0, "그림자맵 최대 깊이"));
    AddProperty(
        new Property("ShadowMapCascadeLevel", "", "", &shadowMapCascadeLevel, 0, 0, "그림자맵 단계 갯수"));
    AddProperty(new Property("ShadowMapResolution", "", "", &shadowMapResolution, 0, 0, "그림자맵 해상도"));
    // As for the camera, the first instance supplies the defaults, before a handler or an edit can
    // touch its values.
    if (shadowDefaults.IsEmpty())
        BuildDefaults(shadowDefaults);
    defaults = &shadowDefaults;
    shadowMapCascadeLevel.changed.Add(this, &OnCascadeLevelChanged);
    shadowMapResolution.changed.Add(this, &OnResolutionChanged);
}

PropertyShadowMap::~PropertyShadowMap() {}

// Rounds down to a permitted level: 3 becomes 2 and 7 becomes 4. Zero and negative levels are
// raised to 1.
int PropertyShadowMap::SnapCascadeLevel(int level) {
    if (level <= 1)
        return 1;
    if (level <= 3)
        return 2;
    return 4;
}

// Rounds down between the ends, so 1500 becomes 1024 and 4095 becomes 2048. Anything below 512,
// including zero and negative values, is raised to 512, and anything above 4096 is cut to it.
int PropertyShadowMap::SnapResolution(int resolution) {
    if (resolution < 1024)
        return 512;
    if (resolution < 2048)
        return 1024;
    if (resolution < 4096)
        return 2048;
    return 4096;
}

// Writes the rounded level over the entered one, so later readers see a permitted step. Rounding a
// permitted step gives the same step, so running this twice does no harm.
bool PropertyShadowMap::OnCascadeLevelChanged(void* group, Component::TypeBase*) {
    PropertyShadowMap* self = static_cast<PropertyShadowMap*>(group);
    self->shadowMapCascadeLevel.value = SnapCascadeLevel(self->shadowMapCascadeLevel.value);
    return true;
}

// Works like the cascade handler: context is the group given at subscription, and the entered
// resolution is replaced, not kept beside the rounded one.
bool PropertyShadowMap::OnResolutionChanged(void* group, Component::TypeBase*) {
    PropertyShadowMap* self = static_cast<PropertyShadowMap*>(group);
    self->shadowMapResolution.value = SnapResolution(self->shadowMapResolution.value);
    return true;
}

}  // namespace Scene
}  // namespace Tovra
