/*
 * Runs the constant providers of a draw, enclosing scopes before inner ones, so where two write
 * the same constant the inner value stays. Apply opens a constants pass on the program's stages,
 * walks the chain, closes the pass, reports, and then uploads. During that walk a stamped provider
 * is not run again while both stages still hold what it wrote under the same stamp; a provider
 * with stamp zero runs in each pass.
 */
#include "render/ShaderComponentLink.h"

#include <atomic>

#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

void ShaderComponentLink::ApplyShaderConstants(ShaderProgram&) {}

uint64_t ShaderComponentLink::NewConstantsStamp() {
    // Incrementing before the read makes the first stamp 1, which leaves 0 free to mean unstamped.
    // The atomic keeps stamps distinct when threads ask at once.
    static std::atomic<uint64_t> stamps{0};
    return ++stamps;
}

ShaderComponentLinkSet::ShaderComponentLinkSet(ShaderComponentLinkSet* parentSet) : parent(parentSet) {
    if (parentSet)
        context = parentSet->GetContext();
}

void ShaderComponentLinkSet::Add(ShaderComponentLink* link) {
    if (count < kInlineLinks)
        inlineLinks[count] = link;
    else
        moreLinks.push_back(link);
    ++count;
}

void ShaderComponentLinkSet::ApplyChain(ShaderProgram& program) {
    if (parent)
        parent->ApplyChain(program);
    // With 10 links the first 8 come from the array and the last 2 from moreLinks, which preserves
    // the order of Add.
    const int inlineCount = count < kInlineLinks ? count : kInlineLinks;
    for (int i = 0; i < inlineCount; ++i)
        if (inlineLinks[i])
            inlineLinks[i]->ApplyShaderConstants(program);
    for (ShaderComponentLink* link : moreLinks)
        if (link)
            link->ApplyShaderConstants(program);
}

void ShaderComponentLinkSet::ApplyLink(ShaderComponentLink& link, ShaderProgram& program,
                                       ShaderProgramImpl& impl) {
    const uint64_t stamp = link.ConstantsStamp();
    if (stamp == 0) {
        link.ApplyShaderConstants(program);
        return;
    }
    ShaderImpl* stages[2] = {impl.GetVertexObject(), impl.GetPixelObject()};
    // One run of the provider writes both stages, so a single stage that lost its writes forces a
    // full run. An absent stage counts as held.
    bool held = true;
    for (ShaderImpl* stage : stages)
        held = held && (!stage || stage->HoldsLinkWrites(&link, stamp));
    if (held) {
        for (ShaderImpl* stage : stages)
            if (stage)
                stage->KeepLinkWrites(&link, stamp);
        return;
    }
    // Recording must be open on both stages before the provider runs and closed right after it, or
    // writes would be credited to the wrong link.
    for (ShaderImpl* stage : stages)
        if (stage)
            stage->BeginLinkWrites(&link, stamp);
    link.ApplyShaderConstants(program);
    for (ShaderImpl* stage : stages)
        if (stage)
            stage->EndLinkWrites();
}

void ShaderComponentLinkSet::ApplyChainKeeping(ShaderProgram& program, ShaderProgramImpl& impl) {
    if (parent)
        parent->ApplyChainKeeping(program, impl);
    const int inlineCount = count < kInlineLinks ? count : kInlineLinks;
    for (int i = 0; i < inlineCount; ++i)
        if (inlineLinks[i])
            ApplyLink(*inlineLinks[i], program, impl);
    for (ShaderComponentLink* link : moreLinks)
        if (link)
            ApplyLink(*link, program, impl);
}

void ShaderComponentLinkSet::Apply(ShaderProgram& program, int reportLevel) {
    ShaderProgramImpl* impl = program.GetImpl();
    // Not a clear and a refill: constants nobody writes in this pass end up zero
    // all the same, and only bytes that changed go to the GPU.
    if (!impl) {
        ApplyChain(program);
        return;
    }
    impl->BeginConstants();
    ApplyChainKeeping(program, *impl);
    impl->EndConstants();
    if (reportLevel > 0)
        impl->ReportUniforms(reportLevel);
    impl->CommitConstants();
}

}  // namespace Renderer
}  // namespace Tovra
