/*
 * Puts a model file into the scene as a component and plays its animations. A changed file path
 * rebuilds a child container whose FbxNodeRoot mirrors the model's node tree; nodeRootLink leads
 * there, and most work stops quietly while the link or the model is missing. The selection
 * (activeIndex), playState, animation time and loop counter are shared state: the selection
 * methods set them, Update advances them once a clock exists, and Stop resets them and tells the
 * event target. Saved time takes a detour through loadedTime and a message handled a frame later.
 */
#include "Object/Fbx/Fbx.h"

#include <cmath>
#include <cstring>

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "Component/TypeEnumerator.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Scene/ModelServices.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"
#include "foundation/SubTimer.h"

namespace Tovra {
namespace Fbx {

using BasicType::InternString;

namespace {

bool fbxCreatorRegistered = false;

const char* const kAddAnimation = "Add Animation";
const char* const kDeleteAnimation = "Delete Animation";

// The World of a component: the second component of its root container.
Scene::World* FbxWorldOf(Component::ContainerComponent* component) {
    // A component outside a container has no world. Callers take null as a normal case: JoinClock
    // does nothing, and OnMessage does not count isStartPlay.
    Component::Container* root = component->owner ? component->owner->GetRootContainer() : nullptr;
    if (!root || root->GetComponentCount() < 2)
        return nullptr;
    Component::ContainerComponent* second = root->GetComponent(1);
    if (!second || !second->IsKindOf(InternString("World")))
        return nullptr;
    return static_cast<Scene::World*>(second);
}

}  // namespace

Fbx::Fbx() {
    fileProperty.owner = this;
    animationProperty.owner = this;
    animationProperty.model = this;
    animationList.owner = this;
    // The groups are members of this object and are listed by address; OnLoaded applies them in
    // this order, the file before the animation.
    propertyGroups.Add(&fileProperty);
    propertyGroups.Add(&animationProperty);
    // After each group's own handler on the same list.
    fileProperty.fbxFile.changed.Add(this, &OnFbxFileChanged);
    animationProperty.activeAnimation.changed.Add(this, &OnActiveAnimationChanged);
    if (Scene::EditorMode) {
        commands.push_back(kAddAnimation);
        commands.push_back(kDeleteAnimation);
    }
}

Fbx::~Fbx() {
    fileProperty.fbxFile.changed.Remove(this);
    animationProperty.activeAnimation.changed.Remove(this);
    // The enumerator belongs to this object, so a property still pointing at it is cut loose
    // before it goes. An enumerator set by someone else is left in place.
    if (animationProperty.activeAnimation.OwnEnumerator() == enumerator.get())
        animationProperty.activeAnimation.SetOwnEnumerator(nullptr);
    if (animationProperty.idleAnimation.OwnEnumerator() == enumerator.get())
        animationProperty.idleAnimation.SetOwnEnumerator(nullptr);
    updateMember.Leave();
}

InternString Fbx::ClassName() {
    static const InternString name("Fbx");
    return name;
}

InternString Fbx::GetClassName() const {
    return ClassName();
}

bool Fbx::IsKindOfClass(InternString className) {
    return className == ClassName() || DrawableComponent::IsKindOfClass(className);
}

bool Fbx::IsKindOf(InternString className) const {
    return className == ClassName() || DrawableComponent::IsKindOf(className);
}

Component::ComponentBase* Fbx::Create() {
    return new Fbx();
}

// Builds a container with a TransformGroup and an Fbx. The first animation is selected only after
// ResetSelection, which would otherwise wipe the choice. Returns null without a parent or when the
// child cannot be created.
Component::Container* Fbx::CreateInContainer(Component::Container* parent) {
    Component::Container* child = parent ? parent->CreateChild(InternString("Container")) : nullptr;
    if (!child)
        return nullptr;
    child->GetInstance().nameValue.value.AssignText("Fbx");
    child->AddComponent(new Scene::TransformGroup());
    auto* model = new Fbx();
    child->AddComponent(model);
    child->OnLoaded();
    model->ResetSelection();
    if (model->GetModel() && model->GetModel()->animations.GetCount() > 0) {
        model->activeIndex = 0;
        model->playState = kPlaying;
    }
    return child;
}

// Fills the table through which the scene code reaches a model without knowing this class. Each
// entry checks the kind before its cast; a component of another kind counts as invisible and
// transparent, and setting its path or colour does nothing.
void Fbx::InstallModelServices() {
    Scene::ModelServices& services = Scene::GetModelServices();
    services.setModelPath = [](Component::ContainerComponent* model, const FileIO::Path& path) {
        if (model->IsKindOf(ClassName()))
            static_cast<Fbx*>(model)->SetModelPath(path);
    };
    services.selectAnimation = [](Component::ContainerComponent* model, int index) {
        return model->IsKindOf(ClassName()) && static_cast<Fbx*>(model)->SetActiveAnimationByIndex(index);
    };
    services.isVisible = [](Component::ContainerComponent* model) {
        return model->IsKindOf(ClassName()) && static_cast<Fbx*>(model)->IsFbxVisible();
    };
    services.isTransparent = [](Component::ContainerComponent* model) {
        return !model->IsKindOf(ClassName()) || static_cast<Fbx*>(model)->IsFbxTransparent();
    };
    services.setColor = [](Component::ContainerComponent* model, const Math3D::Color& colour) {
        if (model->IsKindOf(ClassName()))
            static_cast<Fbx*>(model)->SetFirstMeshColor(colour);
    };
}

void Fbx::SetFirstMeshColor(const Math3D::Color& colour) {
    FbxNodeRoot* root = GetNodeRoot();
    // Entry 0 is the node root itself, put there by InstantiateModel, so the search starts at 1
    // and ends at the first mesh node.
    for (int i = 1; root && i < root->nodeList.GetCount(); ++i) {
        FbxNodeBase* node = root->GetListedNode(i);
        if (node && node->IsKindOf(FbxNodeMesh::ClassName())) {
            static_cast<FbxNodeMesh*>(node)->SetMaterialColor(colour);
            return;
        }
    }
}

void Fbx::RegisterCreator() {
    // The services are set again on each call, while the flag keeps the creator from being added
    // twice.
    InstallModelServices();
    if (fbxCreatorRegistered)
        return;
    fbxCreatorRegistered = true;
    Component::ContainerSetList::Instance().AddCreator(ClassName(), &CreateInContainer,
                                                       InternString("NoGroup"));
}

FbxNodeRoot* Fbx::GetNodeRoot() {
    Component::ComponentBase* target = nodeRootLink.Get();
    if (!target || !target->IsKindOf(FbxNodeRoot::ClassName()))
        return nullptr;
    return static_cast<FbxNodeRoot*>(target);
}

void Fbx::SetModelPath(const FileIO::Path& path) {
    // The value must be in place before the event, because the handlers read the new path from the
    // property. OnFbxFileChanged then rebuilds the nodes.
    fileProperty.fbxFile.value.Assign(path);
    fileProperty.fbxFile.changed.Invoke(&fileProperty.fbxFile);
}

// The link goes before the base record and the rest after it; Load depends on this order. A new
// field belongs at the end, with a higher kRecordVersion and a version test in Load.
bool Fbx::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    nodeRootLink.Save(ar);
    if (!ComponentBase::Save(ar))
        return false;
    instantiatedPath.Save(ar);
    Component::ArchiveFields::WriteI32(ar, playState);
    Component::ArchiveFields::WriteI32(ar, activeIndex);
    const float time = animationProperty.animationTime.value;
    Component::ArchiveFields::WriteBytes(ar, &time, 4);
    return true;
}

bool Fbx::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version))
        return false;
    if (!ar.CheckVersion(version, kRecordVersion, 262, "Object\\Fbx\\Fbx"))
        return false;
    if (version >= 1 && !nodeRootLink.Load(ar))
        return false;
    if (!ComponentBase::Load(ar))
        return false;
    if (version >= 1) {
        if (!instantiatedPath.Load(ar) || !Component::ArchiveFields::ReadI32(ar, playState) ||
            !Component::ArchiveFields::ReadI32(ar, activeIndex))
            return false;
    }
    // Kept apart from the animation time, because selecting an animation in OnLoaded sets that
    // time to 0. OnMessage seeks to this value afterwards.
    if (version >= 2 && !Component::ArchiveFields::ReadBytes(ar, &loadedTime, 4))
        return false;
    // Puts off the seek to the next frame: it needs the node root and a chosen animation, and does
    // nothing without them.
    Component::MessageDelivery::Instance().PostNextFrame(this, "", nullptr, 0);
    return true;
}

