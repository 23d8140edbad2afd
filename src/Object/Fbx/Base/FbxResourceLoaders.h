#pragma once
// Makes the scene, mesh and animation pools load ".ffbx", ".fmesh" and ".fani"
// files into SceneRoot, Mesh and FbxAnimation objects, and the VBO-mesh pool
// build FbxVBOMesh objects.
namespace Tovra {
namespace Fbx {
namespace FbxResourceLoaders {

// Kinds installed already (stand-ins of a test) stay.
void Install();

}  // namespace FbxResourceLoaders
}  // namespace Fbx
}  // namespace Tovra
