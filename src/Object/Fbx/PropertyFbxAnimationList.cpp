/*
 * Shows a scene's animation files and clip settings as editable properties and writes edits back.
 * Rebuild discards the old rows, then adds one file value per listed path and three clip values
 * for each animation that is loaded. The files and clipValues lists hold the values and the
 * properties point at them, so properties are removed first. A file edit updates and saves the
 * scene, while a clip edit goes straight to its animation.
 */
#include "Object/Fbx/PropertyFbxAnimationList.h"

#include <cstdio>

#include "Component/Property.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

using Component::Property;

PropertyFbxAnimationList::PropertyFbxAnimationList() {
    name = BasicType::InternString("Animation Files");
    key = -1;
}

PropertyFbxAnimationList::~PropertyFbxAnimationList() {
    RemoveAllProperties();
    DeleteValues();
}

// Expects the properties to be gone already, since they point at these values. Handlers are
// unsubscribed before the lists are emptied.
void PropertyFbxAnimationList::DeleteValues() {
    for (auto& value : files)
        value->changed.Remove(this);
    for (auto& value : clipValues)
        value->changed.Remove(this);
    files.clear();
    clipValues.clear();
}

bool PropertyFbxAnimationList::Rebuild(SceneRoot* scene) {
    // Clearing comes before the null test, so Rebuild with a null scene empties the group and
    // returns false.
    RemoveAllProperties();
    DeleteValues();
    model = scene;
    if (!model)
        return false;
    for (int k = 0; k < model->animationPaths.GetCount(); ++k) {
        auto* file = new TypeAnimationFile;
        FileIO::Path path;
        // A path that cannot be resolved leaves the value at the project folder set by its
        // constructor; the row is still added.
        if (model->ResolveListedPath(model->animationPaths[k], path))
            file->value.Assign(path);
        // One entry per pass, with no exception, keeps files[k] in step with animationPaths[k],
        // which OnFileEdited relies on.
        files.emplace_back(file);
        char label[32];
        // Labels count from 1, so k = 0 gives "Animation File 01".
        std::snprintf(label, sizeof label, "Animation File %02d", k + 1);
        AddProperty(new Property(label, "", "", file, 0, 0, ""));
        // Subscribed after the value is filled in, so that building the list does not set off a
        // save.
        file->changed.Add(this, &OnFileEdited);

        // The animations list may be shorter than the paths or have empty slots; such a file gets
        // its path row but no clip rows.
        FbxAnimation* animation = (k < model->animations.GetCount() && model->animations[k])
                                      ? model->animations[k]->GetAnimation()
                                      : nullptr;
        if (!animation)
            continue;
        // The value carries its animation because the clip handlers ignore their context and work
        // from the value alone.
        auto* useClip = new TypeAnimationBool(animation);
        useClip->value = animation->useClip != 0;
        clipValues.emplace_back(useClip);
        AddProperty(new Property("Use Clip", "", "", useClip, 0, 0, ""));
        useClip->changed.Add(this, &OnUseClipEdited);
        auto* begin = new TypeAnimationFloat(animation);
        begin->value = animation->clipBegin;
        clipValues.emplace_back(begin);
        AddProperty(new Property("Clip Begin", "", "", begin, 0, 0, ""));
        begin->changed.Add(this, &OnClipBeginEdited);
        auto* end = new TypeAnimationFloat(animation);
        end->value = animation->clipEnd;
        clipValues.emplace_back(end);
        AddProperty(new Property("Clip End", "", "", end, 0, 0, ""));
        end->changed.Add(this, &OnClipEndEdited);
    }
    return true;
}

bool PropertyFbxAnimationList::OnFileEdited(void* context, Component::TypeBase*) {
    auto* group = static_cast<PropertyFbxAnimationList*>(context);
    SceneRoot* scene = group->model;
    if (!scene)
        return true;
    // Writes back all names, not just the edited one. The bound matters if the scene's list has
    // become shorter since Rebuild.
    for (size_t k = 0; k < group->files.size(); ++k) {
        if (int(k) < scene->animationPaths.GetCount())
            scene->animationPaths[int(k)] = group->files[k]->value.GetFileName();
    }
    // The new names must be in place before resources are acquired; saving comes last.
    scene->AcquireResources();
    scene->SaveToOwnPath();
    return true;
}

bool PropertyFbxAnimationList::OnUseClipEdited(void*, Component::TypeBase* value) {
    auto* edited = static_cast<TypeAnimationBool*>(value);
    FbxAnimation* animation = edited->animation;
    const uint8_t flag = edited->value ? 1 : 0;
    // An unchanged flag skips the update. Otherwise the animation and its layers get the flag
    // before the length is worked out again.
    if (animation && animation->useClip != flag) {
        animation->useClip = flag;
        animation->SetLayerClipFlags(flag);
        animation->UpdateLength();
    }
    return true;
}

bool PropertyFbxAnimationList::OnClipBeginEdited(void*, Component::TypeBase* value) {
    // The cast holds because Rebuild subscribes this handler only to TypeAnimationFloat values;
    // the same goes for OnClipEndEdited.
    auto* edited = static_cast<TypeAnimationFloat*>(value);
    if (edited->animation)
        edited->animation->SetClipBegin(edited->value);
    return true;
}

bool PropertyFbxAnimationList::OnClipEndEdited(void*, Component::TypeBase* value) {
    auto* edited = static_cast<TypeAnimationFloat*>(value);
    if (edited->animation)
        edited->animation->SetClipEnd(edited->value);
    return true;
}

}  // namespace Fbx
}  // namespace Tovra
