// How each kind of layer writes its value into a component of the animated container.
#include "Object/Animation/Base/AnimationLayer.h"

#include "Object/Animation/Base/AnimationGuiTargets.h"
#include "Component/ContainerComponent.h"
#include "Component/TypePath.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Animation {

using Component::ContainerComponent;
using FileIO::Path;
using Math3D::Color;
using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;
using Resource::PropertyMaterial;

namespace {

const AnimationGuiTargets* guiTargets = nullptr;

bool Fire(Component::TypeBase& value) {
    return value.changed.Invoke(&value);
}

// A layer writes only to a target of its own and only with keys.
template <class T>
bool Applicable(const AnimationLayer<T>& layer, ContainerComponent* target) {
    return target && layer.HoldsKind(layer.kind) && layer.curve.GetKeyCount() > 0;
}

// Evaluates over the stored value; a different value is kept and its owner's change list fired.
template <class T>
void StoreIfChanged(const AniCurveKeys<T>& curve, float time, T& stored, Component::TypeBase& owner) {
    T value = stored;
    curve.Evaluate(time, value);
    if (value == stored)
        return;
    stored = value;
    Fire(owner);
}

// The material of a model's mesh node (by class name) or of a rigid mesh (by kind); null for
// other components.
PropertyMaterial* MeshMaterialOf(ContainerComponent* target) {
    if (target->GetClassName() == EngineNames::FbxNodeMesh) {
        Fbx::FbxNodeMesh* node = dynamic_cast<Fbx::FbxNodeMesh*>(target);
        return node ? node->GetMaterialProperty() : nullptr;
    }
    if (target->IsKindOf(EngineNames::RigidMesh)) {
        if (Scene::RigidMesh* mesh = dynamic_cast<Scene::RigidMesh*>(target))
            return mesh->GetMaterialProperty();
    }
    return nullptr;
}

// The targets of colour and opacity layers: a mesh's material, a light or a GUI widget.
struct ColorTarget {
    PropertyMaterial* material = nullptr;
    Scene::Light* light = nullptr;
    ContainerComponent* widget = nullptr;
};

ColorTarget ColorTargetOf(ContainerComponent* target) {
    ColorTarget found;
    if (target->GetClassName() == EngineNames::FbxNodeMesh) {
        found.material = MeshMaterialOf(target);
        return found;
    }
    if (target->IsKindOf(EngineNames::Light)) {
        found.light = dynamic_cast<Scene::Light*>(target);
        return found;
    }
    if (target->IsKindOf(EngineNames::EGuiWidget)) {
        if (guiTargets && guiTargets->getWidgetColor && guiTargets->setWidgetColor)
            found.widget = target;
        return found;
    }
    found.material = MeshMaterialOf(target);
    return found;
}

// The texture path a texture layer drives, by the target's class.
Component::TypePath* TexturePathOf(ContainerComponent* target) {
    const BasicType::InternString className = target->GetClassName();
    if (className == EngineNames::EGuiTexture)
        return guiTargets && guiTargets->texturePathOf ? guiTargets->texturePathOf(target) : nullptr;
    if (className == EngineNames::Camera) {
        Scene::Camera* camera = dynamic_cast<Scene::Camera*>(target);
        return camera ? &camera->property.backgroundTextureFile : nullptr;
    }
    PropertyMaterial* material = MeshMaterialOf(target);
    return material ? &material->textureDiffuse : nullptr;
}

Scene::TransformGroup* TransformOf(ContainerComponent* target) {
    return dynamic_cast<Scene::TransformGroup*>(target);
}

// After a transform write: observers hear of a new segment, then both matrices follow.
void FinishTransform(InterfaceAnimationLayer* layer, int32_t& currentKey, int segment,
                     Scene::TransformGroup* group) {
    if (segment != currentKey) {
        currentKey = segment;
        NotifyAnimationLayerCallbacks(layer);
    }
    group->transform.UpdateLocalMatrix();
    group->UpdateWorldMatrix();
}

}  // namespace

void SetAnimationGuiTargets(const AnimationGuiTargets* targets) {
    guiTargets = targets;
}

const AnimationGuiTargets* GetAnimationGuiTargets() {
    return guiTargets;
}

