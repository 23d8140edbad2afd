// The cube-cross rule of TextureImpl: "name.cube.ext" is a 4 x 3 cross of cube faces, and
// "name.pbr.ext" switches the mip-map atlas on.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "foundation/Debugger.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/GpuAccess.h"

namespace Tovra {
namespace Resource {

namespace {

constexpr int32_t kCubeLoadErrors = 0x2000;
constexpr int kMaxCubeEdge = 256;

// The cells of the faces +X, -X, +Y, -Y, +Z, -Z in the cross (column, row from the top).
const int kFaceCells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};

// Despite the name, part need not reach the end of text: it is compared, ignoring case, at the
// spot fromEnd characters before the end. With fromEnd 9, ".cube." matches "sky.cube.png" and
// leaves three characters for the extension.
bool EndsWithAt(const char* text, int length, int fromEnd, const char* part) {
    const int n = static_cast<int>(std::strlen(part));
    return length >= fromEnd && strncasecmp(text + length - fromEnd, part, size_t(n)) == 0;
}

}  // namespace

// Tells LoadFile through handled whether the name was a cube cross. With handled false the return
// value means nothing and LoadFile goes on to the ordinary loaders; with handled true the result
// is final, even on failure.
bool TextureImpl::LoadCubeCross(const FileIO::Path& loadPath, bool mipMap, bool& handled) {
    handled = false;
    useMipMap = mipMap;
    path = loadPath;
    if (mipMap)
        Debugger::Log("Load Mipmap Texture %s", loadPath.GetWindowsPath().GetText());
    ReleaseDeviceObjects();

    const char* text = loadPath.GetRelative().GetText();
    const int length = static_cast<int>(loadPath.GetRelative().GetLength());
    // TGA is split off because RawImage reads it, while the other crosses go through the image
    // factory. The count of 9 fits three-letter extensions only, so "sky.cube.jpeg" is not taken
    // as a cross.
    const bool tgaCross = length > 9 && EndsWithAt(text, length, 9, ".cube.tga");
    const bool otherCross = !tgaCross && length > 9 && EndsWithAt(text, length, 9, ".cube.");
    // This must run before the early return below, because the ordinary loaders read useMipMap
    // later in CreateAndUpload. In "wall.pbr.png" the last 8 characters are ".pbr.png", so the
    // atlas is switched on even if the caller passed false.
    if (length > 8 && EndsWithAt(text, length, 8, ".pbr."))
        useMipMap = true;
    if (!tgaCross && !otherCross)
        return false;
    handled = true;

    // The cross as top-down texels; positions outside it read as opaque black.
    std::vector<uint32_t> tgaTexels;
    TexelBuffer decoded;  // a PNG or JPEG cross is decoded straight into it
    const uint32_t* cross = nullptr;
    int w = 0, h = 0;
    if (tgaCross) {
        TexImage::RawImage raw;
        if (!raw.LoadTGA(loadPath))
            return false;
        w = raw.GetWidth();
        h = raw.GetHeight();
        TexelsOfRawImage(raw, tgaTexels);
        cross = tgaTexels.data();
    } else {
        // No size test is given, unlike in LoadFactoryImage, as a cross is not resampled as a
        // whole. If the decoder did not take the target, the texels are copied from the image
        // instead.
        TexelRowsTarget rows(decoded, nullptr);
        std::unique_ptr<TexImage::TextureImageBase> image(
            TexImage::CreateTextureImage(loadPath.GetExtension(), loadPath, &rows));
        if (!image)
            return false;
        if (rows.Taken()) {
            w = rows.Width();
            h = rows.Height();
        } else {
            w = image->GetWidth();
            h = image->GetHeight();
            TexelsOfImage(*image, decoded);
        }
        cross = decoded.data();
    }

    // Integer division drops spare columns and rows: a 1030 x 770 cross gives faces of 257 x 256.
    const int faceWidth = w / 4;
    const int faceHeight = h / 3;
    // An odd edge is kept as it is: it only means an odd face size, never a 1-texel face.
    const int edge = std::min(std::min(faceWidth, faceHeight), kMaxCubeEdge);
    // These keep the face size found in the file, which can exceed the edge of the cube that is
    // made: a 2048 x 1536 cross reports 512 x 512 with an edge of 256.
    width = faceWidth;
    height = faceHeight;

    std::vector<std::vector<uint32_t>> faces(6);
    const uint32_t black = PackTexel(0, 0, 0, 255);
    for (int f = 0; f < 6 && edge > 0; ++f) {
        faces[f].assign(size_t(edge) * size_t(edge), black);
        for (int y = 0; y < edge; ++y) {
            // Nearest-texel sampling, without filtering. With 512-texel faces and an edge of 256,
            // y = 255 adds 510 to the top of the cell, so every second row is read. For +X, in
            // cell (2, 1), rows start at 512 and columns at 1024.
            const int row = kFaceCells[f][1] * faceHeight + y * faceHeight / edge;
            for (int x = 0; x < edge; ++x) {
                const int column = kFaceCells[f][0] * faceWidth + x * faceWidth / edge;
                if (column >= 0 && column < w && row >= 0 && row < h)
                    faces[f][size_t(y) * size_t(edge) + size_t(x)] =
                        cross[size_t(row) * size_t(w) + size_t(column)];
            }
        }
    }

    ReleaseDeviceObjects();
    const uint32_t* faceData[6];
    for (int f = 0; f < 6; ++f)
        faceData[f] = faces[f].data();
    // A cross under 4 texels wide or 3 high has edge 0 and takes the failure path without calling
    // the device.
    textureCube = edge > 0 ? CreateTextureCube11Data(edge, faceData, kFormatRGBA) : nullptr;
    if (!textureCube) {
        Debugger::Log("CreateTextureCube11Data Texture Create Failed\r\n");
        Debugger::LogFiltered(kCubeLoadErrors, "Error Loading Cube Texture %s", text);
        return false;
    }
    Gpu::Device* device = Renderer::GpuAccess::GetDevice();
    Gpu::ShaderResourceViewDesc viewDesc;
    viewDesc.format = Gpu::Format::R8G8B8A8Unorm;
    viewDesc.dimension = Gpu::ViewDimension::TextureCube;
    viewDesc.mostDetailedMip = 0;
    viewDesc.mipLevels = 1;
    if (!device || Gpu::Failed(device->CreateShaderResourceView(textureCube, &viewDesc, &view)))
        view = nullptr;
    return true;
}

}  // namespace Resource
}  // namespace Tovra