// Finishes what Load began. The message's name and data are not looked at, so any message sent
// here repeats these steps.
int32_t Fbx::OnMessage(const char*, const uint8_t*, int32_t) {
    animationProperty.ResolveEventTarget();
    SeekAnimation(loadedTime);
    Scene::World* world = FbxWorldOf(this);
    // The isStartPlay setting counts only in a world outside edit mode; animationPlay counts in
    // both. The playState read from the file is replaced here, so a saved kStopped becomes
    // kPlaying or kPaused.
    const bool startPlay = world && !world->editMode && animationProperty.isStartPlay.value;
    playState = (startPlay || animationProperty.animationPlay.value) ? kPlaying : kPaused;
    return 0;
}

// The order matters: the flip check and the nodes need the model the file property names, and
// selecting by name needs the node root that InstantiateModel links.
void Fbx::OnLoaded() {
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    CheckFbxFlip();
    InstantiateModel();
    JoinClock();
    SetActiveAnimationByName(animationProperty.activeAnimation.value.GetText());
}

// Unlike OnLoaded this selects no animation itself; the steps before that are the same.
bool Fbx::OnFbxFileChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<Fbx*>(context);
    self->CheckFbxFlip();
    self->InstantiateModel();
    self->JoinClock();
    return true;
}

