#pragma once
// One source image packed into an atlas page: where it sits and how to sample it.
#include "foundation/String.h"

namespace Tovra {
namespace Resource {

class SourceImageInfo {
public:
    virtual ~SourceImageInfo() = default;

    BasicType::String textureName;  // the page image this image lives on
    BasicType::String name;         // the lookup key
    bool flipped = false;
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

}  // namespace Resource
}  // namespace Tovra
