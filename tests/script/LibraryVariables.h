/*
 * Turns the shared declaration lists into two things a test can compare. One half expands them
 * into vectors that pair an exported variable's name with the engine function of the same name.
 * The other half expands them into LibraryView, which looks each name up with dlsym in a library
 * that is already loaded. Both work by setting the QX_ macros first and then including the lists,
 * so the macros in force at an include decide what its entries become. A test can walk a vector
 * for the expected bindings and read or call through a view for the actual ones.
 */
#pragma once
// The test library's variables as the tests see them, made from the declaration lists: the names of
// a map in map order with the engine function each should receive, and a typed view whose members
// point at the loaded library's variables (null for a name the library leaves out).
#include <dlfcn.h>

#include <string>
#include <vector>

#include "script/QXInterfaceApi.h"

namespace ScriptLibraryTest {

// The engine function's type is erased to void (*)() so that functions of different signatures fit
// in one vector. Such a pointer serves for comparing addresses; calling it needs a cast back to
// the function's real type first. In the vectors with class markers it is null for a marker, so
// test it before use.
struct MappedName {
    const char* name;
    void (*engine)();
};

// Through the list's own type: the message functions also have engine overloads (ComponentBaseApi.h).
#define LIBRARY_MAPPED_NAME(name) MappedName{#name, reinterpret_cast<void (*)()>(static_cast<name##_Fn*>(&name))},
// An accessor yields two entries, the getter before the setter. Class and Group are pasted
// together without a separator: Blur, PropertyBlur and BlurIteration give
// ENG_CAPI_BlurPropertyBlur_GetBlurIteration and ENG_CAPI_BlurPropertyBlur_SetBlurIteration.
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)
// A method yields one entry, with an underscore between Class and Method. Result, Failure and
// Params play no part in the name.
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)
// Unlike QX_METHOD this form has no Failure parameter, so the two argument lists must not be mixed
// up when one is edited.
#define QX_FUNCTION(Class, Method, Result, Params, ...) LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

// The list is included inside the braces of the returned initializer. Each LIBRARY_MAPPED_NAME
// ends in its own comma, so entries follow one another without separators, and the last comma is
// legal there. The order of the vector is the order of the list.
inline std::vector<MappedName> TransformGroupNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListEnd.h"
    };
}

// These macros get a different body further down, for LibraryView, so each block sets the ones it
// needs again before its own lists.
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)
#define QX_FUNCTION(Class, Method, Result, Params, ...) LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

inline std::vector<MappedName> ScriptComponentNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"
    };
}

// Only methods are given a body for this list. If an accessor or function is added to it, that
// macro has to be defined here too before its names can appear in the result.
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

inline std::vector<MappedName> TaskYardComponentNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListEnd.h"
    };
}
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

inline std::vector<MappedName> AnimationNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListEnd.h"
    };
}

#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

inline std::vector<MappedName> FbxNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListEnd.h"
    };
}

#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)

// Only QX_ACCESSOR is set for this list, so the result consists of getter and setter pairs.
inline std::vector<MappedName> FbxNodeMeshNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListEnd.h"
    };
}

// The maps of the camera, the World, sound, the post effects, meshes and lights, in this order; each
// class's names follow a marker entry "class:<Class>" without an engine function.
#define QX_CLASS(Class, ...) MappedName{"class:" #Class, nullptr},
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

// Several lists share one initializer, so the order of the includes is the order of the classes in
// the result. Moving an include moves that class's marker and names together.
inline std::vector<MappedName> SceneClassNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListSound.inc"
#include "script/QXApiListListener.inc"
#include "script/QXApiListColorFilter.inc"
#include "script/QXApiListAntiAliasing.inc"
#include "script/QXApiListBloom.inc"
#include "script/QXApiListBlur.inc"
#include "script/QXApiListRigidMesh.inc"
#include "script/QXApiListCube.inc"
#include "script/QXApiListSphere.inc"
#include "script/QXApiListLight.inc"
#include "script/QXApiListEnd.h"
    };
}

// The GUI widgets' and the particle system's maps in the GUI module's order, each class's names after
// a marker entry "class:<Class>".
#define QX_CLASS(Class, ...) MappedName{"class:" #Class, nullptr},
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)

// The particle system stands between the widget and the button. That place is part of the expected
// order, so do not sort these includes.
inline std::vector<MappedName> GuiClassNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiProgressBar.inc"
#include "script/QXApiListEGuiTexture.inc"
#include "script/QXApiListEGuiLabel.inc"
#include "script/QXApiListEGuiWidget.inc"
#include "script/QXApiListEFxParticleSystem.inc"
#include "script/QXApiListEGuiButton.inc"
#include "script/QXApiListEnd.h"
    };
}