bool Fbx::OnActiveAnimationChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<Fbx*>(context);
    self->SetActiveAnimationByName(self->animationProperty.activeAnimation.value.GetText());
    return true;
}

void Fbx::JoinClock() {
    Scene::World* world = FbxWorldOf(this);
    if (!world)
        return;
    if (GetModel()) {
        // Below an object that is off it waits for the switch that turns them all on.
        if (owner == nullptr || owner->IsEnabledInTree())
            updateMember.Join(world->GetUpdateMembers());
        // Each call makes a new timer on the world's frame timer, replacing the former one.
        // Without a clock Update plays nothing, which is the state left when the model is gone.
        clock.reset(new Time::SubTimer(&world->GetFrameTimer()));
    } else {
        clock.reset();
        updateMember.Leave();
    }
}

// The enumerator and the animation list are both derived from the model's paths, so they are
// rebuilt together.
bool Fbx::NotifyChanged() {
    Component::ComponentChangedCallbacks.Invoke(this);
    UpdateAnimationEnumerator();
    animationList.Rebuild(GetModel());
    return true;
}

bool Fbx::CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) {
    groups.Add(&animationList);
    return true;
}

// Edits the path list of the model and saves it to its file. The handle array is not rebuilt here,
// so animationPaths and animations can differ in length afterwards; code that uses both must check
// both counts.
bool Fbx::RunCommand(const char* command) {
    SceneRoot* model = GetModel();
    if (!model || !command)
        return true;
    if (std::strcmp(command, kAddAnimation) == 0) {
        model->animationPaths.Add(BasicType::String());
        model->SaveToOwnPath();
    } else if (std::strcmp(command, kDeleteAnimation) == 0) {
        if (model->animationPaths.GetCount() > 0) {
            model->animationPaths.RemoveAt(model->animationPaths.GetCount() - 1);
            model->SaveToOwnPath();
        }
    }
    return true;
}

