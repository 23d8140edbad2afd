#include "Resource/ResourcePath.h"

#include "foundation/Debugger.h"
#include "foundation/PathLookupTable.h"

namespace Tovra {
namespace Resource {

ResourcePath& ResourcePath::Instance() {
    static ResourcePath instance;
    return instance;
}

ResourcePath::ResourcePath() {
    Construct();
}

ResourcePath::~ResourcePath() {}

void ResourcePath::Construct() {
    resourceName = BasicType::InternString("resource");
    engineDataName = BasicType::InternString("enginedata");
    shaderName = BasicType::InternString("shader");

    resourceFolder.SetAliased(BasicType::InternString("project"), "Assets");
    FileIO::PathLookupTable::Instance().Register(resourceFolder, resourceName);
    engineDataFolder.SetAliased(BasicType::InternString("program"), "enginedata");
    FileIO::PathLookupTable::Instance().Register(engineDataFolder, engineDataName);

    // The forward set until the engine configuration asks for the physically based one.
    const bool pbr = false;
    Debugger::Log(pbr ? "PBR Shader Loading..." : "Forward Shader Loading..");
    shaderFolder.SetAliased(engineDataName, pbr ? "hls11pbr" : "hls11");
    FileIO::PathLookupTable::Instance().Register(shaderFolder, shaderName);
}

void ResourcePath::SelectShaderSet(int pbr) {
    shaderFolder.SetAliased(engineDataName, pbr == 1 ? "hls11pbr" : "hls11");
}

}  // namespace Resource
}  // namespace Tovra
