/*
 * Ties a path property to a model handle: a change of the path runs OnPathChanged, which calls
 * Apply to load the new path. The destructor unhooks that listener before it releases the handle.
 */
#include "Object/Fbx/PropertyFbxFile.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Fbx {

namespace {
Component::PropertyDefault fbxFileDefaults;
}

PropertyFbxFile::PropertyFbxFile() {
    name = BasicType::InternString("FbxFile");
    key = -1;
    AddProperty(new Component::Property("FbxFile", "", "", &fbxFile, 0, 0, "fbx파일 타입"));
    // The defaults are shared by all instances and built only while empty.
    if (fbxFileDefaults.IsEmpty())
        BuildDefaults(fbxFileDefaults);
    defaults = &fbxFileDefaults;
    fbxFile.changed.Add(this, &OnPathChanged);
}

PropertyFbxFile::~PropertyFbxFile() {
    fbxFile.changed.Remove(this);
    resource.Release();
}

bool PropertyFbxFile::Apply() {
    resource.Load(fbxFile.value);
    return true;
}

bool PropertyFbxFile::OnPathChanged(void* context, Component::TypeBase*) {
    return static_cast<PropertyFbxFile*>(context)->Apply();
}

}  // namespace Fbx
}  // namespace Tovra