// Rewinds and refills the loop counter in any case, but drops the selection only when there is a
// node root.
void Fbx::ResetSelection() {
    animationProperty.animationTime.value = 0.0f;
    if (GetNodeRoot())
        activeIndex = kNoAnimation;
    animationProperty.loopCounter = animationProperty.LoopCountFromSettings();
}

bool Fbx::SetActiveAnimationByIndex(int index) {
    // Reset comes before the checks, so a refused index still ends the former selection: with 2
    // animations, index 2 answers false, the time is 0 and playState stays as it was.
    ResetSelection();
    SceneRoot* model = GetModel();
    if (index == kNoAnimation || !model)
        return false;
    if (index == SceneRoot::kDefaultAnimation) {
        activeIndex = index;
        playState = kPlaying;
        return true;
    }
    if (index >= 0 && index < model->animations.GetCount()) {
        activeIndex = index;
        playState = kPlaying;
        return true;
    }
    return false;
}

bool Fbx::SetActiveAnimationByName(const char* name) {
    SceneRoot* model = GetModel();
    if (!GetNodeRoot() || !model)
        return false;
    const char* wanted = name ? name : "";
    for (int i = 0; i < model->animationPaths.GetCount(); ++i) {
        const char* entry = model->animationPaths[i].GetText();
        // The whole path text must match, case included, and the first of several equal entries
        // wins. A null text on either side counts as empty.
        if (std::strcmp(entry ? entry : "", wanted) == 0) {
            SetActiveAnimationByIndex(i);
            return true;
        }
    }
    // An unknown name falls back to the first animation and plays it, yet the answer is false: it
    // says that the name was not found, not that nothing plays.
    ResetSelection();
    if (model->animationPaths.GetCount() > 0 && model->animations.GetCount() > 0) {
        activeIndex = 0;
        playState = kPlaying;
    }
    return false;
}

// Sets valid when the selection leads to a handle; the result can still be null if that handle is
// empty. An index past the end falls back to the default animation, so 5 with 2 animations picks
// it, while a negative index other than kDefaultAnimation picks nothing.
FbxAnimation* Fbx::ChooseAnimation(bool& valid) const {
    valid = false;
    SceneRoot* model = GetModel();
    if (!model)
        return nullptr;
    const Resource::ResourceFbxAnimation* handle = nullptr;
    if (activeIndex == SceneRoot::kDefaultAnimation || activeIndex >= model->animations.GetCount())
        handle = &model->defaultAnimation;
    else if (activeIndex >= 0)
        handle = model->animations[activeIndex];
    if (!handle)
        return nullptr;
    valid = true;
    return handle->GetAnimation();
}

void Fbx::SeekAnimation(float time) {
    FbxNodeRoot* root = GetNodeRoot();
    if (!root)
        return;
    bool valid = false;
    FbxAnimation* animation = ChooseAnimation(valid);
    if (!animation)
        return;
    // Wraps a time past the end: 5 in an animation of length 2 becomes 1. A time equal to the
    // length stays, so the last pose can be reached.
    const float length = animation->length;
    if (length <= 0.0f)
        time = 0.0f;
    else if (time > length)
        time = std::fmod(time, length);
    animationProperty.animationTime.value = time;
    root->ApplyAnimation(time);
}

