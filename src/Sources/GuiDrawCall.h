#pragma once
// A widget's quads (EGuiGeometry) and the draw call that turns them into one mesh with one index
// list, drawn by the widget with its own material; each draw writes the panel's clip rectangle
// into the material's "AmbientColor" and "DiffuseColor", which the "GuiDefault" program reads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Resource {
class RawMesh;
class VerticesFormatted;
class PropertyMaterial;
}  // namespace Resource
namespace Component {
class ComponentBase;
}
namespace Scene {
class TransformGroup;
}
namespace Gui {

class EGuiPanel;
class EGuiWidget;

class EGuiGeometry {
public:
    virtual ~EGuiGeometry() = default;

    void Clear();
    bool HasPositions() const { return !vertices.empty(); }
    // The placed vertices := every vertex times m as a row vector, divided by w ((0, 0, 0) for w
    // 0). Through the identity the vertices themselves are the answer when the product would give
    // their very bits, and nothing is copied.
    void ApplyTransform(const Math3D::Matrix& m);
    // The vertices as the last ApplyTransform placed them.
    const std::vector<Math3D::Vector3>& Transformed() const {
        return throughIdentity ? vertices : transformed;
    }
    // Appends, per index of transformed that uvs and colours also have, the three entries.
    void WriteToBuffers(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                        std::vector<Math3D::Color>& colors) const;

    std::vector<Math3D::Vector3> vertices;
    std::vector<Math3D::Vector2> uvs;
    std::vector<Math3D::Color> colors;
    // Filled only when the vertices could not serve as they are.
    std::vector<Math3D::Vector3> transformed;

private:
    bool IdentityKeepsBits() const;
    bool throughIdentity = false;
};

class EGuiDrawCall {
public:
    static constexpr int kInitialCacheEntries = 10;
    static constexpr int kMaxCacheEntries = 11;

    EGuiDrawCall();
    // Leaves the list of live draw calls; deletes mesh and formatted vertices.
    virtual ~EGuiDrawCall();
    virtual void Reset();
    virtual bool IsSpecial() { return false; }
    // Writes the clip constants for the draw; true.
    virtual bool BindForDraw(EGuiWidget* widget, void* arg0, void* arg1);

    // A draw call for the widget, its material set up and its group put in the Gui sort group.
    static EGuiDrawCall* Create(EGuiPanel* panel, Component::ComponentBase* material, const char* texturePath,
                                int shader, EGuiWidget* widget, const char* name);
    static EGuiDrawCall* Obtain();

    // "GuiDefault" for both stages, no culling, alpha blending, depth always, the texture and
    // the colour, then the material's states and program.
    void SetupMaterial(const char* texturePath, const Math3D::Color& color);
    // The widget's own place among GUI draws, also left in its group's FixedOrder; several
    // widgets of one container keep theirs apart.
    void SetRenderOrder(int order);
    int GetRenderOrder() const { return renderOrder; }
    // Builds the mesh from the collect lists, or empties it when they do not make whole quads.
    void UpdateMesh();
    // The same from the geometry's transformed quads, as if written to the collect lists first.
    void UpdateMesh(const EGuiGeometry& geometry);
    void UpdateClipConstants();
    void SetClipConstants(const Math3D::Vector4& region, const Math3D::Vector2& softness, float angle);

    // The index list for n vertices with k indices, shared through the cache by index count.
    static std::vector<uint32_t> GetQuadIndices(int vertexCount, int indexCount);
    // Ten empty entries; also what the cache starts with.
    static void InitQuadIndexCache();
    static const std::vector<std::vector<uint32_t>>& GetQuadIndexCache();
    // Every live draw call, in order of creation.
    static const std::vector<EGuiDrawCall*>& GetDrawCallList();

    // Its streams brought up to date first when quads went straight into the buffer since.
    Resource::RawMesh* GetMesh() const;
    Resource::VerticesFormatted* GetFormatted() const { return formatted.get(); }
    Resource::PropertyMaterial* GetMaterialGroup();
    Scene::TransformGroup* GetGroup();

    EGuiWidget* widget = nullptr;
    EGuiPanel* panel = nullptr;
    Component::ComponentBase* material = nullptr;
    int shader = 0;
    bool materialChanged = true;
    int32_t built = 0;
    bool rebuild = false;
    std::vector<Math3D::Vector3> collectPositions;
    std::vector<Math3D::Vector2> collectUvs;
    std::vector<Math3D::Color> collectColors;
    std::vector<uint32_t> indices;
    int32_t triangleCount = 0;

private:
    // Builds the mesh from n positions and the given uvs and colours (whole quads only).
    void BuildMesh(const Math3D::Vector3* positions, size_t n, const Math3D::Vector2* uvs, size_t uvCount,
                   const Math3D::Color* colors, size_t colorCount);
    // n vertices, as many as the buffer was laid out for, written straight into its image in its
    // final format, sent by the next draw; false when the buffer must be laid out from the mesh
    // instead.
    bool WriteImage(const Math3D::Vector3* positions, const Math3D::Vector2* uvs, const Math3D::Color* colors,
                    size_t n);
    // The mesh's streams read back from the image after WriteImage.
    void CatchUpMesh() const;

    std::unique_ptr<Resource::RawMesh> mesh;
    std::unique_ptr<Resource::VerticesFormatted> formatted;
    Scene::TransformGroup* group = nullptr;
    int renderOrder = 0;
    // The image holds newer quads than the mesh's streams.
    mutable bool meshBehind = false;
};

}  // namespace Gui
}  // namespace Tovra
