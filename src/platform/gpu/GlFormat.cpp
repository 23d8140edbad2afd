/*
 * Translates the layer's formats and comparisons into their GL counterparts through plain
 * switches, with no state and no GL calls. Texture storage and vertex attributes have separate
 * tables, because a format may serve as one and not the other. A format missing from a table
 * yields a zeroed struct, so callers can test internalFormat or components for 0.
 */
#include "platform/gpu/GlFormat.h"

namespace Tovra {
namespace Gpu {

GlFormat LookUpGlFormat(Format format) {
    switch (format) {
        case Format::R32G32B32A32Float:
            return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false};
        case Format::R32G32B32Float:
            return {GL_RGB32F, GL_RGB, GL_FLOAT, 12, false};
        case Format::R16G16B16A16Float:
            return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false};
        case Format::R32G32Float:
            return {GL_RG32F, GL_RG, GL_FLOAT, 8, false};
        // The REV type puts red in the lowest 10 bits and alpha in the top 2 of one 32-bit word.
        case Format::R10G10B10A2Unorm:
            return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false};
        case Format::R8G8B8A8Unorm:
        // A typeless texture keeps the bytes its typed views write: plain 8-bit storage.
        case Format::R8G8B8A8Typeless:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false};
        case Format::R8G8B8A8UnormSrgb:
            return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false};
        // Stored as RGBA like the format above; only the GL_BGRA transfer order tells GL that blue
        // comes first in memory.
        case Format::B8G8R8A8Unorm:
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false};
        case Format::B8G8R8A8UnormSrgb:
            return {GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false};
        case Format::R32Float:
            return {GL_R32F, GL_RED, GL_FLOAT, 4, false};
        // Integer textures need an _INTEGER transfer format; GL rejects a transfer that pairs
        // plain GL_RED with them.
        case Format::R32Uint:
            return {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, false};
        case Format::R16Uint:
            return {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, false};
        case Format::R9G9B9E5SharedExp:
            // Same bit layout as the original's shared-exponent format: R lowest, exponent on top.
            return {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 4, false};
        // The typeless, depth and shader-view names of one resource must agree on storage, so all
        // three share an entry: 24 depth and 8 stencil bits in 4 bytes.
        case Format::R24G8Typeless:
        case Format::D24UnormS8Uint:
        case Format::R24UnormX8Typeless:
            return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true};
        case Format::D32Float:
            // Targets attach depth and stencil together, so the float depth carries an unused stencil.
            return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 4, true};
        default:
            return {};
    }
}

GlVertexFormat LookUpGlVertexFormat(Format format) {
    switch (format) {
        case Format::R32Float:
            return {1, GL_FLOAT, false};
        case Format::R32G32Float:
            return {2, GL_FLOAT, false};
        case Format::R32G32B32Float:
            return {3, GL_FLOAT, false};
        case Format::R32G32B32A32Float:
            return {4, GL_FLOAT, false};
        case Format::R8G8B8A8Unorm:
            return {4, GL_UNSIGNED_BYTE, false};
        // The one entry a shader reads as an unsigned integer; the others arrive as floats.
        case Format::R32Uint:
            return {1, GL_UNSIGNED_INT, true};
        default:
            return {};
    }
}

GLenum GlComparison(Comparison c) {
    switch (c) {
        case Comparison::Never:
            return GL_NEVER;
        case Comparison::Less:
            return GL_LESS;
        case Comparison::Equal:
            return GL_EQUAL;
        case Comparison::LessEqual:
            return GL_LEQUAL;
        case Comparison::Greater:
            return GL_GREATER;
        case Comparison::NotEqual:
            return GL_NOTEQUAL;
        case Comparison::GreaterEqual:
            return GL_GEQUAL;
        // A value outside the enum also lands here and lets everything pass.
        case Comparison::Always:
        default:
            return GL_ALWAYS;
    }
}

// Gives 0 for a format without a texture entry. Every format in the vertex table has one, so this
// also gives the size of a vertex element, such as 12 for R32G32B32Float.
uint32_t FormatSize(Format format) {
    return LookUpGlFormat(format).size;
}

}  // namespace Gpu
}  // namespace Tovra
