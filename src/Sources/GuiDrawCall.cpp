/*
 * Turns a widget's quads into an indexed mesh and writes the material constants that clip it to
 * its panel. Geometry is placed by ApplyTransform and handed to UpdateMesh, which passes it to
 * BuildMesh along with any quads waiting in the collect lists. BuildMesh first tries to write into
 * the vertex buffer already laid out, and otherwise fills the mesh and rebuilds the buffer.
 * Material and transform group are both reached through the widget, so it has to be set before
 * either is used. Clipping is worked out apart from the mesh, by BindForDraw. Draw calls share a
 * list of live instances and a cache of index lists.
 */
#include "Sources/GuiDrawCall.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Component/Container.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/TransformGroup.h"
#include "Scene/TransformValueTypes.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiWidget.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Gui {

using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// A static inside a function exists by the time the first draw call is constructed, even during
// static initialisation. The pointers are not owned; constructor and destructor add and remove
// them.
std::vector<EGuiDrawCall*>& LiveDrawCalls() {
    static std::vector<EGuiDrawCall*> list;
    return list;
}

// Searched by index count alone and kept oldest first, so the empty entries it starts with are the
// first to be pushed out.
std::vector<std::vector<uint32_t>>& QuadIndexCache() {
    static std::vector<std::vector<uint32_t>> cache(EGuiDrawCall::kInitialCacheEntries);
    return cache;
}

// to[i] = from[i] for n elements of float members only, as their own assignment does it (an
// element equal to the held one, a zero of the other sign say, leaves that one), with a select
// instead of its branch: which elements change is no pattern to predict.
template <class T>
void AssignChanged(T* to, const T* from, size_t n) {
    constexpr size_t kFloats = sizeof(T) / sizeof(float);
    static_assert(sizeof(T) == kFloats * sizeof(float), "float members only");
    for (size_t i = 0; i < n; ++i) {
        float held[kFloats], given[kFloats];
        std::memcpy(held, &to[i], sizeof(T));
        std::memcpy(given, &from[i], sizeof(T));
        bool same = true;
        for (size_t k = 0; k < kFloats; ++k) {
            // No early exit, so each element costs the same work. A NaN differs even from itself,
            // so an element holding one is overwritten.
            same &= held[k] == given[k];
        }
        // The element is taken or left as a whole: held (1, 2, 3) against given (1, 2, 4) replaces
        // all three floats.
        for (size_t k = 0; k < kFloats; ++k) {
            held[k] = same ? held[k] : given[k];
        }
        std::memcpy(static_cast<void*>(&to[i]), held, sizeof(T));
    }
}

// Writes the colour only when a component differs by more than nothing.
void WriteColor(Component::TypeColor& target, const Color& value) {
    const Color& old = target.value;
    if (old.r != value.r || old.g != value.g || old.b != value.b || old.a != value.a) {
        target.value = value;
    }
}

// The shader measures the clip rectangle at the world position of each pixel: the panel's region
// goes through the panel's world matrix (a panel at the world's frame keeps its values), and the
// soft edge's width with it, so that it still spans the same panel units.
struct ClipInWorld {
    Vector4 region;
    Vector2 softness;
};

ClipInWorld PanelClipInWorld(EGuiPanel* panel, const Vector4& region, const Vector2& softness) {
    Scene::TransformGroup* frame = panel->GetMainGroup();
    if (frame == nullptr) {
        return {region, softness};
    }
    const float* m = frame->worldMatrix.m;
    Vector3 centre;
    Math3D::TransformCoord(centre, Vector3(region.x, region.y, 0.0f), frame->worldMatrix);
    // The lengths of the matrix's first two rows are the scales along the panel's x and y,
    // whatever its rotation. With a scale of 2, a region width of 200 and a softness of 10 become
    // 400 and 20, so their ratio, which SetClipConstants uses, stays 20.
    const float scaleX = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float scaleY = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    return {Vector4(centre.x, centre.y, region.z * scaleX, region.w * scaleY),
            Vector2(softness.x * scaleX, softness.y * scaleY)};
}

}  // namespace