// Advances the animation by one frame and poses the nodes; true means that a pose was applied. The
// subtree's transforms are updated first, and this happens even when nothing plays.
bool Fbx::Update() {
    Scene::TransformGroup* group = GetTransformGroup();
    if (group && group->subtreeUpdate && owner)
        Scene::TransformGroup::UpdateSubtree(owner);
    FbxNodeRoot* root = GetNodeRoot();
    if (!clock || !GetModel() || !root || playState != kPlaying)
        return false;
    bool valid = false;
    FbxAnimation* animation = ChooseAnimation(valid);
    if (!animation || animation->length <= 0.0f)
        return false;
    const float length = animation->length;
    float& time = animationProperty.animationTime.value;
    time = static_cast<float>(double(time) +
                              double(animationProperty.animationSpeed.value) * clock->GetFrameTime());
    bool ended = false;
    // Playing backwards wraps without using up a loop: -0.5 at length 2 becomes 1.5.
    if (time < 0.0f)
        time = length - std::fmod(-time, length);
    if (time > length) {
        int32_t& loops = animationProperty.loopCounter;
        // A counter of -1 repeats without end. Otherwise it drops by one at each pass over the end
        // and wraps while above 0, so 3 plays three times, and 0 ends after one play just as 1
        // does.
        if (loops == -1) {
            time = std::fmod(time, length);
        } else {
            --loops;
            if (loops > 0)
                time = std::fmod(time, length);
            else if (!(animationProperty.idleAnimation.value.GetLength() == 0)) {
                // Selecting also refills the loop counter, so the idle animation starts with the
                // full count; the pose applied below is already its first.
                SetActiveAnimationByName(animationProperty.idleAnimation.value.GetText());
                time = 0.0f;
            } else {
                // Held at the end so that the last pose is applied. Stop has to wait until after
                // that, since it sets this same time to 0 and the nodes would jump to the start.
                time = length;
                ended = true;
            }
        }
    }
    root->ApplyAnimation(time);
    if (ended)
        Stop();
    return true;
}

// The nodes keep their last pose and activeIndex stays. State, time and counter are set before the
// message goes out, so an animation started by its receiver is not undone here.
void Fbx::Stop() {
    playState = kStopped;
    animationProperty.animationTime.value = 0.0f;
    animationProperty.loopCounter = animationProperty.LoopCountFromSettings();
    if (Component::ContainerComponent* target = animationProperty.GetEventTarget()) {
        const float zeros[4] = {0, 0, 0, 0};
        const Component::EventArguments arguments =
            Component::EventArguments::Make(activeIndex, zeros, zeros);
        Component::MessageDelivery::Instance().Send(target, "OnAnimationEnd", &arguments);
    }
}

void Fbx::ClearActiveAnimation() {
    if (GetNodeRoot())
        activeIndex = kNoAnimation;
}

// Gives 0 for an index outside the array, kDefaultAnimation included, and for an animation that is
// not loaded.
float Fbx::GetAnimationLength(int index) const {
    SceneRoot* model = GetModel();
    if (!model || index < 0 || index >= model->animations.GetCount() || !model->animations[index])
        return 0.0f;
    FbxAnimation* animation = model->animations[index]->GetAnimation();
    return animation ? animation->length : 0.0f;
}

void Fbx::CheckFbxFlip() {
    Scene::TransformGroup* group = GetTransformGroup();
    SceneRoot* model = GetModel();
    if (!group || !model)
        return;
    Scene::PropertyTransform& transform = group->transform;
    if (model->flip) {
        transform.extraLocalEnabled = true;
        transform.extraLocalMatrix.Edit().SetIdentity();
        // Element 10 is the third on the diagonal, so this mirrors z: (1, 2, 3) becomes (1, 2,
        // -3).
        transform.extraLocalMatrix.Edit().m[10] = -1.0f;
    } else {
        transform.extraLocalEnabled = false;
    }
}