template <>
void AnimationLayer<Vector3>::Apply(float time, ContainerComponent* target) {
    if (!Applicable(*this, target))
        return;
    Scene::TransformGroup* group = TransformOf(target);
    if (!group)
        return;
    int segment = currentKey;
    // Straight into the values: the properties' change lists stay quiet.
    if (kind == AnimationLayerKind::EulerRotation) {
        Vector3 radians;
        curve.Evaluate(time, radians, &segment);
        Quaternion rotation;
        rotation.FromEulerVector(radians);
        group->transform.rotation.value = rotation;
    } else if (kind == AnimationLayerKind::Position) {
        curve.Evaluate(time, group->transform.position.value, &segment);
    } else {
        curve.Evaluate(time, group->transform.scale.value, &segment);
    }
    FinishTransform(this, currentKey, segment, group);
}

template <>
void AnimationLayer<Quaternion>::Apply(float time, ContainerComponent* target) {
    if (!Applicable(*this, target))
        return;
    Scene::TransformGroup* group = TransformOf(target);
    if (!group)
        return;
    int segment = currentKey;
    curve.Evaluate(time, group->transform.rotation.value, &segment);
    FinishTransform(this, currentKey, segment, group);
}

template <>
void AnimationLayer<Path>::Apply(float time, ContainerComponent* target) {
    if (!Applicable(*this, target))
        return;
    Component::TypePath* texture = TexturePathOf(target);
    if (!texture)
        return;
    Path path;
    curve.Evaluate(time, path);
    if (path.Compare(texture->value))
        return;
    // Keys come from the animation file: one naming a file outside the engine's and the
    // project's folders is never handed to the target.
    if (!path.IsEmpty() && !Resource::IsInsideRegisteredFolders(path))
        return;
    texture->value = path;
    Fire(*texture);
}

template <>
void AnimationLayer<Color>::Apply(float time, ContainerComponent* target) {
    if (!Applicable(*this, target))
        return;
    const ColorTarget found = ColorTargetOf(target);
    if (PropertyMaterial* material = found.material) {
        const Color& diffuse = material->diffuseColor.value;
        const Color current(diffuse.r, diffuse.g, diffuse.b, material->opacity.value);
        Color c = current;
        curve.Evaluate(time, c);
        if (c == current)
            return;
        // The key's alpha is the material's opacity; the diffuse colour stays opaque.
        material->opacity.value = c.a;
        c.a = 1.0f;
        material->diffuseColor.value = c;
        Fire(material->opacity);
        Fire(material->diffuseColor);
    } else if (Scene::Light* light = found.light) {
        StoreIfChanged(curve, time, light->light.lightColor.value, light->light.lightColor);
    } else if (found.widget) {
        Color c;
        guiTargets->getWidgetColor(found.widget, c);
        curve.Evaluate(time, c);
        guiTargets->setWidgetColor(found.widget, c);
    }
}

template <>
void AnimationLayer<float>::Apply(float time, ContainerComponent* target) {
    if (!Applicable(*this, target))
        return;
    const ColorTarget found = ColorTargetOf(target);
    if (PropertyMaterial* material = found.material)
        StoreIfChanged(curve, time, material->opacity.value, material->opacity);
    else if (Scene::Light* light = found.light)
        StoreIfChanged(curve, time, light->light.lightColor.value.a, light->light.lightColor);
    else if (found.widget) {
        Color c;
        guiTargets->getWidgetColor(found.widget, c);
        float alpha = c.a;
        curve.Evaluate(time, alpha);
        if (alpha == c.a)
            return;
        c.a = alpha;
        guiTargets->setWidgetColor(found.widget, c);
    }
}

template <>
void AnimationLayer<Vector2>::Apply(float time, ContainerComponent* target) {
    if (!Applicable(*this, target))
        return;
    PropertyMaterial* material = MeshMaterialOf(target);
    if (!material)
        return;
    Component::TypeVector2& value =
        kind == AnimationLayerKind::UVOffset ? material->uvOffset : material->uvScale;
    StoreIfChanged(curve, time, value.value, value);
}

}  // namespace Animation
}  // namespace Tovra
