#pragma once
// Where the engine finds its own data: the folder aliases "resource" (the
// project's assets), "enginedata" (the engine's data folder in the program
// folder) and "shader" (the forward or physically based shader set inside it).
#include "foundation/InternString.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

class ResourcePath {
public:
    // The first call reads or writes the engine configuration, then registers the aliases.
    static ResourcePath& Instance();
    virtual ~ResourcePath();
    ResourcePath(const ResourcePath&) = delete;
    ResourcePath& operator=(const ResourcePath&) = delete;

    // Points the shader folder at "hls11pbr" (pbr 1) or "hls11" in the engine data folder.
    void SelectShaderSet(int pbr);

    FileIO::Path resourceFolder;
    FileIO::Path shaderFolder;
    FileIO::Path engineDataFolder;
    BasicType::InternString resourceName;
    BasicType::InternString engineDataName;
    BasicType::InternString shaderName;

private:
    ResourcePath();
    void Construct();
};

}  // namespace Resource
}  // namespace Tovra
