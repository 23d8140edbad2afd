#pragma once
// Texture names that describe a texture instead of naming a file: "*name" is a
// 512 x 512 placeholder filled by its users, "<name,W>", "<name,WxH>" and
// "<name,WxHxD>" are empty 1D, 2D and 3D textures of that size.

namespace Tovra {
namespace Resource {

bool IsPlaceholderTextureName(const char* relative);
bool IsProceduralTextureName(const char* relative);

// The numbers of a procedural name's size, in order; returns how many there are
// (any count; only the first three are stored). Pieces without digits count as 0,
// and a name without a comma has one size of 0.
int ParseProceduralTextureSize(const char* relative, int sizes[3]);

}  // namespace Resource
}  // namespace Tovra
