#pragma once
// The GPU side of a Texture: its 1D, 2D, 3D or cube resource with the shader view, the
// animated source feeding it, and the loaders that turn image files into texels.
// Every texture is R8G8B8A8 except Radiance images (R9G9B9E5 shared exponent).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Path.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Gpu {
class ShaderResourceView;
class Texture;
class Texture1D;
class Texture2D;
class Texture3D;
}  // namespace Gpu
namespace Component {
class TypeBase;
}
namespace TexImage {
class RawImage;
class TextureImageBase;
}  // namespace TexImage
namespace Resource {

class Texture;

class TextureImpl : public Context::ContextDeviceObject {
public:
    enum ImageKind {
        KindNone = -1,
        KindTga = 0,
        KindBmp = 1,
        KindJpg = 2,
        KindHdr = 3,
        KindPsd = 4,
        KindDds = 5,
        KindPng = 6,
        KindGif = 7,
        KindMp4 = 8,
    };
    static constexpr int kFormatRGBA = 28;
    static constexpr int kFormatSharedExponent = 67;
    static constexpr int kUsageDefault = 0;
    static constexpr int kUsageDynamic = 2;

    explicit TextureImpl(Texture* owner);
    ~TextureImpl() override;

    bool ReleaseDeviceObjects() override;
    // Loads the kept path again; a "*" or "<...>" texture is made again from its name.
    bool RestoreDeviceObjects() override;

    // Releases what the last load made and loads the image (cube cross, ".pbr." mip-map
    // names, and the kinds tga, bmp, jpg/jpeg, png, gif, hdr, psd, dds, mp4).
    bool LoadFile(const FileIO::Path& path, bool useMipMap);

    // Dynamic, CPU-writable textures of one mip level with their views.
    bool Create1D(int width, int format);
    bool Create2D(int width, int height, int format);
    bool Create3D(int width, int height, int depth, int format);
    // Null on failure; the caller owns the results.
    Gpu::Texture2D* CreateTexture2D11(int width, int height, int mipLevels, int usage, int format);
    Gpu::ShaderResourceView* CreateShaderSource11Texture2D(Gpu::Texture2D* resource, int format);
    // An immutable cube from six edge x edge RGBA faces (+X, -X, +Y, -Y, +Z, -Z).
    Gpu::Texture2D* CreateTextureCube11Data(int edge, const uint32_t* const faces[6], int format);

    // Maps the 2D, else 1D, else 3D resource for writing; null for a cube or nothing.
    void* Lock();
    // The distance in bytes between mapped rows (and between 3D slices).
    int GetRowPitch() const { return rowPitch; }
    int GetDepthPitch() const { return depthPitch; }
    bool Unlock();
    bool IsLocked() const { return locked; }

    // Writes width x height texels (rows top-down, R in the low byte) through one lock,
    // row by row at the pitch of the mapping.
    bool Upload(const uint32_t* texels, int texelWidth, int texelHeight);

    static bool ReloadOnMipMapChange(void* impl, Component::TypeBase* value);
    static bool ReloadOnGammaChange(void* impl, Component::TypeBase* value);

    Texture* GetOwner() const { return owner; }
    Gpu::ShaderResourceView* GetView() const { return view; }
    Gpu::Texture1D* GetTexture1D() const { return texture1D; }
    Gpu::Texture2D* GetTexture2D() const { return texture2D; }
    Gpu::Texture2D* GetTextureCube() const { return textureCube; }
    Gpu::Texture3D* GetTexture3D() const { return texture3D; }
    bool HasResource() const { return texture1D || texture2D || textureCube || texture3D; }
    TexImage::TextureImageBase* GetAnimatedSource() const { return animatedSource.get(); }
    const FileIO::Path& GetPath() const { return path; }

    bool useMipMap = true;
    int mipCount = 0;
    int width = 0;
    int height = 0;
    int format = kFormatRGBA;
    int hdrExponentBias = 15;
    int hdrExponent = 15;
    float gamma = 1.0f;
    float borderFraction = 0.0f;
    int imageKind = KindNone;

private:
    bool LoadCubeCross(const FileIO::Path& path, bool useMipMap, bool& handled);
    bool LoadTga();
    bool LoadBmp();
    bool UploadRawImage(const TexImage::RawImage& raw);
    bool LoadFactoryImage(const char* extension);
    bool LoadHdrImage();
    bool LoadPsdImage();
    bool LoadDds();
    bool LoadVideo();
    // The shared end of the loaders: the plain texture, or the mip-map atlas when
    // useMipMap is set (texels: W x H, rows top-down).
    bool CreateAndUpload(const uint32_t* texels, int w, int h, int textureFormat, bool hdr);
    bool FailCreation();

    Texture* owner;
    bool locked = false;
    int rowPitch = 0;
    int depthPitch = 0;
    Gpu::Texture1D* texture1D = nullptr;
    Gpu::Texture2D* texture2D = nullptr;
    Gpu::Texture2D* textureCube = nullptr;
    Gpu::Texture3D* texture3D = nullptr;
    Gpu::ShaderResourceView* view = nullptr;
    FileIO::Path path;
    std::unique_ptr<TexImage::TextureImageBase> animatedSource;
};

}  // namespace Resource
}  // namespace Tovra
