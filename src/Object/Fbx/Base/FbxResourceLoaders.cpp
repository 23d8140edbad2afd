#include "Object/Fbx/Base/FbxResourceLoaders.h"

#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxFileKind.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/FbxVBOMesh.h"
#include "Resource/ResourceFbxPools.h"
#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Fbx {
namespace FbxResourceLoaders {

namespace {

// A file that could not be read whole still gives its object: users find it
// empty (no nodes, no vertex buffers, no stacks) rather than missing. A file the
// file layer refused (a FIFO, a device) is told about there already.
void LogUnread(const char* kind, const FileIO::Path& path) {
    const BasicType::String full = path.GetWindowsPath();
    if (!FileIO::Os::RefusalTold(full.GetText()))
        Debugger::Debugger::Instance()->LogFiltered(Debugger::LogResourceLoadError,
                                                    "%s  %s cannot be read whole", kind, full.GetText());
}

// A file of another kind (text named like a model file) is not read at all: one line says so
// instead of the reader's version complaint.
bool IsModelFile(const char* kind, const FileIO::Path& path) {
    const std::string problem = ModelFileProblem(path);
    if (problem.empty())
        return true;
    Debugger::Debugger::Instance()->LogFiltered(Debugger::LogResourceLoadError, "%s  %s", kind,
                                                problem.c_str());
    return false;
}

SceneRoot* LoadScene(const FileIO::Path& path) {
    SceneRoot* scene = new SceneRoot();
    if (IsModelFile("Fbx::SceneRoot", path) && !scene->LoadFile(path))
        LogUnread("Fbx::SceneRoot", path);
    return scene;
}

Mesh* LoadMesh(const FileIO::Path& path) {
    Mesh* mesh = new Mesh();
    if (IsModelFile("Fbx::Mesh", path) && !mesh->LoadFromPath(path))
        LogUnread("Fbx::Mesh", path);
    return mesh;
}

FbxAnimation* LoadAnimation(const FileIO::Path& path) {
    FbxAnimation* animation = new FbxAnimation();
    if (IsModelFile("Fbx::FbxAnimation", path) && !animation->LoadFromPath(path))
        LogUnread("Fbx::FbxAnimation", path);
    return animation;
}

template <class T>
void Destroy(T* object) {
    delete object;
}

}  // namespace

void Install() {
    if (!Resource::ResourceFbxPool::kind.IsInstalled())
        Resource::ResourceFbxPool::kind.Install(&LoadScene, &Destroy<SceneRoot>);
    if (!Resource::ResourceFbxMeshPool::kind.IsInstalled())
        Resource::ResourceFbxMeshPool::kind.Install(&LoadMesh, &Destroy<Mesh>);
    if (!Resource::ResourceFbxAnimationPool::kind.IsInstalled())
        Resource::ResourceFbxAnimationPool::kind.Install(&LoadAnimation, &Destroy<FbxAnimation>);
    FbxVBOMesh::InstallLoader();
}

}  // namespace FbxResourceLoaders
}  // namespace Fbx
}  // namespace Tovra
