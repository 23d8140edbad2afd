/*
 * Registers the GUI's classes and creators from two constant tables, so adding a class means
 * adding a row and not another call. One guarded entry point runs the steps in a fixed order: the
 * core component module, the runtime classes, the animation targets, the optional script hook and
 * finally the creators. The guard and the hook are process-wide state without a lock. The
 * accessors at the end expose the same tables by index, so a caller can walk exactly the rows that
 * registration walks.
 */
#include "Sources/GuiModule.h"

#include "Component/ComponentModule.h"
#include "Sources/GuiAnimationTargets.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiEventListener.h"
#include "Sources/GuiFont.h"
#include "Sources/GuiGrid.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiProgressBar.h"
#include "Sources/GuiRoot.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiSprite.h"
#include "Sources/GuiSpringMotion.h"
#include "Sources/GuiSpriteAnimation.h"
#include "Sources/GuiTable.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiTweens.h"
#include "Sources/GuiWidgetContainer.h"
#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleContainerSet.h"
#include "Sources/PointCloudRenderer.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Gui {

namespace {

// Read once, during the first RegisterGuiModule; a hook installed after that is stored but not
// called from here.
ScriptInterfaceHook scriptInterfaceHook = nullptr;
// Set on the first registration and not cleared again in this code, so the steps run once per
// process.
bool guiModuleRegistered = false;

// The GUI's runtime classes in registration order, each filled when its class is built.
// "EGuiBaseObject" is listed twice; the registry ignores the second. EGuiRect, EGuiWidget,
// EGuiBasicSprite, EGuiButtonColor, EGuiTweener and EGuiWidgetContainer are bases only and are
// never registered.
const GuiRuntimeClassEntry kGuiRuntimeClasses[] = {
    {"EGuiRoot", "EGuiGroup", &EGuiRoot::Create, &EGuiRoot::IsKindOfClass},
    {"EGuiCamera", "EGuiGroup", &EGuiCamera::Create, &EGuiCamera::IsKindOfClass},
    {"EGuiPanel", "EGuiGroup", &EGuiPanel::Create, &EGuiPanel::IsKindOfClass},
    {"EGuiTexture", "EGuiGroup", &EGuiTexture::Create, &EGuiTexture::IsKindOfClass},
    {"EGuiCollider", "EGuiGroup", &EGuiCollider::Create, &EGuiCollider::IsKindOfClass},
    {"EGuiEventListener", "etc", &EGuiEventListener::Create, &EGuiEventListener::IsKindOfClass},
    {"EGuiSprite", "EGuiGroup", &EGuiSprite::Create, &EGuiSprite::IsKindOfClass},
    {"EGuiSpriteAnimation", "EGuiGroup", &EGuiSpriteAnimation::Create, &EGuiSpriteAnimation::IsKindOfClass},
    {"EGuiButton", "EGuiGroup", &EGuiButton::Create, &EGuiButton::IsKindOfClass},
    {"EGuiImageButton", "EGuiGroup", &EGuiImageButton::Create, &EGuiImageButton::IsKindOfClass},
    {"EGuiToggle", "EGuiGroup", &EGuiToggle::Create, &EGuiToggle::IsKindOfClass},
    {"EGuiGrid", "EGuiGroup", &EGuiGrid::Create, &EGuiGrid::IsKindOfClass},
    {"EGuiTable", "EGuiGroup", &EGuiTable::Create, &EGuiTable::IsKindOfClass},
    {"EGuiProgressBar", "EGuiGroup", &EGuiProgressBar::Create, &EGuiProgressBar::IsKindOfClass},
    {"EGuiScrollBar", "EGuiGroup", &EGuiScrollBar::Create, &EGuiScrollBar::IsKindOfClass},
    {"EGuiScrollView", "EGuiGroup", &EGuiScrollView::Create, &EGuiScrollView::IsKindOfClass},
    {"EGuiSlider", "EGuiGroup", &EGuiSlider::Create, &EGuiSlider::IsKindOfClass},
    {"EGuiSpringPanel", "EGuiGroup", &EGuiSpringPanel::Create, &EGuiSpringPanel::IsKindOfClass},
    {"EGuiSpringPosition", "EGuiGroup", &EGuiSpringPosition::Create, &EGuiSpringPosition::IsKindOfClass},
    {"EGuiTweenAlpha", "EGuiGroup", &EGuiTweenAlpha::Create, &EGuiTweenAlpha::IsKindOfClass},
    {"EGuiTweenColor", "EGuiGroup", &EGuiTweenColor::Create, &EGuiTweenColor::IsKindOfClass},
    {"EGuiBaseObject", "EGuiGroup", &EGuiBaseObject::Create, &EGuiBaseObject::IsKindOfClass},
    {"EGuiTweenFill", "EGuiGroup", &EGuiTweenFill::Create, &EGuiTweenFill::IsKindOfClass},
    {"EGuiTweenFOV", "EGuiGroup", &EGuiTweenFOV::Create, &EGuiTweenFOV::IsKindOfClass},
    {"EGuiTweenHeight", "EGuiGroup", &EGuiTweenHeight::Create, &EGuiTweenHeight::IsKindOfClass},
    {"EGuiTweenOrthoSize", "EGuiGroup", &EGuiTweenOrthoSize::Create, &EGuiTweenOrthoSize::IsKindOfClass},
    {"EGuiTweenPosition", "EGuiGroup", &EGuiTweenPosition::Create, &EGuiTweenPosition::IsKindOfClass},
    {"EGuiTweenRotation", "EGuiGroup", &EGuiTweenRotation::Create, &EGuiTweenRotation::IsKindOfClass},
    {"EGuiTweenScale", "EGuiGroup", &EGuiTweenScale::Create, &EGuiTweenScale::IsKindOfClass},
    {"EGuiTweenTransform", "EGuiGroup", &EGuiTweenTransform::Create, &EGuiTweenTransform::IsKindOfClass},
    {"EGuiTweenVolume", "EGuiGroup", &EGuiTweenVolume::Create, &EGuiTweenVolume::IsKindOfClass},
    {"EGuiTweenWidth", "EGuiGroup", &EGuiTweenWidth::Create, &EGuiTweenWidth::IsKindOfClass},
    {"EGuiDragScrollView", "EGuiGroup", &EGuiDragScrollView::Create, &EGuiDragScrollView::IsKindOfClass},
    {"EGuiBaseObject", "EGuiGroup", &EGuiBaseObject::Create, &EGuiBaseObject::IsKindOfClass},
    {"EGuiFont", "EGuiGroup", &EGuiFont::Create, &EGuiFont::IsKindOfClass},
    {"EGuiLabel", "EGuiGroup", &EGuiLabel::Create, &EGuiLabel::IsKindOfClass},
    {"EFxParticleSystem", "EFParticle", &Particle::EFxParticleSystem::Create,
     &Particle::EFxParticleSystem::IsKindOfClass},
    {"EFxBillboardParticleRenderer", "EFParticle", &Particle::EFxBillboardParticleRenderer::Create,
     &Particle::EFxBillboardParticleRenderer::IsKindOfClass},
    {"EPointCloudRenderer", "etc", &EPointCloudRenderer::Create, &EPointCloudRenderer::IsKindOfClass},
};
// Counts rows and not distinct classes: the 39 rows name 38 classes, because EGuiBaseObject takes
// two of them.
constexpr int kGuiRuntimeClassCount = sizeof(kGuiRuntimeClasses) / sizeof(kGuiRuntimeClasses[0]);
// Stops the build when a row is added or removed without this number being changed too, so that a
// row cannot drop out unnoticed.
static_assert(kGuiRuntimeClassCount == 39, "the GUI registers 39 runtime classes");

// The creators in group "etc", in this order; the particle system's comes last.
const GuiCreatorEntry kGuiCreators[] = {
    {"EGuiTexture", &RegisterTextureContainerSet},
    {"EGuiButton", &EGuiButton::RegisterCreator},
    {"EGuiLabel", &EGuiLabel::RegisterCreator},
    {"EGuiSlider", &EGuiSlider::RegisterCreator},
    {"EFxParticleSystem", &Particle::RegisterParticleSystemContainerSet},
};
constexpr int kGuiCreatorCount = sizeof(kGuiCreators) / sizeof(kGuiCreators[0]);

// Walks the table from top to bottom, so a row's position is its place in the registration order.
// The names go in as interned strings, the form in which the classes' own kind tests take them.
void RegisterGuiRuntimeClasses() {
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    for (const GuiRuntimeClassEntry& entry : kGuiRuntimeClasses) {
        if (entry.factory) {
            registry->RegisterConstructor(BasicType::InternString(entry.className), entry.factory,
                                          entry.isKindOf, BasicType::InternString(entry.group));
        }
    }
}

// Calls each row's function with no arguments; the row's name is not used here and serves only
// those who read the table through GetGuiCreator.
void RegisterGuiCreators() {
    for (const GuiCreatorEntry& entry : kGuiCreators) {
        if (entry.registerCreator) {
            entry.registerCreator();
        }
    }
}

}  // namespace

