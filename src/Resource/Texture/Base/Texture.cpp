/*
 * Loads a texture by name or file and feeds animated ones frame by frame. Load reads the sidecar
 * settings first, then offers the path to the custom loaders, then creates a named texture or has
 * the TextureImpl decode the file. An animated source puts the texture on the update list, and
 * Update copies its frames in. File stamps taken before reading let IsFileUnchanged tell whether a
 * decoded still image is current.
 */
#include "Resource/Texture/Base/Texture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Resource/Texture/Base/TextureNameRules.h"
#include "foundation/Debugger.h"
#include "render/Context.h"

namespace Tovra {
namespace Resource {

namespace {

constexpr int32_t kResourceLoadErrors = 0x20000;
constexpr int kPlaceholderSize = 512;

std::vector<CustomTextureLoader*>& CustomLoaders() {
    // A local static is built on the first call, so loaders can register during static
    // initialisation too.
    static std::vector<CustomTextureLoader*> loaders;
    return loaders;
}

}  // namespace

// info is built before the impl, whose constructor reads the settings through this object.
Texture::Texture() : info(this) {
    impl.reset(new TextureImpl(this));
}

// Device objects go while the owner is still whole: releasing a locked texture clears the owner's
// locked flag.
Texture::~Texture() {
    impl->ReleaseDeviceObjects();
    impl.reset();
    Context::Context::RemoveUpdateObject(this);
}

void Texture::AddCustomLoader(CustomTextureLoader* loader) {
    if (loader)
        CustomLoaders().push_back(loader);
}

void Texture::RemoveCustomLoader(CustomTextureLoader* loader) {
    std::vector<CustomTextureLoader*>& loaders = CustomLoaders();
    // Drops every entry of this loader if it was registered more than once.
    loaders.erase(std::remove(loaders.begin(), loaders.end(), loader), loaders.end());
}

bool Texture::Update() {
    TexImage::TextureImageBase* source = impl->GetAnimatedSource();
    // Mapping discards the texture's contents: nothing is mapped until there is a frame to write.
    if (!source || !impl->GetTexture2D() || !source->IsAnimated() || !source->IsFrameReady())
        return true;
    void* memory = impl->Lock();
    if (memory) {
        // Sources write whole frames of width x 4 bytes per row; rows are moved to the
        // mapping's pitch afterwards when it is wider.
        const int w = impl->width, h = impl->height;
        const int pitch = impl->GetRowPitch();
        if (pitch == w * 4) {
            source->WriteFrame(static_cast<uint32_t*>(memory));
        } else if (w > 0 && h > 0 && pitch > w * 4) {
            // At width 100 a row is 400 bytes; with a pitch of 512, row y goes to byte y x 512.
            std::vector<uint32_t> frame(size_t(w) * size_t(h));
            if (source->WriteFrame(frame.data())) {
                for (int y = 0; y < h; ++y)
                    std::copy(frame.begin() + std::ptrdiff_t(y) * w,
                              frame.begin() + std::ptrdiff_t(y + 1) * w,
                              reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) +
                                                          size_t(y) * size_t(pitch)));
            }
        }
    }
    impl->Unlock();
    return true;
}

// The number of sizes found in the name picks the dimension: two sizes, 256 and 128, make a 256 x
// 128 texture. The texels are not filled here.
bool Texture::CreateNamedTexture() {
    const char* name = path.GetRelative().GetText();
    if (IsPlaceholderTextureName(name))
        return impl->Create2D(kPlaceholderSize, kPlaceholderSize, TextureImpl::kFormatRGBA);
    if (!IsProceduralTextureName(name))
        return false;
    int sizes[3] = {0, 0, 0};
    switch (ParseProceduralTextureSize(name, sizes)) {
        case 1:
            return impl->Create1D(sizes[0], TextureImpl::kFormatRGBA);
        case 2:
            return impl->Create2D(sizes[0], sizes[1], TextureImpl::kFormatRGBA);
        case 3:
            return impl->Create3D(sizes[0], sizes[1], sizes[2], TextureImpl::kFormatRGBA);
        default:
            return false;
    }
}

