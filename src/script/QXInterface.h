#pragma once
// Binding of the compiled script library: the interface maps that store engine functions into the
// library's ENG_CAPI_ variables, the generators of the interface texts, and the two process-wide
// sets that hold them.
namespace Tovra {
namespace DataCollection {
class CallbackSet;
}
namespace FileIO {
class Path;
}
namespace Component {
class PropertyGroup;
}
namespace Script {
namespace QXInterface {

// Every interface map, in registration order; run by BindLibrary.
DataCollection::CallbackSet& MapSet();
// Every interface generator; carried for development, never run by the program.
DataCollection::CallbackSet& GeneratorSet();

// Makes module the library every map looks its names up in, then runs the map set.
void BindLibrary(void* module);
void* CurrentLibrary();

// Stores function into the current library's variable of that name; a missing variable logs
// "QX_INTERFACE_MAP_VAR Failed func=NAME" and answers false.
bool MapVariable(const char* name, void (*function)());

// The maps, one per declaration list.
void MapComponentArchivable();
void MapComponentBase();
void MapContainer();
void MapContainerComponent();
void MapTransformGroup();
void MapScriptComponent();
void MapTaskYardComponent();
void MapCamera();
void MapGestureComponent();
void MapKinectImageComponent();
void MapKinectSkeletonComponent();
void MapNeuronComponent();
void MapKinectAvatarComponent();
void MapFDMComponent();
void MapVRDeviceComponent();
void MapWorld();
void MapSound();
void MapListener();
void MapColorFilter();
void MapAntiAliasing();
void MapBloom();
void MapBlur();
void MapRigidMesh();
void MapCube();
void MapSphere();
void MapLight();
void MapAnimation();
void MapFbx();
void MapFbxNodeMesh();
// The GUI widgets' and the particle system's, appended by the GUI module.
void MapEGuiProgressBar();
void MapEGuiTexture();
void MapEGuiLabel();
void MapEGuiWidget();
void MapEFxParticleSystem();
void MapEGuiButton();
// Binds nothing: the place of a class without functions of its own.
void MapNothing();
// The core generator and the four core maps, once per process.
void RegisterCoreEntries();

// The parent of the working folder on first use; the generated files are relative to it.
FileIO::Path& SourceFolder();
// The engine-side link and map texts of a group; the number of files written (0 to 2), 0 when a file
// cannot be written. kind 1 is an array group, 2 a group found through a lookup.
int WritePropertyGroupSource(Component::PropertyGroup* group, const char* folder, const char* nameSpace,
                             const char* className, const char* groupName, const char* shortName, int kind);
// The script-side declaration, implementation and method texts; the number written (0 to 3).
int WritePropertyGroupLibrary(Component::PropertyGroup* group, const char* className, const char* groupName,
                              int kind);

// The generators, one per property group of the declaration lists (GenerateTransformGroupPropertyTransform
// and its siblings); each answers the number of files written.
#define QX_GROUP(Class, Group, ...) int Generate##Class##Group();
#include "script/QXApiLists.inc"

// A generator as the sets hold it, without its count.
template <int (*Generate)()>
void RunGenerator() {
    Generate();
}

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra

// Maps one engine function, checking it against its boundary type.
#define QX_INTERFACE_MAP_VAR(type, function)             \
    ::Tovra::Script::QXInterface::MapVariable(#function, \
                                              reinterpret_cast<void (*)()>(static_cast<type*>(&function)))
