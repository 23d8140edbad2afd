#pragma once
// A texture's settings record, read from and written to the image's ".info" sidecar:
// u16 version 100, then the archivable component record holding the "Texture" group.
#include "Component/ComponentArchivable.h"
#include "Resource/Texture/Base/PropertyTexture.h"

namespace Tovra {
namespace Resource {

class Texture;

class TextureInfo : public Component::ComponentArchivable {
public:
    static constexpr int kRecordVersion = 100;

    explicit TextureInfo(Texture* owner);
    ~TextureInfo() override;

    bool Save(FileIO::Archive& ar) override;
    // A leading u16 below 100 marks a bare component record written before the versions existed.
    bool Load(FileIO::Archive& ar) override;

    // Binds the record to its sidecar, so that saving the settings writes it.
    void SetSidecarPath(const FileIO::Path& sidecar);

    Texture* GetOwner() const { return owner; }
    PropertyTexture& GetProperties() { return texture; }

private:
    Texture* owner;
    PropertyTexture texture;
};

}  // namespace Resource
}  // namespace Tovra
