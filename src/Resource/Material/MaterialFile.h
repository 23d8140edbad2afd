#pragma once
// The file form of one material: a component holding one PropertyMaterial,
// saved as a ".fmat" file, optionally followed by the material description of
// an imported model. Shared through the material pool.
#include <memory>

#include "Component/ComponentArchivable.h"
#include "Resource/Material/PropertyMaterial.h"

namespace Tovra {
namespace Fbx {
class MaterialImplementation;
}
namespace Resource {

class Texture;

class MaterialFile : public Component::ComponentArchivable {
public:
    static constexpr int kVersion = 100;

    MaterialFile();
    ~MaterialFile() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    // Files whose first u16 is below 100: a bare component record, then the material group.
    bool LoadLegacy(uint16_t firstVersion, FileIO::Archive& ar);

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    static bool IsKindOfClass(BasicType::InternString className);

    // The path a later save without a path uses; also where its textures are looked for first.
    void SetFilePath(const FileIO::Path& path);

    // The main texture, or the atlas page showing the image its atlas image name selects; null
    // for none (also for a null material or an atlas without that image).
    static Texture* GetMainTexture(MaterialFile* material);

    // Makes the material pool load ".fmat" files into MaterialFile objects.
    static void InstallLoader();

    PropertyMaterial material;
    std::unique_ptr<Fbx::MaterialImplementation> implementation;
};

}  // namespace Resource
}  // namespace Tovra
