/*
 * Keeps vertex data as interleaved floats on the CPU, mirrors it into dynamic GPU buffers and
 * draws from them. The usual path is SetLayout, Allocate, writing through AttributeAddress, then
 * an upload and a draw. Vertices can be sent by an explicit upload, which sets uploaded, or by the
 * draw itself, which compares change counts to skip an image it has already sent. The CPU copies
 * outlive the GPU buffers, so these can be dropped and rebuilt. VertexBuffer is a thin front on an
 * implementation that several holders may share.
 */
#include "render/VertexBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

// Sizes are in floats, not bytes; a type not listed counts as a single float.
int32_t FloatsOfType(int32_t type) {
    switch (type) {
        case TypeFloat2:
            return 2;
        case TypeFloat3:
            return 3;
        case TypeFloat4:
            return 4;
        case TypeFloat3x3:
            return 9;
        case TypeFloat4x4:
            return 16;
        case TypeFloat3x4:
        case TypeFloat4x3:
            return 12;
        default:
            return 1;
    }
}

Gpu::PrimitiveTopology TopologyOf(int code) {
    switch (code) {
        case PrimitivePoints:
            return Gpu::PrimitiveTopology::PointList;
        case PrimitiveTriangleList:
            return Gpu::PrimitiveTopology::TriangleList;
        case PrimitiveTriangleStrip:
            return Gpu::PrimitiveTopology::TriangleStrip;
        case PrimitiveLineList:
            return Gpu::PrimitiveTopology::LineList;
        case PrimitiveLineStrip:
            return Gpu::PrimitiveTopology::LineStrip;
        default:
            return Gpu::PrimitiveTopology::Undefined;
    }
}

// Integer division drops an incomplete last primitive: 8 list vertices make 2 triangles. Strips
// can go below zero, as 1 vertex gives -1, which is why Draw tests for less than 1.
int PrimitiveCount(int count, int code) {
    switch (code) {
        case PrimitivePoints:
            return count;
        case PrimitiveTriangleList:
            return count / 3;
        case PrimitiveTriangleStrip:
        case PrimitiveTriangleFan:
            return count - 2;
        case PrimitiveLineList:
            return count / 2;
        case PrimitiveLineStrip:
            return count - 1;
        default:
            return count;
    }
}

// The caller owns the returned buffer. Dynamic usage with CPU write access is what lets Fill map
// it; a missing device, zero bytes or a failed creation gives null.
Gpu::Buffer* MakeDynamicBuffer(uint32_t bytes, uint32_t bind) {
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device || bytes == 0)
        return nullptr;
    Gpu::BufferDesc desc;
    desc.byteWidth = bytes;
    desc.usage = Gpu::Usage::Dynamic;
    desc.bindFlags = bind;
    desc.cpuAccessFlags = Gpu::CpuAccess::Write;
    Gpu::Buffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, nullptr, &buffer) != Gpu::Results::Ok)
        return nullptr;
    return buffer;
}

void Fill(Gpu::Buffer* buffer, const void* data, size_t bytes) {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    Gpu::MappedSubresource mapped;
    // WriteDiscard throws away the old contents, so callers pass the full data each time and not
    // just a changed part.
    if (!context || context->Map(buffer, 0, Gpu::MapType::WriteDiscard, 0, &mapped) != Gpu::Results::Ok)
        return;
    std::memcpy(mapped.data, data, bytes);
    context->Unmap(buffer, 0);
}

// The index buffer holds exactly these indices: made, of this width and count, from held.
template <class Index>
bool SameIndices(const Gpu::Buffer* buffer, int heldWidth, int heldCount, int width,
                 const std::vector<Index>& held, int count, const Index* indices) {
    // The sizes are compared before the contents, because std::equal reads held.size() elements
    // from indices and would run past a shorter list.
    return buffer != nullptr && heldWidth == width && heldCount == count && held.size() == size_t(count) &&
           std::equal(held.begin(), held.end(), indices);
}

}  // namespace

VertexBufferImpl::VertexBufferImpl() {
    kind = Context::KindBufferOrTarget;
}

VertexBufferImpl::~VertexBufferImpl() {
    Clear();
}

void VertexBufferImpl::ReleaseBuffers() {
    Gpu::SafeRelease(vertexBuffer);
    Gpu::SafeRelease(indexBuffer);
}

