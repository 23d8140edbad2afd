// The per-kind image loaders of TextureImpl: every loader turns its file into 32-bit
// texels (rows top-down) and hands them to CreateAndUpload, which makes the plain
// texture or the mip-map atlas.
#include <algorithm>
#include <string>

#include "Resource/TexImage/DDSImage.h"
#include "Resource/TexImage/HDRImage.h"
#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/PsdLite.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/ReaderRefusal.h"
#include "Resource/TexImage/ResampleImage.h"
#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "Resource/Texture/Base/ConvertedImageCache.h"
#include "Resource/Texture/Base/MipAtlas.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Resource {

namespace {

constexpr int32_t kLoaderLoadErrors = 0x2000;

std::string LowerExtension(const FileIO::Path& path) {
    std::string extension = path.GetExtension().GetText();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

bool TextureImpl::LoadFile(const FileIO::Path& loadPath, bool mipMap) {
    useMipMap = mipMap;
    path = loadPath;
    ReleaseDeviceObjects();
    format = kFormatRGBA;
    hdrExponentBias = 15;
    hdrExponent = 15;
    // A reader's refusal names this file and is told once, however often the file is tried.
    const TexImage::RefusalScope refusals(loadPath.GetWindowsPath().GetText());
    bool handled = false;
    const bool crossResult = LoadCubeCross(loadPath, mipMap, handled);
    if (handled)
        return crossResult;

    // The kind is decided afresh on every load: an unknown extension never reuses the
    // decoder of an earlier one.
    const std::string extension = LowerExtension(loadPath);
    static const struct {
        const char* extension;
        ImageKind kind;
    } kinds[] = {{"tga", KindTga}, {"jpg", KindJpg}, {"png", KindPng}, {"bmp", KindBmp},  {"hdr", KindHdr},
                 {"mp4", KindMp4}, {"psd", KindPsd}, {"dds", KindDds}, {"jpeg", KindJpg}, {"gif", KindGif}};
    imageKind = KindNone;
    for (const auto& entry : kinds) {
        if (extension == entry.extension) {
            imageKind = entry.kind;
            break;
        }
    }
    switch (imageKind) {
        case KindTga:
            return LoadTga();
        case KindBmp:
            return LoadBmp();
        case KindJpg:
        case KindPng:
        case KindGif:
            return LoadFactoryImage(extension.c_str());
        case KindHdr:
            return LoadHdrImage();
        case KindPsd:
            return LoadPsdImage();
        case KindDds:
            return LoadDds();
        case KindMp4:
            return LoadVideo();
        default:
            return false;
    }
}

bool TextureImpl::FailCreation() {
    // After its reader's refusal (a Radiance file's), or for the file tried again: told already.
    const BasicType::String full = path.GetWindowsPath();
    if (!FileIO::Os::RefusalTold(full.GetText()) && FileIO::Os::FirstRefusal(full.GetText(), "creation"))
        Debugger::LogFiltered(kLoaderLoadErrors, "Error Loading Texture %s", path.GetRelative().GetText());
    return false;
}

bool TextureImpl::CreateAndUpload(const uint32_t* texels, int w, int h, int textureFormat, bool hdr) {
    if (useMipMap) {
        borderFraction = 0.25f;
        MipAtlas atlas;
        if (!BuildMipAtlas(texels, w, h, borderFraction, hdr, atlas) ||
            !Create2D(atlas.width, atlas.height, textureFormat))
            return FailCreation();
        Upload(atlas.texels.data(), atlas.width, atlas.height);
        mipCount = atlas.mipCount;
        width = atlas.lastWidth;
        height = atlas.lastHeight;
        return true;
    }
    if (!Create2D(w, h, textureFormat))
        return FailCreation();
    Upload(texels, w, h);
    mipCount = 0;
    width = w;
    height = h;
    return true;
}

bool TextureImpl::LoadTga() {
    TexImage::RawImage raw;
    if (!raw.LoadTGA(path))
        return false;
    return UploadRawImage(raw);
}

bool TextureImpl::LoadBmp() {
    TexImage::RawImage raw;
    if (!raw.LoadBMP(path))
        return false;
    return UploadRawImage(raw);
}

bool TextureImpl::UploadRawImage(const TexImage::RawImage& raw) {
    int w = raw.GetWidth(), h = raw.GetHeight();
    std::unique_ptr<TexImage::TextureImageBase> converted =
        ConvertedImageCache::Convert(path, w, h, [&](TexImage::TextureImageBase& target, int nw, int nh) {
            return TexImage::ResampleImage(raw, target, nw, nh);
        });
    std::vector<uint32_t> texels;
    if (converted)
        TexelsOfImage(*converted, texels);
    else
        TexelsOfRawImage(raw, texels);
    return CreateAndUpload(texels.data(), w, h, kFormatRGBA, false);
}

bool TextureImpl::LoadFactoryImage(const char* extension) {
    // A picture that needs no conversion is decoded straight into its texels.
    TexelBuffer texels;
    TexelRowsTarget rows(texels, [](int w, int h) { return !ConvertedImageCache::NeedsConversion(w, h); });
    std::unique_ptr<TexImage::TextureImageBase> image(
        TexImage::CreateTextureImage(BasicType::String(extension), path, &rows));
    if (!image)
        return false;
    if (rows.Taken())
        return CreateAndUpload(texels.data(), rows.Width(), rows.Height(), kFormatRGBA, false);
    int w = image->GetWidth(), h = image->GetHeight();
    std::unique_ptr<TexImage::TextureImageBase> converted =
        ConvertedImageCache::Convert(path, w, h, [&](TexImage::TextureImageBase& target, int nw, int nh) {
            return TexImage::ResampleImage(*image, target, nw, nh);
        });
    if (converted)
        image = std::move(converted);
    TexelsOfImage(*image, texels);
    return CreateAndUpload(texels.data(), w, h, kFormatRGBA, false);
}

bool TextureImpl::LoadHdrImage() {
    format = kFormatSharedExponent;
    hdrExponent = static_cast<int>(hdrExponentBias * owner->GetProperties().textureGamma.value);
    TexImage::HDRImage image;
    if (!image.Load(path)) {
        width = height = 0;
        Create2D(0, 0, kFormatSharedExponent);
        return FailCreation();
    }
    const std::vector<uint32_t>& packed = image.GetPixels();
    const std::vector<uint8_t>& exponents = image.GetExponents();
    // The atlas keeps the fixed bias; the plain upload the gamma-scaled one.
    const int bias = useMipMap ? hdrExponentBias : hdrExponent;
    std::vector<uint32_t> texels(packed.size());
    for (size_t i = 0; i < packed.size(); ++i)
        texels[i] = TexImage::WithSharedExponent(packed[i], i < exponents.size() ? exponents[i] : 128, bias);
    return CreateAndUpload(texels.data(), image.GetWidth(), image.GetHeight(), kFormatSharedExponent, true);
}

bool TextureImpl::LoadPsdImage() {
    // At most two pictures' worth at a time: the layers and the canvas, then the canvas and the
    // texels, then the texels and the texture.
    std::vector<uint32_t> texels;
    int w = 0, h = 0;
    {
        TexImage::PSDImage image;
        if (!image.Load(path) || !image.GetDocument())
            return false;
        CompositePsdLayers(*image.GetDocument(), image.GetWidth(), image.GetHeight(), image.GetComposite());
        image.ReleaseLayerPixels();
        w = image.GetWidth();
        h = image.GetHeight();
        std::unique_ptr<TexImage::TextureImageBase> converted =
            ConvertedImageCache::Convert(path, w, h, [&](TexImage::TextureImageBase& target, int nw, int nh) {
                return TexImage::ResampleImage(image, target, nw, nh);
            });
        if (converted)
            TexelsOfImage(*converted, texels);
        else
            TexelsOfComposite(image.GetComposite(), texels);
    }
    return CreateAndUpload(texels.data(), w, h, kFormatRGBA, false);
}

bool TextureImpl::LoadDds() {
    TexImage::DDSImage image;
    if (!image.Load(path) || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    std::vector<uint8_t> rgba(size_t(image.GetWidth()) * size_t(image.GetHeight()) * 4);
    if (!image.GetRGBA(rgba.data()))
        return false;
    int w = image.GetWidth(), h = image.GetHeight();
    std::unique_ptr<TexImage::TextureImageBase> converted =
        ConvertedImageCache::Convert(path, w, h, [&](TexImage::TextureImageBase& target, int nw, int nh) {
            return TexImage::ResampleImage(image, target, nw, nh);
        });
    std::vector<uint32_t> texels;
    if (converted)
        TexelsOfImage(*converted, texels);
    else
        TexelsOfRGBA(rgba.data(), w * h, texels);
    return CreateAndUpload(texels.data(), w, h, kFormatRGBA, false);
}

bool TextureImpl::LoadVideo() {
    std::unique_ptr<TexImage::TextureImageBase> video(TexImage::CreateTextureVideo(path));
    if (!video) {
        // A file the file layer refused (a FIFO, a device) is told about there already.
        if (!FileIO::Os::RefusalTold(path.GetWindowsPath().GetText()))
            Debugger::LogFiltered(kLoaderLoadErrors, "Video Texture Not Available %s",
                                  path.GetRelative().GetText());
        return false;
    }
    width = video->GetWidth();
    height = video->GetHeight();
    if (!Create2D(width, height, kFormatRGBA))
        return FailCreation();
    // The source's own first picture (a video's opaque green) until its first frame. A video
    // stepped by the process clock has its first frame at once: it starts with it, so a video set
    // during a frame's update, after the textures' updates, shows its first picture in that frame.
    std::vector<uint32_t> first;
    TexelsOfImage(*video, first);
    if (first.size() != size_t(width) * size_t(height))
        first.assign(size_t(width) * size_t(height), 0);
    if (video->IsFrameReady())
        video->WriteFrame(first.data());
    animatedSource = std::move(video);
    Upload(first.data(), width, height);
    return true;
}

}  // namespace Resource
}  // namespace Tovra
