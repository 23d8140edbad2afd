#pragma once
// Providers of named shader constants and the per-draw sets that gather them.
#include <vector>

#include "render/ContextObject.h"

namespace Tovra {
namespace Renderer {

class ShaderProgram;

class ShaderComponentLink {
public:
    virtual ~ShaderComponentLink() {}
    // Writes this provider's constants into the program.
    virtual void ApplyShaderConstants(ShaderProgram& program);
};

// The providers of one scope in application order, chained to the set of the
// enclosing scope. Owns neither its links nor its parent.
class ShaderComponentLinkSet : public Context::ContextObject {
public:
    ShaderComponentLinkSet() {}
    explicit ShaderComponentLinkSet(ShaderComponentLinkSet* parentSet);
    bool Update() override { return false; }

    void Add(ShaderComponentLink* link);
    int GetCount() const { return count; }

    // Applies the chain outermost first, leaving every constant no link wrote
    // zero as a clear would, reports at the given level and uploads what changed.
    void Apply(ShaderProgram& program, int reportLevel);
    // The chain without clearing, reporting or uploading.
    void ApplyChain(ShaderProgram& program);

    ShaderComponentLinkSet* parent = nullptr;

private:
    // Sets live for one draw: the usual few links need no allocation.
    static constexpr int kInlineLinks = 8;
    ShaderComponentLink* inlineLinks[kInlineLinks] = {};
    std::vector<ShaderComponentLink*> moreLinks;  // the links after the inline ones
    int count = 0;
};

}  // namespace Renderer
}  // namespace Tovra
