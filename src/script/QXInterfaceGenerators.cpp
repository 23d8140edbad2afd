// The interface generators, one per property group of the declaration lists: each writes the
// engine-side and the script-side texts of its group from a temporary instance with its defaults.
#include "Component/PropertyInstance.h"
#include "Object/Fbx/PropertyFbxAnimation.h"
#include "Object/Fbx/PropertyFbxAnimationList.h"
#include "Object/Fbx/PropertyFbxFile.h"
#include "Object/Fbx/PropertyFbxNodeMesh.h"
#include "Object/PropertyRigidMesh.h"
#include "Object/PropertyShapes.h"
#include "Object/Sound/PropertyListener.h"
#include "Object/Sound/PropertySound.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/PropertyCamera.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiLabelPropertyUI.h"
#include "Sources/GuiProgressBar.h"
#include "Sources/GuiTexturePropertyUI.h"
#include "Sources/GuiWidgetPropertyUI.h"
#include "Sources/ParticleSystem/EFxParticleSystemProperty.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "Scene/PropertyTransform.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "script/PropertyScript.h"
#include "script/QXInterface.h"
#include "script/QXApiDeviceBodies.h"
#include "script/QXApiModelBodies.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace QXInterface {

// Defines one Generate function for each QX_GROUP entry that the list included below expands. The
// group type comes last, as variadic arguments, so that a type containing commas still arrives
// whole. Class, Group and Short are turned into text for the writers, and Shape is pasted into two
// constant names, one kind for each side. The first group sits in its own block and is destroyed
// before the second is built, so each writer gets a fresh instance with default values. The result
// adds both counts: from 0 when nothing was written up to 5, two engine-side and three script-side
// files.
#define QX_GROUP(Class, Group, Short, Shape, Count, Folder, NameSpace, ...)                                 \
    int Generate##Class##Group() {                                                                          \
        int written = 0;                                                                                    \
        {                                                                                                   \
            __VA_ARGS__ sourceGroup;                                                                        \
            written = WritePropertyGroupSource(&sourceGroup, Folder, NameSpace, #Class, #Group, #Short,     \
                                               QX_GROUP_KIND_##Shape);                                      \
        }                                                                                                   \
        __VA_ARGS__ libraryGroup;                                                                           \
        return written + WritePropertyGroupLibrary(&libraryGroup, #Class, #Group, QX_LIBRARY_KIND_##Shape); \
    }
#include "script/QXApiLists.inc"

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra
