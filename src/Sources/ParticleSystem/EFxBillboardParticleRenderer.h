#pragma once
// Draws the active particles of the system in its container as one mesh of camera-facing quads,
// rewritten every frame, with a material of its own. It also keeps a billboard list of its own,
// which stays empty and undrawn while a particle system feeds it.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/ParticleSystem/ParticleSystemRenderer.h"
#include "foundation/Color.h"
#include "foundation/Quaternion.h"
#include "foundation/String.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Resource {
class RawMesh;
class VerticesFormatted;
}  // namespace Resource
namespace Particle {

class EFxParticleSystem;
class EFxParticleSystemPropertyDefault;

struct BillboardRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

// One quad's record; the renderer reads only these fields.
class EFxBillboard : public Gui::EGuiBaseObject {
public:
    bool OwnDimensions = false;
    bool UseTextureRect = false;
    uint16_t TextureIndex = 0;
    BillboardRect TextureRect{0.0f, 0.0f, 0.0f, 0.0f};
    float Width = 0.0f;
    float Height = 0.0f;
    Math3D::Vector3 Position;
    Math3D::Vector3 Direction;
    Math3D::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
    float Rotation = 0.0f;
};

class EFxBillboardParticleRenderer : public Scene::RigidMesh, public ParticleSystemRenderer {
public:
    EFxBillboardParticleRenderer();
    ~EFxBillboardParticleRenderer() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Records the camera and draws the quads written this frame, turned to face that camera;
    // nothing when none was, and nothing into a shadow map.
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    // Billboards are no solid caster: they stay out of the shadow pass and out of its fit.
    bool CastsShadow() const override { return false; }
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;
    Geometry::BoundingBox& GetWorldBox(Geometry::BoundingBox& out) override;
    // In world space the quads are drawn through GetWorldTransform, not the group's matrix.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;

    // The system's side.
    const char* GetTypeName() const override { return "billboard"; }
    void UpdateGeometry(const ParticleList& active, bool cullEach) override;
    void SetQueueGroup(unsigned group) override { queueGroup = static_cast<int>(group); }
    // Without a main component in the container no camera frame is built.
    void SetCamera(Scene::Camera* camera) override;
    void OnAttached(Component::Container*, bool) override {}
    void OnParticleRotated() override { MarkRotationsVaried(); }
    void OnParticleResized() override { MarkSizesVaried(); }
    void OnParticleQuota(unsigned quota) override { SetPoolSize(quota); }
    void OnDefaultDimensions(float width, float height) override { SetDefaultDimensions(width, height); }
    void OnParticleEmitted(EFxParticle&) override {}
    void OnParticleExpired(EFxParticle&) override {}
    void OnParticlesMoved(const ParticleList&) override {}
    void OnParticlesCleared() override {}
    void* CreateParticleVisual() override { return nullptr; }
    void DestroyParticleVisual(void*) override {}
    void SetLocalSpace(bool localSpace) override { SetWorldSpace(!localSpace); }
    int GetSortMode() override;
    Scene::Camera* GetCamera() override { return camera; }

    // Binds to the first particle system of the container.
    void AttachToParticleSystem();
    EFxParticleSystem* FindParticleSystem();

    // Own billboard list.
    virtual void RefreshOwnBillboards();
    virtual unsigned GetBillboardCount() const { return static_cast<unsigned>(activeBillboards.size()); }
    virtual void ClearBillboards();
    virtual EFxBillboard* GetBillboard(unsigned index);
    // Takes a free billboard from the pool into the active list; null when none is free.
    EFxBillboard* CreateBillboard();
    virtual void RemoveBillboard(EFxBillboard* billboard);
    virtual void RemoveBillboardAt(unsigned index);
    virtual void GrowPool(unsigned size);
    virtual void SortBillboards(Scene::Camera* sortCamera);
    virtual void UpdateBounds();

    virtual void SetPoolSize(unsigned count);
    virtual unsigned GetPoolSize() const { return static_cast<unsigned>(pool.size()); }
    void SetPoolFlag(bool flag) { poolFlag = flag; }
    bool GetPoolFlag() const { return poolFlag; }
    void SetSorting(bool on) { sorting = on; }
    bool GetSorting() const { return sorting; }
    void SetDefaultDimensions(float width, float height) {
        defaultWidth = width;
        defaultHeight = height;
    }
    void SetDefaultWidth(float width) { defaultWidth = width; }
    float GetDefaultWidth() const { return defaultWidth; }
    void SetDefaultHeight(float height) { defaultHeight = height; }
    float GetDefaultHeight() const { return defaultHeight; }
    bool GetCullEach() const { return cullEach; }
    void SetCullEach(bool on) { cullEach = on; }
    int GetQueueGroup() const { return queueGroup; }

    // The settings read through the system's Default group; 0 or defaults while unbound.
    int GetBillboardType() const;
    void SetBillboardType(int type);
    int GetBillboardOrigin() const;
    void SetBillboardOrigin(int origin);
    int GetBillboardRotationType() const;
    void SetBillboardRotationType(int type);
    bool GetBillboardAccurateFacing() const;
    void SetBillboardAccurateFacing(bool on);
    Math3D::Vector3 GetBillboardCommonDirection() const;
    void SetBillboardCommonDirection(const Math3D::Vector3& direction);
    Math3D::Vector3 GetBillboardCommonUpVector() const;
    void SetBillboardCommonUpVector(const Math3D::Vector3& up);