void Fbx::InstantiateModel() {
    // The path is saved with the component, so a scene loaded with its nodes does not build them
    // again. To force a rebuild for the same file, instantiatedPath has to change first.
    if (instantiatedPath.Compare(fileProperty.fbxFile.value) || !owner)
        return;
    ++Component::LoadBatchDepth;
    // Noted before the model is checked: a path without a model removes the old nodes and is not
    // tried again until the path changes.
    instantiatedPath.Assign(fileProperty.fbxFile.value);
    owner->RemoveAllChildren();
    SceneRoot* model = GetModel();
    if (model) {
        Component::Container* child = owner->CreateChild(InternString("Container"));
        if (child) {
            auto* group = new Scene::TransformGroup();
            child->AddComponent(group);
            auto* root = new FbxNodeRoot();
            child->AddComponent(root);
            group->subtreeUpdate = true;
            group->transform.cullType.value = 1;
            // Linked both ways, so the component finds its node root and the root finds its model.
            nodeRootLink.Set(root);
            root->modelLink.Set(this);
            root->nodeName = model->root.name;
            root->nodeId = model->root.id;
            root->fileProperty.fbxFile.value.Assign(fileProperty.fbxFile.value);
            child->GetInstance().nameValue.value.AssignText(
                model->root.name.GetText() ? model->root.name.GetText() : "");
            root->OnLoaded();
            // Cleared after OnLoaded so that the root takes entry 0 whatever the list held;
            // SetFirstMeshColor counts on this place.
            root->nodeList.Clear();
            auto* self = new ComponentLink;
            self->Set(root);
            root->nodeList.Add(self);
            for (int i = 0; i < model->root.children.GetCount(); ++i)
                root->InstantiateNode(root, model->root.children[i], model->axisCode);
        }
        owner->RebuildNameIndex();
        if (Scene::TransformGroup* own = GetTransformGroup())
            own->UpdateWorldMatrix();
    }
    // Listeners are told once, when the outermost batch ends; inside a larger load the depth stays
    // above 0 and that load has to notify.
    if (--Component::LoadBatchDepth == 0)
        Component::StructureChangedCallbacks.Invoke(owner);
}

void Fbx::UpdateAnimationEnumerator() {
    enumerator.reset(new Component::TypeEnumerator);
    // Both properties get the new enumerator at once, because reset has just destroyed the one
    // they may still point at.
    animationProperty.activeAnimation.SetOwnEnumerator(enumerator.get());
    animationProperty.idleAnimation.SetOwnEnumerator(enumerator.get());
    SceneRoot* model = GetModel();
    if (!model)
        return;
    for (int i = 0; i < model->animationPaths.GetCount(); ++i) {
        const char* name = model->animationPaths[i].GetText();
        // The value of each entry is its index in animationPaths, and an empty path is listed too,
        // so the numbers stay in step. Without a model the enumerator stays empty.
        enumerator->Add(InternString(name ? name : ""), i);
    }
}

// One visible node directly under the root is enough; without a root the model counts as
// invisible.
bool Fbx::IsFbxVisible() {
    FbxNodeRoot* root = GetNodeRoot();
    if (!root)
        return false;
    for (int i = 0; i < root->childLinks.GetCount(); ++i) {
        Component::ComponentBase* target = root->childLinks[i] ? root->childLinks[i]->Get() : nullptr;
        if (target && target->IsKindOf(FbxNodeBase::ClassName()) &&
            static_cast<FbxNodeBase*>(target)->IsVisible())
            return true;
    }
    return false;
}

// A single opaque node under the root makes the whole model opaque. With no root, or no nodes to
// ask, it counts as transparent.
bool Fbx::IsFbxTransparent() {
    FbxNodeRoot* root = GetNodeRoot();
    if (!root)
        return true;
    for (int i = 0; i < root->childLinks.GetCount(); ++i) {
        Component::ComponentBase* target = root->childLinks[i] ? root->childLinks[i]->Get() : nullptr;
        if (target && target->IsKindOf(FbxNodeBase::ClassName()) &&
            !static_cast<FbxNodeBase*>(target)->IsTransparent())
            return false;
    }
    return true;
}

// Goes through the root's direct children and skips links that are empty or lead to another kind
// of component. The answer is true even when nothing was drawn.
bool Fbx::DrawNodes(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    FbxNodeRoot* root = GetNodeRoot();
    if (!root)
        return true;
    for (int i = 0; i < root->childLinks.GetCount(); ++i) {
        Component::ComponentBase* target = root->childLinks[i] ? root->childLinks[i]->Get() : nullptr;
        if (!target || !target->IsKindOf(FbxNodeBase::ClassName()))
            continue;
        auto* node = static_cast<FbxNodeBase*>(target);
        if (node->IsVisible())
            node->Draw(camera, links);
    }
    return true;
}

}  // namespace Fbx
}  // namespace Tovra
