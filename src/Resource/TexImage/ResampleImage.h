#pragma once
// Area-averaging resamplers from every decoded image kind into a TextureImageBase or RawImage
// of another size. Each answers false when the source is empty or the size cannot be held.

namespace Tovra {
namespace TexImage {

class DDSImage;
class PSDImage;
class RawImage;
class TextureImageBase;

// Sources held top-down are flipped into the bottom-up rows of the target.
bool ResampleImage(const DDSImage& source, TextureImageBase& target, int newWidth, int newHeight);
bool ResampleImage(const PSDImage& source, TextureImageBase& target, int newWidth, int newHeight);
bool ResampleImage(const RawImage& source, TextureImageBase& target, int newWidth, int newHeight);
bool ResampleImage(const TextureImageBase& source, TextureImageBase& target, int newWidth, int newHeight);
bool ResampleImage(const RawImage& source, RawImage& target, int newWidth, int newHeight);

}  // namespace TexImage
}  // namespace Tovra
