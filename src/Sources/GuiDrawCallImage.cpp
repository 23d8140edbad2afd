// A draw call's quads written straight into its vertex buffer's image once the buffer is laid
// out: going through the mesh's streams first would write every vertex twice more per change.
#include <cstddef>

#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "Sources/GuiDrawCall.h"
#include "foundation/InternString.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Gui {

namespace {

// Where a GUI vertex's three attributes sit in the buffer's layout; whole only for the layout the
// GUI's program declares (position 3, texture corner 2, colour 4 floats, nothing else).
struct GuiVertexLayout {
    explicit GuiVertexLayout(const Renderer::VertexBufferImpl& impl) {
        static const BasicType::InternString kPosition("Position"), kUV("UV"), kDiffuse("Diffuse");
        const int p = impl.IndexOf(kPosition), t = impl.IndexOf(kUV), c = impl.IndexOf(kDiffuse);
        if (p < 0 || t < 0 || c < 0 || impl.floatsPerVertex != 9) {
            return;
        }
        const Renderer::ShaderAttributeAccess &ap = impl.accesses[size_t(p)], &at = impl.accesses[size_t(t)],
                                              &ac = impl.accesses[size_t(c)];
        whole = ap.size == 3 && at.size == 2 && ac.size == 4;
        position = size_t(ap.offset), uv = size_t(at.offset), color = size_t(ac.offset);
    }
    bool whole = false;
    size_t position = 0, uv = 0, color = 0;
};

}  // namespace

bool EGuiDrawCall::WriteImage(const Math3D::Vector3* positions, const Math3D::Vector2* uvs,
                              const Math3D::Color* colors, size_t n) {
    Renderer::VertexBufferImpl* impl = formatted->buffer.GetImpl();
    if (impl == nullptr || !impl->laidOut || static_cast<size_t>(impl->vertexCount) != n ||
        impl->indexCount != mesh->indices32.GetCount()) {
        return false;
    }
    const GuiVertexLayout layout(*impl);
    if (!layout.whole || impl->vertices.size() < n * 9) {
        return false;
    }
    // Member by member into the interleaved floats: a vertex built aside and copied stalls.
    float* out = impl->vertices.data();
    for (size_t i = 0; i < n; ++i, out += 9) {
        float* p = out + layout.position;
        p[0] = positions[i].x, p[1] = positions[i].y, p[2] = positions[i].z;
        float* t = out + layout.uv;
        t[0] = uvs[i].x, t[1] = uvs[i].y;
        float* c = out + layout.color;
        c[0] = colors[i].r, c[1] = colors[i].g, c[2] = colors[i].b, c[3] = colors[i].a;
    }
    meshBehind = true;
    return impl->UploadVerticesAtDraw();
}

void EGuiDrawCall::CatchUpMesh() const {
    if (!meshBehind) {
        return;
    }
    meshBehind = false;
    const Renderer::VertexBufferImpl* impl = formatted ? formatted->buffer.GetImpl() : nullptr;
    if (impl == nullptr || !mesh) {
        return;
    }
    const GuiVertexLayout layout(*impl);
    const int n = mesh->positions.GetCount();
    if (!layout.whole || impl->vertexCount != n) {
        return;
    }
    const float* in = static_cast<const Renderer::VertexImage&>(impl->vertices).data();
    for (int i = 0; i < n; ++i, in += 9) {
        const float* p = in + layout.position;
        const float* t = in + layout.uv;
        const float* c = in + layout.color;
        mesh->positions[i] = Math3D::Vector3(p[0], p[1], p[2]);
        mesh->uvs[i] = Math3D::Vector2(t[0], t[1]);
        mesh->colours[i] = Math3D::Color(c[0], c[1], c[2], c[3]);
    }
}

Resource::RawMesh* EGuiDrawCall::GetMesh() const {
    CatchUpMesh();
    return mesh.get();
}

}  // namespace Gui
}  // namespace Tovra