// Replaces the earlier hook, so only the last one installed counts, and null removes it. To take
// effect it has to come before the first registration.
void SetScriptInterfaceHook(ScriptInterfaceHook hook) {
    scriptInterfaceHook = hook;
}

void EGuiModuleInit() {
    RegisterGuiModule();
}

void RegisterGuiModule() {
    if (guiModuleRegistered) {
        return;
    }
    // Set before the work starts and not after it, so a step below that calls back into this
    // function returns at once and does not register everything a second time.
    guiModuleRegistered = true;
    // Comes first, so the core module's registration has run before any GUI class is added to the
    // registry.
    Component::RegisterComponentModule();
    RegisterGuiRuntimeClasses();
    InstallGuiAnimationTargets();
    // Runs after the runtime classes are in the registry and before any creator, so the hook can
    // count on the former but not on the latter.
    if (scriptInterfaceHook) {
        scriptInterfaceHook();
    }
    RegisterGuiCreators();
}

// The upper bound for GetGuiRuntimeClass, with the repeated row included.
int GetGuiRuntimeClassCount() {
    return kGuiRuntimeClassCount;
}

// The caller keeps index between 0 and 38. The reference points into a constant table with static
// lifetime, so it may be kept.
const GuiRuntimeClassEntry& GetGuiRuntimeClass(int index) {
    return kGuiRuntimeClasses[index];
}

int GetGuiCreatorCount() {
    return kGuiCreatorCount;
}

// The caller keeps index below GetGuiCreatorCount, which makes 0 to 4 for the present five rows.
const GuiCreatorEntry& GetGuiCreator(int index) {
    return kGuiCreators[index];
}

}  // namespace Gui
}  // namespace Tovra
