/*
 * Keeps one table, for the whole process, from a raw mesh's address to the vertex buffers built
 * from it. A builder asks Find first and calls Remember once its own buffer is ready. The records
 * are weak, so the table keeps no buffer alive, and both functions sweep the dead records of the
 * mesh they look at.
 */
#include "Resource/VertexBufferShare.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "render/VertexBuffer.h"

namespace Tovra {
namespace Resource {
namespace VertexBufferShare {

namespace {

using Renderer::VertexBufferImpl;
using SharedBufferList = std::vector<std::weak_ptr<VertexBufferImpl>>;

struct SharedBufferTable {
    // Guards byMesh and the lists in it; Find, Remember and GetRecordCount hold it for their whole
    // run.
    std::mutex lock;
    std::unordered_map<const RawMesh*, SharedBufferList> byMesh;
};

SharedBufferTable& TableOfSharedBuffers() {
    static SharedBufferTable* table = new SharedBufferTable;  // buffers may outlive static destruction
    return *table;
}

bool SameVertexLayout(const VertexBufferImpl& a, const VertexBufferImpl& b) {
    if (a.floatsPerVertex != b.floatsPerVertex || a.accesses.size() != b.accesses.size())
        return false;
    // Attributes are compared position by position, so the same set in another order counts as a
    // different layout.
    for (size_t i = 0; i < a.accesses.size(); ++i) {
        const Renderer::ShaderAttributeAccess& x = a.accesses[i];
        const Renderer::ShaderAttributeAccess& y = b.accesses[i];
        if (x.name != y.name || x.order != y.order || x.size != y.size || x.offset != y.offset)
            return false;
    }
    return true;
}

// Drops the records of buffers nobody holds any more.
void SweepExpired(SharedBufferList& list) {
    size_t kept = 0;
    // Moves living records forward in their order: of three with the middle one dead, the third
    // lands in slot 1 and the list shrinks to 2.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].expired())
            list[kept++] = list[i];
    list.resize(kept);
}

}  // namespace

std::shared_ptr<VertexBufferImpl> Find(const RawMesh* mesh, const VertexBufferImpl& layout) {
    SharedBufferTable& table = TableOfSharedBuffers();
    std::lock_guard<std::mutex> hold(table.lock);
    auto it = table.byMesh.find(mesh);
    if (it == table.byMesh.end())
        return nullptr;
    SweepExpired(it->second);
    for (const std::weak_ptr<VertexBufferImpl>& record : it->second) {
        // The mutex does not stop a holder from letting its buffer go after the sweep, so lock()
        // may still give null.
        std::shared_ptr<VertexBufferImpl> built = record.lock();
        if (built && built->laidOut && SameVertexLayout(*built, layout))
            return built;
    }
    // Removes the mesh's entry once it has no records, so addresses of dead meshes do not pile up.
    if (it->second.empty())
        table.byMesh.erase(it);
    return nullptr;
}

void Remember(const RawMesh* mesh, const std::shared_ptr<VertexBufferImpl>& built) {
    if (!mesh || !built)
        return;
    SharedBufferTable& table = TableOfSharedBuffers();
    std::lock_guard<std::mutex> hold(table.lock);
    SharedBufferList& list = table.byMesh[mesh];
    SweepExpired(list);
    list.push_back(built);
}

int GetRecordCount() {
    SharedBufferTable& table = TableOfSharedBuffers();
    std::lock_guard<std::mutex> hold(table.lock);
    int count = 0;
    for (auto& entry : table.byMesh)
        count += static_cast<int>(entry.second.size());
    return count;
}

}  // namespace VertexBufferShare
}  // namespace Resource
}  // namespace Tovra
