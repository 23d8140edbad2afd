#pragma once
// Vertex buffers built from one raw mesh for one vertex layout hold the same bytes: sets that draw a
// mesh through programs of the same vertex inputs (every cube of one size with its own default
// material, say) share one buffer instead of building one each.
#include <memory>

namespace Tovra {
namespace Renderer {
class VertexBufferImpl;
}
namespace Resource {

class RawMesh;

namespace VertexBufferShare {

// A built buffer of this mesh laid out as `layout` is (same inputs, sizes and offsets), or null.
std::shared_ptr<Renderer::VertexBufferImpl> Find(const RawMesh* mesh,
                                                 const Renderer::VertexBufferImpl& layout);
// Offers a buffer just built from the mesh; it is found while some set still holds it. Every holder
// also holds the mesh, so the mesh's address names no other mesh meanwhile.
void Remember(const RawMesh* mesh, const std::shared_ptr<Renderer::VertexBufferImpl>& built);
// Buffers on record (living or not yet swept), for tests.
int GetRecordCount();

}  // namespace VertexBufferShare
}  // namespace Resource
}  // namespace Tovra
