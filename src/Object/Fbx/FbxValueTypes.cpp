/*
 * Sets up the path values for model, mesh and animation files, and the value that links to a
 * script component. Each constructor passes RegisterType its id, its Create function and a flag
 * kept for that type alone. Clones are fresh objects that receive the source's data afterwards.
 */
#include "Object/Fbx/FbxValueTypes.h"

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

namespace {

// TypeFbxFile and TypeFbxMesh share one type id but keep separate flags.
bool fbxFileRegistered = false;
bool fbxMeshRegistered = false;
bool animationFileRegistered = false;

void StartAtProjectFolder(FileIO::Path& path) {
    path.SetAliased(BasicType::InternString("project"), "");
}

// The constructor of T sets the start folder and file filter, so only the path needs copying. The
// caller receives a new object.
template <class T>
Component::TypeBase* ClonePath(const T& source) {
    T* copy = new T;
    copy->value.Assign(source.value);
    return copy;
}

}  // namespace

TypeFbxFile::TypeFbxFile() {
    StartAtProjectFolder(value);
    fileFilter = "Model Files |*.ffbx|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeFbxFile::Create, fbxFileRegistered);
}

Component::TypeBase* TypeFbxFile::Create() {
    return new TypeFbxFile;
}

Component::TypeBase* TypeFbxFile::Clone() const {
    return ClonePath(*this);
}

TypeFbxMesh::TypeFbxMesh() {
    StartAtProjectFolder(value);
    fileFilter = "Fbx Mesh Files |*.fmesh|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeFbxMesh::Create, fbxMeshRegistered);
}

Component::TypeBase* TypeFbxMesh::Create() {
    return new TypeFbxMesh;
}

Component::TypeBase* TypeFbxMesh::Clone() const {
    return ClonePath(*this);
}

TypeAnimationFile::TypeAnimationFile() {
    StartAtProjectFolder(value);
    fileFilter = "Animation Files |*.fani|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeAnimationFile::Create, animationFileRegistered);
}

Component::TypeBase* TypeAnimationFile::Create() {
    return new TypeAnimationFile;
}

Component::TypeBase* TypeAnimationFile::Clone() const {
    return ClonePath(*this);
}

}  // namespace Fbx

namespace Component {

namespace {
bool scriptLinkRegistered = false;
}

TypeComponent<Script::ScriptComponent>::TypeComponent(int ownTypeId) {
    RegisterType(ownTypeId, &TypeComponent::Create, scriptLinkRegistered);
}

TypeBase* TypeComponent<Script::ScriptComponent>::Create() {
    return new TypeComponent(0);
}

void TypeComponent<Script::ScriptComponent>::ToString(BasicType::String& out) {
    // The id may name no component, or one that is not a ContainerComponent. Both facts go to
    // FormatText separately, and name stays null without an owner. Id 12 in a container named Door
    // reads "Door(12)".
    ComponentBase* found = FindComponentById(id);
    auto* component = dynamic_cast<ContainerComponent*>(found);
    const char* name = nullptr;
    if (component && component->owner)
        name = component->owner->GetName().GetText();
    FormatText(out, id, found != nullptr, component != nullptr, name);
}

TypeBase* TypeComponent<Script::ScriptComponent>::Clone() const {
    // Passes on the source's own type id, where Create passes 0. Filter and enumerator are copied
    // too, but handlers on the changed list are not.
    auto* copy = new TypeComponent(typeId);
    copy->id = id;
    copy->classFilter = classFilter;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

}  // namespace Component
}  // namespace Tovra
