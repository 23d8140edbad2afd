#pragma once
// The named four-float constants of one effect pass, each a provider copied when added, gathered
// in the link set that the pass's draws apply.
#include <memory>
#include <vector>

namespace Tovra {
namespace Math3D {
class Vector4;
}
namespace Renderer {

class ShaderComponentLinkSet;
template <class T>
class ShaderComponentLinkValue;

class EffectConstants {
public:
    EffectConstants();
    ~EffectConstants();
    EffectConstants(const EffectConstants&) = delete;
    EffectConstants& operator=(const EffectConstants&) = delete;

    // One value, sent to both stages.
    void Add(const char* name, const Math3D::Vector4& value);
    // count values copied now, sent whole.
    void AddArray(const char* name, const Math3D::Vector4* values, int count);
    ShaderComponentLinkSet* GetLinks() const { return links.get(); }

private:
    std::vector<std::unique_ptr<ShaderComponentLinkValue<Math3D::Vector4>>> values;
    std::unique_ptr<ShaderComponentLinkSet> links;
};

}  // namespace Renderer
}  // namespace Tovra
