#pragma once
// Private: how each format of the layer is stored and transferred in GL.
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

struct GlFormat {
    GLenum internalFormat = 0;  // 0: not a texture format
    GLenum format = 0;          // transfer format
    GLenum type = 0;            // transfer type
    uint32_t size = 0;          // bytes per texel or element
    bool depth = false;
};

GlFormat LookUpGlFormat(Format format);

// Vertex attribute form of a format: components and whether it is float.
struct GlVertexFormat {
    GLint components = 0;
    GLenum type = 0;
    bool integer = false;
};
GlVertexFormat LookUpGlVertexFormat(Format format);

class Texture;
// Writes one subresource of a GPU texture from CPU memory.
void UploadTextureSubresource(Texture* texture, uint32_t subresource, const void* data, uint32_t rowPitch);
GLenum GlComparison(Comparison comparison);

}  // namespace Gpu
}  // namespace Tovra
