// Fuzz target: a cube-map cross ("name.cube.ext", a 4 x 3 cross of faces) through the texture
// load: the image reader its extension picks, the texels, the six faces and the cube texture.
// The first byte picks the extension, the rest is the file.
#include "EngineFuzz.h"
#include "Resource/Texture/Base/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {"tga", "png", "jpg", "bmp", "gif", "hdr", "dds", "psd"};
    if (size < 1)
        return 0;
    const std::string file = EngineFuzz::FreshFolder() + "/sky.cube." + kExtensions[data[0] % 8];
    if (!EngineFuzz::WriteProjectFile(file, data + 1, size - 1))
        return 0;
    Tovra::Resource::Texture texture;
    texture.Load(EngineFuzz::ProjectPath(file));
    return 0;
}