    // A texture of the user's: no back-face culling, its blending, no depth test.
    void SetTexturePath(const FileIO::Path& path);
    FileIO::Path GetTexturePath();
    void SetTextureGrid(uint8_t rows, uint8_t columns);
    void SetTextureRects(const BillboardRect* rects, uint16_t count);
    const BillboardRect* GetTextureRects(uint16_t& count) const;

    const Geometry::BoundingBox& GetLocalBounds() const { return bounds; }
    float GetBoundingRadius() const { return boundingRadius; }
    void GetWorldTransform(Math3D::Matrix& out);
    void SetWorldSpace(bool on) { worldSpace = on; }
    void MarkSizesVaried() { allDefaultSize = false; }
    void MarkRotationsVaried() { allDefaultRotation = false; }

    // One frame of quads.
    void BeginFrameBillboards(unsigned count);
    void AddBillboardToFrame(const EFxBillboard& billboard);
    void EndFrameBillboards();
    bool IsBillboardVisible(Scene::Camera* viewer, const EFxBillboard& billboard);
    void CreateBuffers();
    void DestroyBuffers();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    // State, readable by tests.
    bool AllDefaultSize() const { return allDefaultSize; }
    bool AllDefaultRotation() const { return allDefaultRotation; }
    bool IsWorldSpace() const { return worldSpace; }
    bool IsExternalData() const { return externalData; }
    unsigned GetWrittenCount() const { return writtenCount; }
    Resource::RawMesh* GetMesh() const { return mesh.get(); }
    Resource::VerticesFormatted* GetVertexSet() const { return vertexSet.get(); }
    const std::vector<BillboardRect>& TextureRects() const { return textureRects; }
    const Math3D::Vector3& CameraXAxis() const { return cameraX; }
    const Math3D::Vector3& CameraYAxis() const { return cameraY; }
    const Math3D::Vector3& CameraDirection() const { return cameraDirection; }
    const Math3D::Vector3& CameraPosition() const { return cameraPosition; }
    const Math3D::Quaternion& CameraOrientation() const { return cameraOrientation; }

private:
    void GetOriginOffsets(float& left, float& right, float& top, float& bottom) const;
    void ComputeBillboardAxes(Math3D::Vector3& x, Math3D::Vector3& y, const EFxBillboard* billboard);
    static void ComputeCornerOffsets(float left, float right, float top, float bottom, float width,
                                     float height, const Math3D::Vector3& x, const Math3D::Vector3& y,
                                     Math3D::Vector3 (&corners)[4]);
    void WriteBillboardVertices(const Math3D::Vector3 (&offsets)[4], const EFxBillboard& billboard);
    bool UsesPerBillboardAxes() const;
    // The material's defaults and the device states they need.
    void ApplyMaterial();
    // Rewrites the system's quads for the camera about to draw them, when they were written for
    // another camera or pose: each view shows the particles facing itself.
    void FaceCamera(Scene::Camera* shown);
    // Applies the camera orientation to a vector.
    Math3D::Vector3 Orient(const Math3D::Vector3& v) const;
    // The main transform group of the parent container, or null.
    Scene::TransformGroup* ParentGroup() const;

    EFxParticleSystemPropertyDefault* settings = nullptr;
    Geometry::BoundingBox bounds;
    float boundingRadius = 0.0f;
    float defaultWidth = 0.0f;
    float defaultHeight = 0.0f;
    int queueGroup = 0;
    bool allDefaultSize = true;
    bool poolFlag = true;
    bool sorting = false;
    bool allDefaultRotation = true;
    bool worldSpace = false;
    bool cullEach = false;
    std::list<EFxBillboard*> activeBillboards;
    std::list<EFxBillboard*> freeBillboards;
    std::vector<std::unique_ptr<EFxBillboard>> pool;
    Math3D::Vector3 sharedOffsets[4];
    Scene::Camera* camera = nullptr;
    // The camera and pose the system's quads were last written for.
    Scene::Camera* writtenFor = nullptr;
    Math3D::Quaternion writtenOrientation;
    Math3D::Vector3 writtenPosition;
    float originLeft = -0.5f;
    float originRight = 0.5f;
    float originTop = 0.5f;
    float originBottom = -0.5f;
    Math3D::Vector3 cameraX{1.0f, 0.0f, 0.0f};
    Math3D::Vector3 cameraY{0.0f, 1.0f, 0.0f};
    Math3D::Vector3 cameraDirection{0.0f, 0.0f, -1.0f};
    Math3D::Quaternion cameraOrientation;
    Math3D::Vector3 cameraPosition;
    std::unique_ptr<Resource::VerticesFormatted> vertexSet;
    std::unique_ptr<Resource::RawMesh> mesh;
    // The pool's index pattern, built once per pool size; each frame uses its first 6 per quad.
    std::vector<uint32_t> poolIndices;
    Math3D::Vector3* writePosition = nullptr;
    Math3D::Color* writeColor = nullptr;
    Math3D::Vector2* writeUV = nullptr;
    std::vector<BillboardRect> textureRects;
    bool buffersCreated = false;
    unsigned poolSize = 0;
    bool externalData = false;
    bool autoUpdate = true;
    bool dataChanged = true;
    uint16_t writtenCount = 0;
    // Reused by every UpdateGeometry: a billboard record is a whole component.
    std::unique_ptr<EFxBillboard> scratch;
};

}  // namespace Particle
}  // namespace Tovra
