/*
 * Loads and owns the built-in shader programs, default textures and materials that drawing falls
 * back on. Load translates the program stages as one batch, then fills programs, buffers, textures
 * and materials, and registers two callbacks that find the set again through Current. The raw
 * program pointers borrow from the handles in programs and are valid only while those live.
 * Background variants wait for their first request.
 */
#include "Resource/SharedResource.h"

#include <cstring>

#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Debugger.h"
#include "foundation/InternString.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "foundation/Path.h"
#include "render/Context.h"
#include "render/ContextImpl.h"
#include "render/PrimitiveDrawer.h"
#include "render/RenderFrameBuffer.h"
#include "platform/gpu/ShaderCompiler.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Resource {

namespace {

// One built-in program: its stage names, the SharedResource buffer tied to it, or null for none,
// and the vertex count to allocate there.
struct BuiltInProgram {
    const char* vertex;
    const char* pixel;
    Renderer::VertexBuffer SharedResource::*buffer;
    int vertices;
};

const BuiltInProgram kPrograms[] = {
    {"Background", "Background", &SharedResource::backgroundQuad, 4},
    {"LineDrawer", "LineDrawer", &SharedResource::lineBuffer, SharedResource::kLineVertexCount},
    {"2DLineDrawer", "LineDrawer", &SharedResource::line2DBuffer, SharedResource::kLineVertexCount},
    {"Default", "Default", nullptr, 0},
    {"DefaultFrame", "DefaultFrame", nullptr, 0},
    {"2DScreen", "2DTexture", nullptr, 0},
    {"2DScreen", "2DTextureSimple", nullptr, 0},
    {"2DTypeFace", "2DTypeFace", nullptr, 0},
};

// The index is the slot in textures, not the loading position: slot 9 is loaded before slot 8, and
// slots 0, 6 and 7 have no row.
struct DefaultTextureFile {
    int index;
    const char* file;
};

// In loading order.
const DefaultTextureFile kTextures[] = {
    {1, "textures/checkflagcolor.jpg"},
    {2, "textures/white.png"},
    {3, "textures/black.png"},
    {4, "textures/flatnormal.png"},
    {5, "textures/cube.jpg"},
    {9, "textures/griddirection.png"},
    {8, "textures/sun.png"},
};

// Leaves a null target alone and does not rewrite equal bytes. Taking the array by reference keeps
// sizeof at all three floats; a pointer parameter would give the size of a pointer.
void WriteIfDifferent(float* target, const float (&value)[3]) {
    if (target && std::memcmp(target, value, sizeof value) != 0)
        std::memcpy(target, value, sizeof value);
}

// Frame buffers without a picture sample the first default texture.
Gpu::ShaderResourceView* FallbackFrameView() {
    SharedResource* shared = SharedResource::Current();
    Texture* texture = shared ? shared->GetDefaultTexture(SharedResource::kDiffuseFallback) : nullptr;
    return texture && texture->GetImpl() ? texture->GetImpl()->GetView() : nullptr;
}

// Line and primitive drawers draw with the default material's states.
void ApplyDefaultMaterial() {
    SharedResource* shared = SharedResource::Current();
    if (shared && shared->defaultMaterial && shared->defaultMaterial->GetImpl())
        shared->defaultMaterial->GetImpl()->Apply();
}

}  // namespace

SharedResource::SharedResource() {}

SharedResource::~SharedResource() {
    delete defaultMaterial;
    defaultMaterial = nullptr;
    delete lineMaterial;
    lineMaterial = nullptr;
    delete skyAfterOpaqueMaterial;
    skyAfterOpaqueMaterial = nullptr;
    programs.clear();
    for (std::unique_ptr<ResourceShaderProgram>& variant : backgroundVariants)
        variant.reset();
    // These borrowed from the handle in programs that was just destroyed, so they are cleared with
    // it.
    lineDrawerProgram = line2DDrawerProgram = backgroundProgram = nullptr;
    Renderer::VertexBuffer* buffers[] = {&backgroundQuad, &spareBuffer, &line2DBuffer, &lineBuffer};
    for (Renderer::VertexBuffer* buffer : buffers) {
        if (buffer->GetImpl())
            buffer->GetImpl()->Clear();
    }
    for (int i = kTextureCount - 1; i >= 0; --i)
        textures[i].Release();
}

Context::ContextObject* SharedResource::Create() {
    return new SharedResource();
}

// Answers null without a current context or its implementation, so callers must check. The cast
// relies on this slot holding nothing but a SharedResource.
SharedResource* SharedResource::Current() {
    Context::Context* context = Context::Context::GetCurrent();
    if (!context || !context->GetImpl())
        return nullptr;
    return static_cast<SharedResource*>(context->GetImpl()->GetSlot(Context::ContextImpl::SharedResourceSet));
}

// Null for an index out of range and also for a slot that holds no texture, such as after a failed
// load.
Texture* SharedResource::GetDefaultTexture(int index) const {
    return index >= 0 && index < kTextureCount ? textures[index].GetTexture() : nullptr;
}

