/*
 * Sets up three folder paths once, in the constructor of a singleton, and registers each in the
 * path lookup table under an alias name. The engine configuration chooses the forward or the
 * physically based shader folder at startup, and a later call can point that folder at the other
 * set.
 */
#include "Resource/ResourcePath.h"

#include "Resource/ConfigFile.h"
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

    ConfigFile& config = ConfigFile::Instance();

    resourceFolder.SetAliased(BasicType::InternString("project"), "Assets");
    FileIO::PathLookupTable::Instance().Register(resourceFolder, resourceName);
    engineDataFolder.SetAliased(BasicType::InternString("program"), "enginedata");
    FileIO::PathLookupTable::Instance().Register(engineDataFolder, engineDataName);

    // The shader folder is built on the engine data alias, so that alias is registered first.
    const bool pbr = config.GetConfig().renderPBR.value;
    Debugger::Log(pbr ? "PBR Shader Loading..." : "Forward Shader Loading..");
    shaderFolder.SetAliased(engineDataName, pbr ? "hls11pbr" : "hls11");
    FileIO::PathLookupTable::Instance().Register(shaderFolder, shaderName);
}

// Only the value 1 picks the physically based set; 0, 2 or -1 all give "hls11".
void ResourcePath::SelectShaderSet(int pbr) {
    shaderFolder.SetAliased(engineDataName, pbr == 1 ? "hls11pbr" : "hls11");
}

}  // namespace Resource
}  // namespace Tovra