// Dropping the identity flag as well makes Transformed() answer with the emptied placed list until
// the next ApplyTransform.
void EGuiGeometry::Clear() {
    vertices.clear();
    uvs.clear();
    colors.clear();
    transformed.clear();
    throughIdentity = false;
}

// After a pass through the identity, Transformed() is the vertex list itself, so later edits to
// the vertices show at once. After a real product they show only once this is called again.
void EGuiGeometry::ApplyTransform(const Math3D::Matrix& m) {
    transformed.clear();
    throughIdentity = false;
    if (m.IsIdentity() && IdentityKeepsBits()) {
        // The product would give every coordinate back as it is: the vertices serve as they are.
        throughIdentity = true;
        return;
    }
    transformed.reserve(vertices.size());
    for (const Vector3& v : vertices) {
        Vector3 out;
        Math3D::TransformCoord(out, v, m);
        transformed.push_back(out);
    }
}

bool EGuiGeometry::IdentityKeepsBits() const {
    // Through the identity a finite coordinate comes out as it went in, except a negative zero
    // (plus the translation's zero makes it positive); an infinite or undefined one takes the
    // product's way. One read of the coordinates' bits, four at a time, no copy.
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "three floats, nothing between");
    typedef uint32_t Lanes __attribute__((vector_size(16)));
    constexpr uint32_t kExponent = 0x7f800000u, kNegativeZero = 0x80000000u;
    const size_t count = 3 * vertices.size();
    const float* in = vertices.empty() ? nullptr : &vertices[0].x;
    const Lanes exponent = {kExponent, kExponent, kExponent, kExponent};
    const Lanes negativeZero = {kNegativeZero, kNegativeZero, kNegativeZero, kNegativeZero};
    Lanes odd = {0, 0, 0, 0};
    size_t k = 0;
    // A lane turns to all ones when its float has a full exponent (infinity or NaN) or is exactly
    // negative zero, and the OR keeps any such hit. 1.0f is 0x3f800000 and sets nothing; infinity
    // is 0x7f800000 and does.
    for (; k + 4 <= count; k += 4) {
        Lanes bits;
        std::memcpy(&bits, in + k, sizeof bits);
        odd |= reinterpret_cast<Lanes>((bits & exponent) == exponent) |
               reinterpret_cast<Lanes>(bits == negativeZero);
    }
    uint32_t rest = odd[0] | odd[1] | odd[2] | odd[3];
    // The floats left over from the groups of four: 5 vertices make 15 floats, three groups and 3
    // here. With no vertices neither loop runs and the null pointer is not read.
    for (; k < count; ++k) {
        uint32_t bits;
        std::memcpy(&bits, in + k, sizeof bits);
        rest |= static_cast<uint32_t>((bits & kExponent) == kExponent) |
                static_cast<uint32_t>(bits == kNegativeZero);
    }
    return rest == 0;
}

// Reads the placed vertices, so ApplyTransform must have run since the last Clear or nothing is
// appended. The shortest list decides: 8 placed vertices and 8 uvs with 4 colours append 4 of
// each.
void EGuiGeometry::WriteToBuffers(std::vector<Vector3>& positions, std::vector<Vector2>& outUvs,
                                  std::vector<Color>& outColors) const {
    const std::vector<Vector3>& placed = Transformed();
    const auto n = static_cast<std::ptrdiff_t>(std::min({placed.size(), uvs.size(), colors.size()}));
    positions.insert(positions.end(), placed.begin(), placed.begin() + n);
    outUvs.insert(outUvs.end(), uvs.begin(), uvs.begin() + n);
    outColors.insert(outColors.end(), colors.begin(), colors.begin() + n);
}

EGuiDrawCall::EGuiDrawCall() {
    LiveDrawCalls().push_back(this);
}

EGuiDrawCall::~EGuiDrawCall() {
    std::vector<EGuiDrawCall*>& live = LiveDrawCalls();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The formatted vertices refer to the widget's material and to this mesh by handle. Both are
    // released first, and the mesh is deleted last, so nothing is left pointing at a deleted mesh.
    if (formatted) {
        formatted->material.Release();
        formatted->mesh.Release();
    }
    formatted.reset();
    mesh.reset();
}

// With no panel, UpdateClipConstants takes its unclipped branch; widget, material and mesh stay as
// they are.
void EGuiDrawCall::Reset() {
    panel = nullptr;
}