// Loads a variant on its first request and falls back to the general program. Variant 2 asks for
// Background / BackgroundSky; if that fails, the handle is dropped but the tried flag stays set,
// so later calls answer backgroundProgram without loading or logging again. Without a general
// program no variant is tried and the answer is null.
Renderer::ShaderProgram* SharedResource::GetBackgroundProgram(int variant) {
    static const char* const kPixelNames[kBackgroundVariantCount] = {
        "BackgroundColor", "BackgroundWall", "BackgroundSky", "BackgroundGrid", "BackgroundPaintedSky"};
    if (variant < 0 || variant >= kBackgroundVariantCount || !backgroundProgram)
        return backgroundProgram;
    std::unique_ptr<ResourceShaderProgram>& handle = backgroundVariants[variant];
    if (!backgroundVariantTried[variant]) {
        // Tried once: a shader folder without the variant keeps the general program.
        backgroundVariantTried[variant] = true;
        handle.reset(new ResourceShaderProgram());
        if (!handle->Load(BasicType::InternString("Background"),
                          BasicType::InternString(kPixelNames[variant]))) {
            Debugger::LogFiltered(Debugger::LogResourceLoadError, "Fail to Load Program %s / %s",
                                  "Background", kPixelNames[variant]);
            handle.reset();
        }
    }
    Renderer::ShaderProgram* program = handle ? handle->GetProgram() : nullptr;
    // A held program may still lack its implementation; the general one stands in then too.
    return program && program->GetImpl() ? program : backgroundProgram;
}

// Returns early once any program is held. If none loaded, a later call tries them again, while the
// null checks below keep the materials from being made twice. A failed program or texture does not
// change the result, which is true on every path.
bool SharedResource::Load() {
    if (!programs.empty())
        return true;
    // The built-in programs' stages are known together: translated at once, loaded in order.
    std::vector<Renderer::ShaderStageName> stages;
    // Eight rows give sixteen entries, repeats included: the LineDrawer pixel stage and the
    // 2DScreen vertex stage each appear twice.
    for (const BuiltInProgram& row : kPrograms) {
        stages.push_back(Renderer::ShaderStageName{row.vertex, true});
        stages.push_back(Renderer::ShaderStageName{row.pixel, false});
    }
    // The local keeps the batch alive through the loop below, which loads the same stages.
    const std::unique_ptr<Gpu::CompileBatch> translations = Renderer::TranslateStagesAhead(stages);
    for (const BuiltInProgram& row : kPrograms) {
        std::unique_ptr<ResourceShaderProgram> handle(new ResourceShaderProgram());
        if (!handle->Load(BasicType::InternString(row.vertex), BasicType::InternString(row.pixel))) {
            Debugger::LogFiltered(Debugger::LogResourceLoadError, "Fail to Load Program %s / %s", row.vertex,
                                  row.pixel);
            // The handle is destroyed here, and the row's program pointer and buffer stay as they
            // were; the remaining rows still load.
            continue;
        }
        // Taken before the move, which leaves handle null; the program stays held, as only
        // ownership of the handle changes.
        Renderer::ShaderProgram* program = handle->GetProgram();
        programs.push_back(std::move(handle));
        // Told apart by vertex name, because both line programs use the LineDrawer pixel stage.
        if (std::strcmp(row.vertex, "LineDrawer") == 0)
            lineDrawerProgram = program;
        else if (std::strcmp(row.vertex, "2DLineDrawer") == 0)
            line2DDrawerProgram = program;
        else if (std::strcmp(row.vertex, "Background") == 0)
            backgroundProgram = program;
        if (!row.buffer)
            continue;
        Renderer::VertexBuffer& buffer = this->*row.buffer;
        buffer.SetProgram(program);
        buffer.GetImpl()->Allocate(row.vertices);
        if (row.buffer == &SharedResource::backgroundQuad) {
            static const BasicType::InternString position("Position");
            // The corners zigzag over the square from -1 to 1, left edge first and then right, and
            // match the 4 vertices that the table row allocates.
            const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
            for (int v = 0; v < 4; ++v)
                WriteIfDifferent(buffer.GetImpl()->AttributeAddress(v, position), corners[v]);
        }
    }
    for (const DefaultTextureFile& entry : kTextures)
        textures[entry.index].Load(FileIO::Path::EngineData(entry.file));

    // The shader names are emptied before Apply, so that it works from these values and not from
    // the material's initial ones.
    if (!defaultMaterial) {
        defaultMaterial = new PropertyMaterial();
        defaultMaterial->vertexShader.value.AssignText("");
        defaultMaterial->pixelShader.value.AssignText("");
        defaultMaterial->Apply();
    }
    if (!lineMaterial) {
        lineMaterial = new PropertyMaterial();
        lineMaterial->addressing.value = 2;
        lineMaterial->vertexShader.value.AssignText("");
        lineMaterial->pixelShader.value.AssignText("");
        lineMaterial->cullBackFace.value = 0;
        lineMaterial->alphaBlending.value = 1;
        lineMaterial->isPBRMaterial.value = 0;
        lineMaterial->Apply();
    }
    if (!skyAfterOpaqueMaterial) {
        skyAfterOpaqueMaterial = new PropertyMaterial();
        skyAfterOpaqueMaterial->vertexShader.value.AssignText("");
        skyAfterOpaqueMaterial->pixelShader.value.AssignText("");
        skyAfterOpaqueMaterial->depthFunc.value = 4;
        skyAfterOpaqueMaterial->Apply();
    }
    // Both callbacks are plain functions that look up Current at each call, so they serve
    // whichever context is current then and keep no pointer to this object.
    Renderer::RenderFrameBuffer::SetFallbackView(&FallbackFrameView);
    Renderer::PrimitiveDrawer::SetMaterialApply(&ApplyDefaultMaterial);
    return true;
}

}  // namespace Resource
}  // namespace Tovra