// The maps of the device components and the flight model, in this order, each class's names after
// its marker entry as above.
#define QX_CLASS(Class, ...) MappedName{"class:" #Class, nullptr},
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##Group##_Set##Property)
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_MAPPED_NAME(ENG_CAPI_##Class##_##Method)

inline std::vector<MappedName> DeviceClassNames() {
    return {
#include "script/QXApiListBegin.h"
#include "script/QXApiListGestureComponent.inc"
#include "script/QXApiListKinectImageComponent.inc"
#include "script/QXApiListKinectSkeletonComponent.inc"
#include "script/QXApiListNeuronComponent.inc"
#include "script/QXApiListKinectAvatarComponent.inc"
#include "script/QXApiListFDMComponent.inc"
#include "script/QXApiListVRDeviceComponent.inc"
#include "script/QXApiListEnd.h"
    };
}
#undef LIBRARY_MAPPED_NAME

// The loaded library file's variables of the two maps, typed; call a bound one as
// (*view.ENG_CAPI_Debugger_Log)(...).
class LibraryView {
public:
    // With RTLD_NOLOAD, dlopen gives a handle only if the file is already loaded and otherwise
    // returns null. The view thus sees the variables of the copy in use and never loads a second
    // one. A view made before the library is loaded has nothing but null members.
    explicit LibraryView(const std::string& file) : handle(dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD)) {}
    // A successful dlopen takes a reference even with RTLD_NOLOAD, and this gives it back. The
    // member pointers must not be used after the library itself is unloaded.
    ~LibraryView() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    // A copy would hold the same handle and close it a second time, releasing a reference it never
    // took.
    LibraryView(const LibraryView&) = delete;
    LibraryView& operator=(const LibraryView&) = delete;

private:
    template <class Pointer>
    Pointer* Find(const char* name) const {
        // dlsym gives the address of the variable, not the function it holds, hence a pointer to
        // Pointer. The null check matters because on Linux a null handle means RTLD_DEFAULT, and
        // dlsym would then search the whole process and could find a name elsewhere.
        return handle != nullptr ? static_cast<Pointer*>(dlsym(handle, name)) : nullptr;
    }
    // Must stay declared above the members generated below: members are initialized in declaration
    // order, and their initializers call Find, which reads this handle.
    void* handle;

public:
// For ENG_CAPI_Debugger_Log this declares a member of that name with type
// ENG_CAPI_Debugger_Log_Fn**. The _Fn name is the function type, the library's variable is a
// pointer to it, and the member points at that variable. Check the member for null before
// dereferencing it.
#define LIBRARY_VIEW_MEMBER(name) name##_Fn** name = Find<name##_Fn*>(#name);
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_VIEW_MEMBER(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_VIEW_MEMBER(ENG_CAPI_##Class##Group##_Set##Property)
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    LIBRARY_VIEW_MEMBER(ENG_CAPI_##Class##_##Method)
#define QX_FUNCTION(Class, Method, Result, Params, ...) LIBRARY_VIEW_MEMBER(ENG_CAPI_##Class##_##Method)
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListGestureComponent.inc"
#include "script/QXApiListKinectImageComponent.inc"
#include "script/QXApiListKinectSkeletonComponent.inc"
#include "script/QXApiListNeuronComponent.inc"
#include "script/QXApiListKinectAvatarComponent.inc"
#include "script/QXApiListFDMComponent.inc"
#include "script/QXApiListVRDeviceComponent.inc"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListSound.inc"
#include "script/QXApiListListener.inc"
#include "script/QXApiListColorFilter.inc"
#include "script/QXApiListAntiAliasing.inc"
#include "script/QXApiListBloom.inc"
#include "script/QXApiListBlur.inc"
#include "script/QXApiListRigidMesh.inc"
#include "script/QXApiListCube.inc"
#include "script/QXApiListSphere.inc"
#include "script/QXApiListLight.inc"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListEnd.h"
// The GUI lists are expanded in a second pass with only the accessor macro set, as in
// GuiClassNames.
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    LIBRARY_VIEW_MEMBER(ENG_CAPI_##Class##Group##_Get##Property)            \
    LIBRARY_VIEW_MEMBER(ENG_CAPI_##Class##Group##_Set##Property)
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiProgressBar.inc"
#include "script/QXApiListEGuiTexture.inc"
#include "script/QXApiListEGuiLabel.inc"
#include "script/QXApiListEGuiWidget.inc"
#include "script/QXApiListEFxParticleSystem.inc"
#include "script/QXApiListEGuiButton.inc"
#include "script/QXApiListEnd.h"
#undef LIBRARY_VIEW_MEMBER
};

}  // namespace ScriptLibraryTest
