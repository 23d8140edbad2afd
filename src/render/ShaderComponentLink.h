#pragma once
// Providers of named shader constants and the per-draw sets that gather them.
#include <cstdint>
#include <vector>

#include "render/ContextObject.h"

namespace Tovra {
namespace Renderer {

class ShaderProgram;
class ShaderProgramImpl;

class ShaderComponentLink {
public:
    virtual ~ShaderComponentLink() {}
    // Writes this provider's constants into the program.
    virtual void ApplyShaderConstants(ShaderProgram& program);
    // Nonzero: names everything ApplyShaderConstants writes now, changing whenever any of it
    // changes (from NewConstantsStamp). While it stays, constants it wrote into a program and
    // nothing changed since are kept rather than written again; such a provider only writes
    // constants (binds no texture) while it gives one. Zero: written every time.
    virtual uint64_t ConstantsStamp() { return 0; }
    // Unique in the process, never zero.
    static uint64_t NewConstantsStamp();
};

// A stamp from the values a provider writes: a new one whenever they differ in any bit from the
// ones the last stamp was made for. Values is a trivially copyable aggregate, zero-filled first.
template <class Values>
class ShaderConstantsStamp {
public:
    uint64_t For(const Values& now);

private:
    Values last{};
    uint64_t stamp = 0;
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
    // The chain in a pass of Apply: stamped providers with nothing new keep their constants.
    void ApplyChainKeeping(ShaderProgram& program, ShaderProgramImpl& impl);
    void ApplyLink(ShaderComponentLink& link, ShaderProgram& program, ShaderProgramImpl& impl);

    // Sets live for one draw: the usual few links need no allocation.
    static constexpr int kInlineLinks = 8;
    ShaderComponentLink* inlineLinks[kInlineLinks] = {};
    std::vector<ShaderComponentLink*> moreLinks;  // the links after the inline ones
    int count = 0;
};

template <class Values>
uint64_t ShaderConstantsStamp<Values>::For(const Values& now) {
    if (stamp == 0 || __builtin_memcmp(&now, &last, sizeof(Values)) != 0) {
        __builtin_memcpy(&last, &now, sizeof(Values));
        stamp = ShaderComponentLink::NewConstantsStamp();
    }
    return stamp;
}

}  // namespace Renderer
}  // namespace Tovra