// Runs for each draw because the panel's region and matrix are read afresh and not remembered from
// the last one.
bool EGuiDrawCall::BindForDraw(EGuiWidget*, void*, void*) {
    UpdateClipConstants();
    return true;
}

const std::vector<EGuiDrawCall*>& EGuiDrawCall::GetDrawCallList() {
    return LiveDrawCalls();
}

EGuiDrawCall* EGuiDrawCall::Obtain() {
    // Released draw calls are deleted by their widget; every draw call is new.
    return new EGuiDrawCall;
}

EGuiDrawCall* EGuiDrawCall::Create(EGuiPanel* panel, Component::ComponentBase* material,
                                   const char* texturePath, int shader, EGuiWidget* widget,
                                   const char* name) {
    (void)name;
    EGuiDrawCall* call = Obtain();
    // Must come before SetupMaterial and GetGroup: without a widget the first does nothing and the
    // second returns null.
    call->widget = widget;
    if (material != call->material) {
        call->material = material;
        call->materialChanged = true;
    }
    call->SetupMaterial(texturePath, widget ? widget->GetColor() : Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (shader != call->shader) {
        call->shader = shader;
        call->materialChanged = true;
    }
    Scene::TransformGroup* group = call->GetGroup();
    if (panel != nullptr) {
        call->renderOrder = panel->renderOrder;
        if (group != nullptr) {
            group->transform.fixedOrder.value = panel->renderOrder;
        }
    }
    call->panel = panel;
    if (group != nullptr) {
        group->transform.sortType.value = Scene::DrawSortGui;
        group->transform.cullType.value = Scene::CullTypeNone;
    }
    return call;
}

// The group is looked up once and then remembered. A null result is not kept, so a later call asks
// the widget again.
Scene::TransformGroup* EGuiDrawCall::GetGroup() {
    if (group == nullptr && widget != nullptr) {
        group = widget->GetMainGroup();
    }
    return group;
}

// Points into the widget's own material, so it is null without a widget, and callers check for
// that.
Resource::PropertyMaterial* EGuiDrawCall::GetMaterialGroup() {
    return widget ? &widget->GetOwnMaterial().material : nullptr;
}

void EGuiDrawCall::SetupMaterial(const char* texturePath, const Color& color) {
    Resource::PropertyMaterial* target = GetMaterialGroup();
    if (target == nullptr) {
        return;
    }
    static const char* const kProgram = "GuiDefault";
    target->pixelShader.FromString(kProgram);
    target->vertexShader.FromString(kProgram);
    target->cullBackFace.value = 0;
    target->alphaBlending.value = 1;
    target->depthFunc.value = 0;
    if (texturePath != nullptr && texturePath[0] != 0) {
        target->textureDiffuse.FromString(texturePath);
    } else {
        // Without a path the texture of an earlier setup is taken away instead of staying on the
        // material.
        target->textureDiffuse.value = FileIO::Path();
    }
    WriteColor(target->albedoColor, color);
    // Comes last, because it has to see the programs, states, texture and colour set above.
    target->OnLoaded();
}

void EGuiDrawCall::SetRenderOrder(int order) {
    renderOrder = order;
    if (Scene::TransformGroup* own = GetGroup()) {
        own->transform.fixedOrder.value = order;
    }
}

// The two counts must belong together, 6 indices for every 4 vertices, because a hit is decided by
// indexCount alone. 8 vertices with 12 indices give 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4. The list
// is returned by value, so a later eviction does not touch the copies draw calls hold.
std::vector<uint32_t> EGuiDrawCall::GetQuadIndices(int vertexCount, int indexCount) {
    std::vector<std::vector<uint32_t>>& cache = QuadIndexCache();
    for (const std::vector<uint32_t>& entry : cache) {
        if (static_cast<int>(entry.size()) == indexCount) {
            return entry;
        }
    }
    std::vector<uint32_t> built;
    built.reserve(static_cast<size_t>(std::max(indexCount, 0)));
    for (int v = 0; v < vertexCount; v += 4) {
        const uint32_t b = static_cast<uint32_t>(v);
        for (uint32_t i : {b, b + 1, b + 2, b + 2, b + 3, b}) {
            built.push_back(i);
        }
    }
    // The oldest entry goes once 11 are held. The first list built joins the ten initial entries;
    // each later one replaces the front entry, so the size stays at 11.
    if (static_cast<int>(cache.size()) > kMaxCacheEntries - 1) {
        cache.erase(cache.begin());
    }
    cache.push_back(built);
    return built;
}

void EGuiDrawCall::InitQuadIndexCache() {
    QuadIndexCache().assign(kInitialCacheEntries, std::vector<uint32_t>());
}

const std::vector<std::vector<uint32_t>>& EGuiDrawCall::GetQuadIndexCache() {
    return QuadIndexCache();
}

// The lists are emptied afterwards so that the next quads collected do not follow the ones already
// built. If their lengths differ, BuildMesh empties the mesh.
void EGuiDrawCall::UpdateMesh() {
    BuildMesh(collectPositions.data(), collectPositions.size(), collectUvs.data(), collectUvs.size(),
              collectColors.data(), collectColors.size());
    collectPositions.clear();
    collectUvs.clear();
    collectColors.clear();
}

void EGuiDrawCall::UpdateMesh(const EGuiGeometry& geometry) {
    // Quads already collected come first and the geometry is appended to them, so both end up in
    // one mesh.
    if (!collectPositions.empty() || !collectUvs.empty() || !collectColors.empty()) {
        geometry.WriteToBuffers(collectPositions, collectUvs, collectColors);
        UpdateMesh();
        return;
    }
    // Straight from the geometry: the collect lists would only copy it once more.
    const std::vector<Vector3>& placed = geometry.Transformed();
    const size_t n = std::min({placed.size(), geometry.uvs.size(), geometry.colors.size()});
    BuildMesh(placed.data(), n, geometry.uvs.data(), n, geometry.colors.data(), n);
}

void EGuiDrawCall::BuildMesh(const Vector3* positions, size_t n, const Vector2* uvs, size_t uvCount,
                             const Color* colors, size_t colorCount) {
    built = 1;
    // Each quad needs four complete vertices, so 6 positions, or 8 positions with 7 uvs, empty the
    // mesh rather than draw part of it.
    const bool whole = n > 0 && uvCount == n && colorCount == n && n % 4 == 0;
    if (!whole) {
        if (mesh) {
            // The mesh object is kept and only emptied. Its position count no longer matches at
            // the next whole build, which therefore makes new indices and a new buffer even if the
            // old index list has the right length.
            mesh->positions.Clear();
            mesh->uvs.Clear();
            mesh->colours.Clear();
            mesh->normals.Clear();
            mesh->indices32.Clear();
            mesh->indices16.Clear();
            mesh->primitiveCount = 0;
        }
        meshBehind = false;
        triangleCount = 0;
    } else {
        // Two triangles per four vertices: n = 8 gives 4 triangles and 12 indices.
        const int triangles = static_cast<int>(n / 2);
        const int indexCount = triangles * 3;
        bool newIndices = indices.empty() || static_cast<int>(indices.size()) != indexCount;
        // The quick way, when only vertex values changed: the quads go straight into the buffer's
        // image and the mesh's streams are left behind until GetMesh reads them back. WriteImage
        // uses both mesh and formatted, so it must stay after the tests for them.
        if (!newIndices && mesh && formatted && mesh->positions.GetCount() == static_cast<int>(n) &&
            WriteImage(positions, uvs, colors, n)) {
            triangleCount = triangles;
            mesh->primitiveCount = triangles;
            return;
        }
        if (!mesh) {
            mesh = std::make_unique<Resource::RawMesh>();
            mesh->topology = 2;
            newIndices = true;
        }
        if (!formatted) {
            formatted = std::make_unique<Resource::VerticesFormatted>();
        }
        triangleCount = triangles;
        mesh->primitiveCount = triangles;
        if (mesh->positions.GetCount() != static_cast<int>(n)) {
            mesh->indices32.Clear();
            newIndices = true;
        }
        const int count = static_cast<int>(n);
        mesh->positions.SetCount(count);
        mesh->uvs.SetCount(count);
        mesh->colours.SetCount(count);
        AssignChanged(mesh->positions.begin(), positions, n);
        AssignChanged(mesh->uvs.begin(), uvs, n);
        AssignChanged(mesh->colours.begin(), colors, n);
        // WriteImage may have set this before returning false. The streams now hold the newest
        // quads, and a flag left set would let GetMesh overwrite them from the image.
        meshBehind = false;
        if (newIndices) {
            indices = GetQuadIndices(count, indexCount);
            mesh->indices32.SetCount(indexCount);
            for (int i = 0; i < indexCount; ++i) {
                mesh->indices32[i] = static_cast<int32_t>(indices[i]);
            }
            // A new buffer: a vertex count the old one was laid out for must not linger.
            formatted->buffer.impl = std::make_shared<Renderer::VertexBufferImpl>();
            formatted->buffer.layoutProgram = nullptr;
            // The handle only refers to the mesh, which this draw call goes on owning.
            formatted->mesh.SetUnpooled(mesh.get());
            if (widget != nullptr) {
                formatted->material.Attach(&widget->GetOwnMaterial());
            }
        }
        // Needed for unchanged indices too, since the streams were refilled and the buffer has to
        // follow them.
        formatted->Rebuild();
    }
}

void EGuiDrawCall::UpdateClipConstants() {
    Resource::PropertyMaterial* target = GetMaterialGroup();
    if (target == nullptr) {
        return;
    }
    if (panel != nullptr && panel->IsClipping()) {
        Vector4 region = panel->GetDrawCallRegion();
        // A widget that drags a scroll view measures the centre from its drag object's position.
        Component::Container* dragObject = nullptr;
        if (widget != nullptr) {
            // Climbs from the widget's own container and stops at the nearest one with a drag
            // component.
            for (Component::Container* c = widget->owner; c != nullptr && dragObject == nullptr;
                 c = c->GetParentContainer()) {
                if (GetComponent<EGuiDragScrollView>(c) != nullptr) {
                    dragObject = c;
                }
            }
        }
        auto* dragGroup = dragObject != nullptr && dragObject->GetComponentCount() > 0
                              ? dynamic_cast<Scene::TransformGroup*>(dragObject->GetComponent(0))
                              : nullptr;
        if (dragGroup != nullptr) {
            // This is the drag object's position within its parent, taken off before the region
            // goes through the panel's matrix. A centre x of 100 with the object at 30 becomes 70.
            const Vector3 at = dragGroup->transform.position.value;
            region.x -= at.x;
            region.y -= at.y;
        }
        const ClipInWorld clip = PanelClipInWorld(panel, region, panel->GetPanelGroup().clipSoftness.value);
        SetClipConstants(clip.region, clip.softness, 0.0f);
        return;
    }
    // A red of -1000 cannot come from SetClipConstants while the region's width is positive, so it
    // marks the unclipped case. The ambient colour keeps its last values.
    WriteColor(target->diffuseColor, Color(-1000.0f, 0.0f, 0.0f, 1.0f));
}

void EGuiDrawCall::SetClipConstants(const Vector4& region, const Vector2& softness, float angle) {
    Resource::PropertyMaterial* target = GetMaterialGroup();
    if (target == nullptr) {
        return;
    }
    // Degrees to radians, with the sign turned. An angle of 0 gives sine 0 and cosine 1.
    const float a = angle * -0.017453292f;
    // The region's size in units of the soft edge: 200 wide with a softness of 10 gives 20. A
    // softness of zero would divide by zero, so it gets a fixed steep 1000.
    const float sharpX = softness.x > 0.0f ? region.z / softness.x : 1000.0f;
    const float sharpY = softness.y > 0.0f ? region.w / softness.y : 1000.0f;
    // Offset and scale that put the region's centre at 0 and its edge at 1. For x = 100 and z =
    // 200, red is -0.5 and blue 0.005, so a position of 300 gives 300 * 0.005 - 0.5 = 1.
    WriteColor(target->ambientColor,
               Color(-region.x / region.z, -region.y / region.w, 1.0f / region.z, 1.0f / region.w));
    WriteColor(target->diffuseColor, Color(sharpX, sharpY, std::sin(a), std::cos(a)));
}

}  // namespace Gui
}  // namespace Tovra
