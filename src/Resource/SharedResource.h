#pragma once
// The render context's built-in resources: the engine's own shader programs,
// the default textures that stand in for missing ones, the vertex buffers of
// the line drawers and of the full-screen background quad, and two ready-made
// materials. Created empty with the pools; filled by the first Load.
#include <memory>
#include <vector>

#include "Resource/ResourceTexture.h"
#include "render/ContextObject.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Renderer {
class ShaderProgram;
}
namespace Resource {

class PropertyMaterial;
class ResourceShaderProgram;

class SharedResource : public Context::ContextObject {
public:
    static constexpr int kTextureCount = 10;
    // The default-texture slots that materials fall back on.
    enum DefaultTexture {
        kDiffuseFallback = 1,  // diffuse and TextureEtc slots
        kDetailFallback = 2,   // specular, gloss, shininess and roughness slots
        kBlack = 3,
        kNormalFallback = 4,
        kEnvironment = 5,  // also the camera's background
        kSun = 8,
        kGridDirection = 9,
    };
    static constexpr int kLineVertexCount = 1004;
    // The one-mode background programs: the "Background" vertex shader with a
    // pixel shader that holds only that mode's code.
    enum BackgroundVariant {
        kBackgroundColor = 0,
        kBackgroundWall,
        kBackgroundSky,
        kBackgroundGrid,
        kBackgroundPaintedSky,  // the sky without an environment texture
        kBackgroundVariantCount
    };

    SharedResource();
    ~SharedResource() override;
    bool Update() override { return false; }

    // The slot factory of the render context.
    static Context::ContextObject* Create();
    // The set of the current context; null without a context or before it was created.
    static SharedResource* Current();

    // Loads programs, buffers, textures and the two materials once; true.
    bool Load();

    Texture* GetDefaultTexture(int index) const;
    // The variant's program, loaded on first use; the general backgroundProgram
    // when the variant does not load (logged once).
    Renderer::ShaderProgram* GetBackgroundProgram(int variant);

    std::vector<std::unique_ptr<ResourceShaderProgram>> programs;
    Renderer::ShaderProgram* lineDrawerProgram = nullptr;
    Renderer::ShaderProgram* line2DDrawerProgram = nullptr;
    Renderer::ShaderProgram* backgroundProgram = nullptr;
    std::unique_ptr<ResourceShaderProgram> backgroundVariants[kBackgroundVariantCount];
    bool backgroundVariantTried[kBackgroundVariantCount] = {};
    ResourceTexture textures[kTextureCount];
    Renderer::VertexBuffer lineBuffer;
    Renderer::VertexBuffer line2DBuffer;
    Renderer::VertexBuffer spareBuffer;
    Renderer::VertexBuffer backgroundQuad;
    PropertyMaterial* defaultMaterial = nullptr;  // owned
    PropertyMaterial* lineMaterial = nullptr;     // owned
    // The default material testing depth less-or-equal: the depth state of a sky drawn after
    // opaque draws.
    PropertyMaterial* skyAfterOpaqueMaterial = nullptr;  // owned
};

}  // namespace Resource
}  // namespace Tovra
