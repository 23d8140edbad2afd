// Fuzz target: a converted-image cache file read back from disk: its source record, then the
// picture as a cached texture loads it, through the texture path; then the record rewritten
// into it, as a fresh conversion does.
#include "FuzzScratchFile.h"
#include "FuzzTexturePath.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "foundation/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTexturePath::Quiet();
    const std::string file = FuzzScratchFile::Write("Assets_input.png", data, size);
    if (file.empty())
        return 0;
    const Tovra::FileIO::Path cache(file.c_str());
    std::string record;
    Tovra::Resource::ConvertedImageCache::ReadSourceRecord(cache, record);
    std::unique_ptr<Tovra::TexImage::TextureImageBase> cached(
        Tovra::TexImage::CreateTextureImage(Tovra::BasicType::String("png"), cache));
    if (cached && cached->GetWidth() > 0) {
        const Tovra::TexImage::TextureImageBase& image = *cached;
        FuzzTexturePath::Run(image, image.GetWidth(), image.GetHeight(), [&](std::vector<uint32_t>& texels) {
            Tovra::Resource::TexelsOfImage(image, texels);
        });
    }
    Tovra::Resource::ConvertedImageCache::WriteSourceRecord(cache, "fuzz|1|2");
    return 0;
}