// Only the GPU side goes. The vertex image, the index lists and the counts stay, and
// RestoreDeviceObjects rebuilds from them.
bool VertexBufferImpl::ReleaseDeviceObjects() {
    ReleaseBuffers();
    return true;
}

bool VertexBufferImpl::RestoreDeviceObjects() {
    // The kept lists decide what is rebuilt. The index routes send the vertices too, through
    // UploadIndexData, while the last route sends vertices alone.
    if (!indices32.empty()) {
        const std::vector<uint32_t> held = indices32;
        UploadIndices32(indexCount, held.data());
    } else if (!indices16.empty()) {
        const std::vector<uint16_t> held = indices16;
        UploadIndices16(indexCount, held.data());
    } else {
        // A buffer the draws upload stays one: its image may still be written in place.
        const bool wasUploaded = uploaded;
        Upload(vertexCount);
        uploaded = wasUploaded;
    }
    return true;
}

// Drops the layout as well, so SetLayout must run again before Allocate can give any storage.
// drawnChanges needs no reset, because UploadForDraw consults it only while a vertex buffer
// exists.
void VertexBufferImpl::Clear() {
    vertices.clear();
    indices16.clear();
    indices32.clear();
    ReleaseBuffers();
    accesses.clear();
    laidOut = uploaded = verticesAtDraw = false;
    vertexCount = floatCount = indexCount = floatsPerVertex = 0;
}

// Lays attributes out in their declared order without gaps. A float3, a float2 and a float4 with
// orders 0, 1 and 2 get offsets 0, 3 and 5, and floatsPerVertex becomes 9. Existing vertices are
// lost, and without a vertex stage the buffer is left with no layout.
void VertexBufferImpl::SetLayout(ShaderProgram* program) {
    Clear();
    ShaderProgramImpl* impl = program ? program->GetImpl() : nullptr;
    ShaderObjectVertex* stage = impl ? impl->GetVertexObject() : nullptr;
    if (!stage)
        return;
    int32_t running = 0;
    const ShaderAttributeArray& records = stage->attributes;
    // Walks the order values rather than the records, since the records may be stored in another
    // sequence. A record whose order is outside 0 to count - 1 gets no place in the vertex.
    for (int order = 0; order < records.GetCount(); ++order)
        for (int i = 0; i < records.GetCount(); ++i)
            if (records[i].order == order) {
                ShaderAttributeAccess access;
                access.name = records[i].name;
                access.order = order;
                access.size = FloatsOfType(records[i].type);
                access.offset = running;
                size_t at = 0;
                // The list is kept sorted by the address of the pooled name, not alphabetically.
                // This does not affect the vertex format, because each access carries its own
                // offset.
                while (at < accesses.size() && accesses[at].name.GetPooled() <= access.name.GetPooled())
                    ++at;
                accesses.insert(accesses.begin() + static_cast<long>(at), access);
                running += access.size;
            }
    floatsPerVertex = running;
}

