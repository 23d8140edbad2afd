#include "render/ShaderComponentLink.h"

#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

void ShaderComponentLink::ApplyShaderConstants(ShaderProgram&) {}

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
    const int inlineCount = count < kInlineLinks ? count : kInlineLinks;
    for (int i = 0; i < inlineCount; ++i)
        if (inlineLinks[i])
            inlineLinks[i]->ApplyShaderConstants(program);
    for (ShaderComponentLink* link : moreLinks)
        if (link)
            link->ApplyShaderConstants(program);
}

void ShaderComponentLinkSet::Apply(ShaderProgram& program, int reportLevel) {
    ShaderProgramImpl* impl = program.GetImpl();
    // Not a clear and a refill: constants nobody writes in this pass end up zero
    // all the same, and only bytes that changed go to the GPU.
    if (impl)
        impl->BeginConstants();
    ApplyChain(program);
    if (!impl)
        return;
    impl->EndConstants();
    if (reportLevel > 0)
        impl->ReportUniforms(reportLevel);
    impl->CommitConstants();
}

}  // namespace Renderer
}  // namespace Tovra