// The image must exist, but the sidecar need not, since Load works with defaults when it is
// missing.
bool Texture::StampFile(const FileIO::Path& sidecar) {
    sidecarFile = sidecar.GetWindowsPath().GetText();
    return FileIO::Os::GetFileStamp(path.GetWindowsPath().GetText(), imageStamp) && imageStamp.present &&
           FileIO::Os::GetFileStamp(sidecarFile.c_str(), sidecarStamp);
}

// Compares both files on disk with the stamps kept by Load; a stamp that cannot be taken counts as
// a change.
bool Texture::IsFileUnchanged() const {
    if (!stamped || impl->GetAnimatedSource())
        return false;
    FileIO::Os::FileStamp image, sidecar;
    return FileIO::Os::GetFileStamp(path.GetWindowsPath().GetText(), image) && image == imageStamp &&
           FileIO::Os::GetFileStamp(sidecarFile.c_str(), sidecar) && sidecar == sidecarStamp;
}

bool Texture::Load(const FileIO::Path& loadPath) {
    path = loadPath;
    // Cleared first, so that a failed load, a custom loader or a named texture never passes for an
    // unchanged file.
    stamped = false;
    FileIO::Path sidecar(path);
    std::string sidecarText = std::string(path.GetRelative().GetText()) + ".info";
    // The sidecar keeps the image's kind of root; stone.png reads stone.png.info beside it.
    if (path.GetBase())
        sidecar.SetRelativeToPath(path.GetBase(), sidecarText.c_str());
    else if (!path.GetAlias().IsEmpty())
        sidecar.SetAliased(path.GetAlias(), sidecarText.c_str());
    else
        sidecar.SetAbsolute(sidecarText.c_str());
    // Before either is read: a file changed while it is decoded is not taken for the one decoded.
    const bool stampTaken = StampFile(sidecar);
    info.LoadFromPath(sidecar);
    info.SetSidecarPath(sidecar);

    // Runs over a copy, so a loader may add or remove loaders while it works.
    for (CustomTextureLoader* loader : std::vector<CustomTextureLoader*>(CustomLoaders())) {
        if (loader->Load(path, this, &info))
            return true;
    }

    const char* name = path.GetRelative().GetText();
    if (IsPlaceholderTextureName(name) || IsProceduralTextureName(name)) {
        int sizes[3] = {0, 0, 0};
        if (IsProceduralTextureName(name)) {
            const int count = ParseProceduralTextureSize(name, sizes);
            if (count < 1 || count > 3) {
                Debugger::LogFiltered(kResourceLoadErrors, "Unknown Texture Creation Error %s", name);
                return false;
            }
        } else {
            impl->ReleaseDeviceObjects();
        }
        // A texture without its device object must not be cached as a good one.
        if (!CreateNamedTexture())
            return false;
    } else if (!impl->LoadFile(path, GetProperties().useMipMap.value)) {
        return false;
    } else {
        stamped = stampTaken;
    }

    // A reload may turn an animated texture into a still one, so the other case takes it off the
    // list.
    if (impl->GetAnimatedSource())
        Context::Context::AddUpdateObject(this);
    else
        Context::Context::RemoveUpdateObject(this);
    return true;
}

// The flag here and the one in the impl are separate; the impl's Unlock clears both.
void* Texture::Lock() {
    if (locked)
        return nullptr;
    void* memory = impl->Lock();
    if (memory)
        locked = true;
    return memory;
}

int Texture::GetLockedRowPitch() const {
    return impl->GetRowPitch();
}

bool Texture::Unlock() {
    locked = false;
    return impl->Unlock();
}

}  // namespace Resource
}  // namespace Tovra