int VertexBufferImpl::IndexOf(const InternString& name) const {
    for (size_t i = 0; i < accesses.size(); ++i)
        if (accesses[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const float* VertexBufferImpl::AttributeAddress(int vertex, const InternString& name) const {
    const int at = IndexOf(name);
    if (at < 0 || vertex < 0 || vertex >= vertexCount || vertices.empty())
        return nullptr;
    // With 9 floats per vertex, the attribute at offset 3 of vertex 2 starts at float 2 * 9 + 3 =
    // 21. The address holds only until Allocate or Clear replaces the image.
    return vertices.data() + size_t(vertex) * size_t(floatsPerVertex) + size_t(accesses[size_t(at)].offset);
}

float* VertexBufferImpl::AttributeAddress(int vertex, const InternString& name) {
    // Looked up through the const overload first, so that a failed lookup does not mark the image
    // as changed. The mark is made when the address is taken, not when it is written through, so
    // take the address again for writes after a draw.
    const float* at = static_cast<const VertexBufferImpl*>(this)->AttributeAddress(vertex, name);
    // The caller may write through it: the image counts as changed.
    return at ? vertices.data() + (at - static_cast<const VertexImage&>(vertices).data()) : nullptr;
}

void VertexBufferImpl::Allocate(int count) {
    // The same count keeps the existing values and GPU buffers; only a real reallocation zeroes
    // the floats.
    if (count == vertexCount && laidOut && !vertices.empty())
        return;
    vertices.clear();
    ReleaseBuffers();
    laidOut = uploaded = false;
    vertexCount = floatCount = 0;
    // Without a layout, or with a negative count, the buffer stays empty with both counts at zero.
    if (accesses.empty() || count < 0)
        return;
    vertexCount = count;
    if (count * floatsPerVertex == 0)
        return;
    vertices.assign(size_t(count) * size_t(floatsPerVertex), 0.0f);
    floatCount = count * floatsPerVertex;
    laidOut = true;
}

// An existing buffer is reused without a size check, so code that changes vertexCount must release
// the buffers first, as Upload and Allocate do.
bool VertexBufferImpl::EnsureVertexBuffer() {
    if (!vertexBuffer)
        vertexBuffer = MakeDynamicBuffer(static_cast<uint32_t>(vertexCount * floatsPerVertex * 4),
                                         Gpu::Bind::VertexBuffer);
    return vertexBuffer != nullptr;
}

bool VertexBufferImpl::UploadImage() {
    if (!EnsureVertexBuffer())
        return false;
    // Read through a const reference, because the non-const data() counts as a change and would
    // make the next draw send the image again.
    const VertexImage& image = vertices;
    Fill(vertexBuffer, image.data(), size_t(vertexCount) * size_t(floatsPerVertex) * 4);
    verticesAtDraw = false;
    return true;
}

// Sends the vertices for unindexed drawing and forgets any index list. A smaller count shrinks
// vertexCount but not floatCount: after 100 vertices of 9 floats, Upload(40) makes a 1440-byte
// buffer, and a later Upload(100) still passes, since 900 floats are held.
bool VertexBufferImpl::Upload(int count) {
    if (vertices.empty())
        return false;
    // The image holds floatCount floats: a larger count would read past it.
    if (count < 0 || count * floatsPerVertex > floatCount)
        return false;
    indices16.clear();
    indices32.clear();
    if (count != vertexCount) {
        ReleaseBuffers();
        vertexCount = count;
    }
    if (!UploadImage())
        return false;
    indexCount = 0;
    uploaded = true;
    return true;
}

// Sends the vertex image together with the indices. width is in bits, so 300 indices take 600
// bytes at 16 and 1200 at 32. unchanged says that the existing index buffer already holds this
// data.
bool VertexBufferImpl::UploadIndexData(int count, const void* data, int width, bool unchanged) {
    // The buffer is sized for one count and width, so a change of either needs a new one.
    if (count != indexCount || indexWidth != width)
        Gpu::SafeRelease(indexBuffer);
    if (!UploadImage())
        return false;
    if (!indexBuffer) {
        indexBuffer = MakeDynamicBuffer(static_cast<uint32_t>(count * (width / 8)), Gpu::Bind::IndexBuffer);
        if (!indexBuffer)
            return false;
        indexWidth = width;
        // A new buffer has no contents yet, so the indices must be written whatever the caller
        // found.
        unchanged = false;
    }
    // Geometry that changes every frame mostly keeps its index list: the GPU copy already is it.
    if (!unchanged)
        Fill(indexBuffer, data, size_t(count) * size_t(width / 8));
    indexCount = count;
    uploaded = true;
    return true;
}

bool VertexBufferImpl::UploadIndices16(int count, const uint16_t* indices) {
    if (vertices.empty() || count < 0 || (!indices && count > 0))
        return false;
    bool unchanged = false;
    // The caller may pass this object's own list. Assigning a vector from its own range is not
    // allowed, so the copy is skipped, and unchanged stays false because the list may have been
    // edited in place.
    if (indices != indices16.data()) {
        // Has to be asked before the assign below, which overwrites the list it compares with.
        unchanged = SameIndices(indexBuffer, indexWidth, indexCount, 16, indices16, count, indices);
        indices32.clear();
        indices16.assign(indices, indices + count);
    }
    return UploadIndexData(count, indices16.data(), 16, unchanged);
}

bool VertexBufferImpl::UploadIndices32(int count, const uint32_t* indices) {
    if (vertices.empty() || count < 0 || (!indices && count > 0))
        return false;
    bool unchanged = false;
    // Same handling as the 16-bit list. Switching between the two widths makes UploadIndexData
    // replace the index buffer.
    if (indices != indices32.data()) {
        unchanged = SameIndices(indexBuffer, indexWidth, indexCount, 32, indices32, count, indices);
        indices16.clear();
        indices32.assign(indices, indices + count);
    }
    return UploadIndexData(count, indices32.data(), 32, unchanged);
}

// Puts off sending the vertices until the next draw while keeping the index buffer, so later
// writes before that draw are included. Setting uploaded keeps the draw away from UploadForDraw,
// whose Upload would clear the index list.
bool VertexBufferImpl::UploadVerticesAtDraw() {
    if (vertices.empty() || indexBuffer == nullptr || indexCount == 0)
        return false;
    verticesAtDraw = true;
    uploaded = true;
    return true;
}

void VertexBufferImpl::SendVerticesLeftForDraw() {
    // UploadImage clears the flag once it succeeds, so further draws do not send the same vertices
    // again.
    if (verticesAtDraw)
        UploadImage();
}

void VertexBufferImpl::UploadForDraw() {
    // Unwritten since the last draw sent it: the GPU copy is the image.
    if (vertexBuffer && drawnChanges == vertices.Changes())
        return;
    if (Upload(vertexCount))
        drawnChanges = vertices.Changes();
    // Upload has just set this flag. Clearing it brings the next draw back here to compare change
    // counts, so writes made in between are noticed.
    uploaded = false;
}

void VertexBufferImpl::BindVertices() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    // The stride is in bytes: 9 floats per vertex give 36.
    const uint32_t stride = static_cast<uint32_t>(floatsPerVertex * 4);
    const uint32_t offset = 0;
    context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
}

bool VertexBufferImpl::Draw(int count, int primitiveCode) {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context || PrimitiveCount(count, primitiveCode) < 1)
        return false;
    // Never more vertices than the image holds.
    if (count > vertexCount)
        count = vertexCount;
    if (!uploaded)
        UploadForDraw();
    // Runs before BindVertices because it may create the vertex buffer that is then bound.
    SendVerticesLeftForDraw();
    BindVertices();
    context->IASetIndexBuffer(nullptr, Gpu::Format::R16Uint, 0);
    context->IASetPrimitiveTopology(TopologyOf(primitiveCode));
    context->Draw(static_cast<uint32_t>(count), 0);
    return true;
}

bool VertexBufferImpl::DrawIndexed() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    // Fewer than three indices make no triangle, and indexCount is also 0 after a plain Upload, so
    // such a buffer is refused here.
    if (!context || indexCount / 3 < 1)
        return false;
    if (!uploaded)
        UploadForDraw();
    SendVerticesLeftForDraw();
    BindVertices();
    context->IASetIndexBuffer(indexBuffer, indexWidth == 16 ? Gpu::Format::R16Uint : Gpu::Format::R32Uint, 0);
    context->IASetPrimitiveTopology(Gpu::PrimitiveTopology::TriangleList);
    context->DrawIndexed(static_cast<uint32_t>(indexCount), 0, 0);
    return true;
}

VertexBuffer::VertexBuffer() : impl(new VertexBufferImpl()) {}

VertexBuffer::~VertexBuffer() {
    // A buffer shared with other holders stays as it is; the last holder clears it.
    if (impl && impl.use_count() == 1)
        impl->Clear();
}

// Replaces the layout and empties the buffer, so it comes before Allocate and before any vertex is
// written.
void VertexBuffer::SetProgram(ShaderProgram* program) {
    layoutProgram = program;
    impl->SetLayout(program);
}

bool VertexBuffer::Bind() {
    if (impl->vertices.empty())
        return false;
    // Vertices not uploaded explicitly are sent and bound by the draw itself, so there is nothing
    // to bind yet and this still counts as success.
    if (!impl->uploaded)
        return true;
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context)
        return false;
    const uint32_t stride = static_cast<uint32_t>(impl->floatsPerVertex * 4);
    const uint32_t offset = 0;
    context->IASetVertexBuffers(0, 1, &impl->vertexBuffer, &stride, &offset);
    return true;
}

bool VertexBuffer::Draw(int count, int primitiveCode) {
    impl->Draw(count, primitiveCode);
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
