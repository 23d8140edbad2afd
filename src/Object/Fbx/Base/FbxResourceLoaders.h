#pragma once
// Makes the scene, mesh and animation pools load ".ffbx", ".fmesh" and ".fani"
// files into SceneRoot, Mesh and FbxAnimation objects.
namespace Tovra {
namespace Fbx {
namespace FbxResourceLoaders {

// Kinds installed already (stand-ins of a test) stay.
void Install();

}  // namespace FbxResourceLoaders
}  // namespace Fbx
}  // namespace Tovra
