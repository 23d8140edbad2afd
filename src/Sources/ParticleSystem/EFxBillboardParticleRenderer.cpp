/*
 * Turns particles into textured quads of four vertices each and draws them as one mesh.
 * UpdateGeometry opens a frame with BeginFrameBillboards, hands each particle to
 * AddBillboardToFrame and closes with EndFrameBillboards, working from the camera pose that
 * SetCamera stored beforehand. Draw goes through FaceCamera, which repeats that work when the
 * quads were written for another camera or pose. The billboard settings live in the particle
 * system and are reached through a pointer bound by AttachToParticleSystem. The renderer's own
 * billboard list runs through the same three frame calls when no external data is fed.
 */
#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "Component/Container.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleIndexArray.h"
#include "Sources/ParticleSystem/ParticleVectorMath.h"
#include "foundation/EngineNames.h"
#include "foundation/Matrix.h"
#include "foundation/Path.h"
#include "render/DeferredPBRRendeFrameTest.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Particle {

using BasicType::InternString;
using Math3D::Vector3;

namespace {

// ComputeBillboardAxes switches on these values. The two Self types take their direction from each
// billboard, so their axes are worked out per quad; the two Common types read one direction from
// the settings.
constexpr int kPointType = 0;
constexpr int kOrientedCommon = 1;
constexpr int kOrientedSelf = 2;
constexpr int kPerpendicularCommon = 3;
constexpr int kPerpendicularSelf = 4;
// Seeds the inverted boxes in UpdateGeometry and UpdateBounds: low starts at +1000000 and high at
// -1000000, so the first position replaces both. This holds for coordinates inside that range.
constexpr float kFarBound = 1000000.0f;

// The origin table: left, right, top, bottom per BillboardOrigin.
constexpr float kOriginFractions[9][4] = {
    {0.0f, 1.0f, 0.0f, -1.0f}, {-0.5f, 0.5f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f, -1.0f},
    {0.0f, 1.0f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f, -0.5f}, {-1.0f, 0.0f, 0.5f, -0.5f},
    {0.0f, 1.0f, 1.0f, 0.0f},  {-0.5f, 0.5f, 1.0f, 0.0f},  {-1.0f, 0.0f, 1.0f, 0.0f},
};

Vector3 RotateByQuaternion(const Math3D::Quaternion& q, const Vector3& v) {
    Math3D::Matrix rotation;
    rotation.RotationQuaternion(q);
    Vector3 out;
    Math3D::TransformNormal(out, v, rotation);
    return out;
}

}  // namespace

EFxBillboardParticleRenderer::EFxBillboardParticleRenderer() {
    // The list starts with one full-texture rectangle and the setters keep it from becoming empty,
    // which WriteBillboardVertices relies on when it falls back to the first entry.
    textureRects.push_back(BillboardRect());
}

EFxBillboardParticleRenderer::~EFxBillboardParticleRenderer() {
    // The drawer may hold the vertex set: it lets go before the set is deleted.
    meshProperty.drawer.vertices.Release();
    // The vertex set borrows the raw mesh through SetUnpooled, so it is deleted before the mesh it
    // points to.
    vertexSet.reset();
    mesh.reset();
}

bool EFxBillboardParticleRenderer::IsKindOfClass(InternString className) {
    return className == EngineNames::EFxBillboardParticleRenderer || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOfClass(className);
}

bool EFxBillboardParticleRenderer::IsKindOf(InternString className) const {
    return className == EngineNames::EFxBillboardParticleRenderer || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOf(className);
}

InternString EFxBillboardParticleRenderer::GetClassName() const {
    return EngineNames::EFxBillboardParticleRenderer;
}

Component::ComponentBase* EFxBillboardParticleRenderer::Create() {
    return new EFxBillboardParticleRenderer;
}

// Scans the container on every call and returns the first match, so nothing is cached and a
// replaced system is found at once. The settings pointer does not follow by itself; it changes
// only in AttachToParticleSystem.
EFxParticleSystem* EFxBillboardParticleRenderer::FindParticleSystem() {
    if (owner == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < owner->GetComponentCount(); ++i) {
        if (auto* system = dynamic_cast<EFxParticleSystem*>(owner->GetComponent(i))) {
            return system;
        }
    }
    return nullptr;
}

void EFxBillboardParticleRenderer::AttachToParticleSystem() {
    EFxParticleSystem* system = FindParticleSystem();
    // A borrowed pointer into the system's own group, valid only as long as that system lives.
    // With null the getters below return fallbacks and the setters do nothing.
    settings = system != nullptr ? &system->defaultGroup : nullptr;
    poolSize = 0;
    // Set before SetPoolSize, so that call only records the count and drops the buffers instead of
    // allocating billboard records for the own list.
    externalData = true;
    SetDefaultDimensions(1.0f, 1.0f);
    SetPoolSize(0);
    SetTextureGrid(1, 1);
    worldSpace = true;
}

// ---- settings through the system's Default group ----

int EFxBillboardParticleRenderer::GetBillboardType() const {
    return settings != nullptr ? settings->billboardType.value : kPointType;
}
void EFxBillboardParticleRenderer::SetBillboardType(int type) {
    if (settings != nullptr) {
        settings->billboardType.value = type;
    }
}
int EFxBillboardParticleRenderer::GetBillboardOrigin() const {
    // The fallback 4 is the centred row of the origin table: -0.5 to 0.5 in both directions.
    return settings != nullptr ? settings->billboardOrigin.value : 4;
}
void EFxBillboardParticleRenderer::SetBillboardOrigin(int origin) {
    if (settings != nullptr) {
        settings->billboardOrigin.value = origin;
    }
}
int EFxBillboardParticleRenderer::GetBillboardRotationType() const {
    return settings != nullptr ? settings->billboardRotationType.value : 0;
}
void EFxBillboardParticleRenderer::SetBillboardRotationType(int type) {
    if (settings != nullptr) {
        settings->billboardRotationType.value = type;
    }
}
bool EFxBillboardParticleRenderer::GetBillboardAccurateFacing() const {
    return settings != nullptr && settings->billboardAccurateFacing.value;
}
void EFxBillboardParticleRenderer::SetBillboardAccurateFacing(bool on) {
    if (settings != nullptr) {
        settings->billboardAccurateFacing.value = on;
    }
}
Vector3 EFxBillboardParticleRenderer::GetBillboardCommonDirection() const {
    return settings != nullptr ? settings->billboardCommonDirection.value : Vector3(0.0f, 0.0f, 1.0f);
}
void EFxBillboardParticleRenderer::SetBillboardCommonDirection(const Vector3& direction) {
    if (settings != nullptr) {
        settings->billboardCommonDirection.value = direction;
    }
}
Vector3 EFxBillboardParticleRenderer::GetBillboardCommonUpVector() const {
    return settings != nullptr ? settings->billboardCommonUpVector.value : Vector3(0.0f, 1.0f, 0.0f);
}
void EFxBillboardParticleRenderer::SetBillboardCommonUpVector(const Vector3& up) {
    if (settings != nullptr) {
        settings->billboardCommonUpVector.value = up;
    }
}

// Mode 1 makes SortBillboards order by distance to the eye, mode 0 by depth along the view
// direction. Accurate facing and the perpendicular types use distance.
int EFxBillboardParticleRenderer::GetSortMode() {
    const int type = GetBillboardType();
    return GetBillboardAccurateFacing() || type == kPerpendicularCommon || type == kPerpendicularSelf ? 1 : 0;
}

// ---- pool and buffers ----

void EFxBillboardParticleRenderer::SetPoolSize(unsigned count) {
    // With external data the quads come from the particles, so no billboard records are needed:
    // the count just limits how many quads a frame may hold. The buffers are rebuilt at the new
    // size by the next BeginFrameBillboards.
    if (externalData) {
        poolSize = count;
        DestroyBuffers();
        return;
    }
    // The own pool only grows. Callers and both lists hold raw pointers to the records, so a
    // smaller request leaves everything as it is.
    if (pool.size() >= count) {
        return;
    }
    const size_t first = pool.size();
    GrowPool(count);
    for (size_t i = first; i < pool.size(); ++i) {
        freeBillboards.push_back(pool[i].get());
    }
    poolSize = count;
    DestroyBuffers();
}

// Each record is allocated separately, so its address stays the same when the vector reallocates.
// New records are not put on the free list here; SetPoolSize does that.
void EFxBillboardParticleRenderer::GrowPool(unsigned size) {
    while (pool.size() < size) {
        pool.emplace_back(new EFxBillboard);
    }
}

void EFxBillboardParticleRenderer::CreateBuffers() {
    if (!mesh) {
        mesh.reset(new Resource::RawMesh);
        mesh->topology = 2;
    }
    mesh->primitiveCount = 0;
    // Index values are 16-bit wide in the pattern: pools above 16 384 quads repeat vertices.
    const unsigned quads = std::min(poolSize, 16384u);
    // Four vertices per quad, and 16384 quads give 65536 vertices, whose last index 65535 still
    // fits in 16 bits. AddBillboardToFrame stops at the same 16384, so the two limits have to
    // change together.
    mesh->positions.SetCount(static_cast<int>(4 * quads));
    mesh->uvs.SetCount(static_cast<int>(4 * quads));
    mesh->colours.SetCount(static_cast<int>(4 * quads));
    poolIndices.resize(size_t(6) * quads);
    for (unsigned k = 0; k < quads; ++k) {
        const uint16_t base = static_cast<uint16_t>(4 * k);
        // Two triangles that share the edge between corners 1 and 2, following the corner order of
        // ComputeCornerOffsets: top left, top right, bottom left, bottom right. For the second
        // quad the base is 4, which gives 4, 5, 6, 5, 7, 6.
        const uint16_t corners[6] = {0, 1, 2, 1, 3, 2};
        for (int i = 0; i < 6; ++i) {
            poolIndices[size_t(6) * k + i] = static_cast<uint16_t>(base + corners[i]);
        }
    }
    Gui::CopyIndexVectorToArray(poolIndices, mesh->indices32);
    buffersCreated = true;
}

void EFxBillboardParticleRenderer::DestroyBuffers() {
    // The vertex buffer was sized for the old pool: the set gets a fresh one. The set itself and
    // its material stay, so the material is applied once, not at every pool size.
    if (vertexSet) {
        // The buffer is cleared only when this set is its sole holder; if someone else shares it,
        // only the reference is dropped.
        if (vertexSet->buffer.impl && vertexSet->buffer.impl.use_count() == 1) {
            vertexSet->buffer.impl->Clear();
        }
        vertexSet->buffer.impl = std::make_shared<Renderer::VertexBufferImpl>();
        // The set lets go of the raw mesh before it is deleted below, so it is not left pointing
        // at freed memory.
        vertexSet->mesh.SetUnpooled(nullptr);
    }
    mesh.reset();
    poolIndices.clear();
    // With no quads counted as written, Draw skips the mesh until another frame has been built.
    writtenCount = 0;
    buffersCreated = false;
}

// ---- camera ----

Scene::TransformGroup* EFxBillboardParticleRenderer::ParentGroup() const {
    Component::Container* parent = owner != nullptr ? owner->GetParentContainer() : nullptr;
    return parent != nullptr ? dynamic_cast<Scene::TransformGroup*>(parent->GetComponentBySlot(0)) : nullptr;
}

// Stores the pose that every later axis, culling and sorting step reads. If either transform group
// is missing, the camera pointer is still recorded but the previous pose stays in place.
void EFxBillboardParticleRenderer::SetCamera(Scene::Camera* shown) {
    camera = shown;
    auto* group =
        owner != nullptr ? dynamic_cast<Scene::TransformGroup*>(owner->GetComponentBySlot(0)) : nullptr;
    Scene::TransformGroup* cameraGroup = shown != nullptr ? shown->GetTransformGroup() : nullptr;
    if (group == nullptr || cameraGroup == nullptr) {
        return;
    }
    // Camera space to world, then world to the space the quads are drawn in: the group's own (both
    // the turn and the place through its inverse world matrix; its WorldToLocal maps into its
    // parent's), or the world itself for particles placed in world space.
    Math3D::Quaternion toLocal;
    if (!worldSpace) {
        toLocal.FromMatrix(group->inverseWorldMatrix);
    }
    cameraGroup->GetRotation().Multiply(cameraOrientation, toLocal);
    cameraPosition = cameraGroup->GetPosition();
    if (!worldSpace) {
        cameraPosition.TransformCoord(group->inverseWorldMatrix);
    }
    // Points from the scene back towards the eye. Accurate facing overwrites this member for each
    // billboard, so it is restored here with every call.
    cameraDirection = Orient(Vector3(0.0f, 0.0f, -1.0f));
}

Vector3 EFxBillboardParticleRenderer::Orient(const Vector3& v) const {
    return RotateByQuaternion(cameraOrientation, v);
}

// ---- one frame ----

void EFxBillboardParticleRenderer::UpdateGeometry(const ParticleList& active, bool cull) {
    // The camera and pose are noted before any quad is written, so FaceCamera can later tell
    // whether these quads still suit the camera about to draw.
    cullEach = cull;
    writtenFor = camera;
    writtenOrientation = cameraOrientation;
    writtenPosition = cameraPosition;
    Vector3 low(kFarBound, kFarBound, kFarBound);
    Vector3 high(-kFarBound, -kFarBound, -kFarBound);
    float radius = 0.0f;
    // Has to run before the loop: it creates missing buffers, resets the write pointers and
    // computes the shared axes and corners.
    BeginFrameBillboards(static_cast<unsigned>(active.size()));
    if (!scratch) {
        scratch.reset(new EFxBillboard);
    }
    EFxBillboard& b = *scratch;
    // The quads are written at the particle positions and drawn through GetWorldTransform, so the
    // bounds are the positions as they stand, in either space.
    const int type = GetBillboardType();
    // Direction is filled in only for the types that read it. For the others the reused record
    // keeps an old value that ComputeBillboardAxes never looks at.
    const bool ownDirection = type == kOrientedSelf || type == kPerpendicularSelf;
    for (const EFxParticle* p : active) {
        b.Position = p->position;
        const Vector3& v = p->position;
        low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        radius = std::max(radius, VecLength(p->position));
        if (ownDirection) {
            b.Direction = VecUnit(p->direction);
        }
        b.Color = p->color;
        b.Rotation = p->rotation;
        b.OwnDimensions = p->ownDimensions;
        // A particle without a size of its own is drawn at the default size, never at the size
        // another particle left in the record.
        b.Width = p->ownDimensions ? p->width : defaultWidth;
        b.Height = p->ownDimensions ? p->height : defaultHeight;
        AddBillboardToFrame(b);
    }
    // With no particles low and high are still inverted, so the previous bounds are kept rather
    // than stored as a box turned inside out.
    if (!active.empty()) {
        bounds = Geometry::BoundingBox(low.x, low.y, low.z, high.x, high.y, high.z);
        boundingRadius = radius;
        meshProperty.localBox = bounds;
    }
    EndFrameBillboards();
    RefreshOwnBillboards();
}

// Copies one row of the origin table, as fractions of the quad's width and height. An origin
// outside 0 to 8 leaves the arguments untouched, so the frame goes on with the offsets it used
// before.
void EFxBillboardParticleRenderer::GetOriginOffsets(float& left, float& right, float& top,
                                                    float& bottom) const {
    const int origin = GetBillboardOrigin();
    if (origin < 0 || origin > 8) {
        return;
    }
    left = kOriginFractions[origin][0];
    right = kOriginFractions[origin][1];
    top = kOriginFractions[origin][2];
    bottom = kOriginFractions[origin][3];
}

// True when one pair of axes cannot serve the whole frame: the direction belongs to the billboard,
// or accurate facing aims each quad at the eye from its own position. kPerpendicularCommon ignores
// the camera, so accurate facing changes nothing for it.
bool EFxBillboardParticleRenderer::UsesPerBillboardAxes() const {
    const int type = GetBillboardType();
    return type == kOrientedSelf || type == kPerpendicularSelf ||
           (GetBillboardAccurateFacing() && type != kPerpendicularCommon);
}

void EFxBillboardParticleRenderer::BeginFrameBillboards(unsigned count) {
    if (!buffersCreated) {
        CreateBuffers();
    }
    GetOriginOffsets(originLeft, originRight, originTop, originBottom);
    const int type = GetBillboardType();
    // The exact opposite of UsesPerBillboardAxes. When it holds, axes and default-size corners are
    // computed once here and shared; otherwise AddBillboardToFrame computes them for each quad.
    // Changing one condition without the other would leave quads with stale axes.
    if (type != kOrientedSelf && type != kPerpendicularSelf &&
        (!GetBillboardAccurateFacing() || type == kPerpendicularCommon)) {
        ComputeBillboardAxes(cameraX, cameraY, nullptr);
        ComputeCornerOffsets(originLeft, originRight, originTop, originBottom, defaultWidth, defaultHeight,
                             cameraX, cameraY, sharedOffsets);
    }
    writtenCount = 0;
    if (count != 0) {
        mesh->primitiveCount = static_cast<int32_t>(2 * std::min(poolSize, count));
    } else {
        mesh->primitiveCount = 0;
    }
    // Fetched anew each frame, because the arrays may have been recreated since the last one.
    // WriteBillboardVertices moves the three pointers forward together, four entries per quad.
    writePosition = mesh->positions.GetData();
    writeColor = mesh->colours.GetData();
    writeUV = mesh->uvs.GetData();
}

// Yields the quad's right (x) and up (y) directions. Called with null for the shared axes and with
// a billboard for its own; only the second form can aim cameraDirection at the eye from the
// billboard's position.
void EFxBillboardParticleRenderer::ComputeBillboardAxes(Vector3& x, Vector3& y, const EFxBillboard* b) {
    const int type = GetBillboardType();
    const bool accurate = GetBillboardAccurateFacing();
    if (accurate && b != nullptr &&
        (type == kPointType || type == kOrientedCommon || type == kOrientedSelf)) {
        // The engine's cameras look along +z, so the frame's direction Q(0, 0, -1) points back
        // at the eye; the per-billboard one does the same, or the quads would turn mirrored.
        cameraDirection = VecUnit(VecMinus(cameraPosition, b->Position));
    }
    const Vector3& d = cameraDirection;
    switch (type) {
        case kPointType:
            if (accurate) {
                // The camera's up is only a first guess. x is made perpendicular to it and to the
                // view direction, then y is rebuilt from those two so the quad is square to the
                // line of sight. With d = (0, 0, -1) and up (0, 1, 0), x becomes (1, 0, 0) and y
                // stays (0, 1, 0).
                y = Orient(Vector3(0.0f, 1.0f, 0.0f));
                x = VecUnit(VecCross(d, y));
                y = VecCross(x, d);
            } else {
                x = Orient(Vector3(1.0f, 0.0f, 0.0f));
                y = Orient(Vector3(0.0f, 1.0f, 0.0f));
            }
            break;
        case kOrientedCommon:
            // The quad's height runs along the common direction, and only x turns to face the
            // viewer, so the billboard pivots about that direction.
            y = GetBillboardCommonDirection();
            x = VecUnit(VecCross(d, y));
            break;
        case kOrientedSelf:
            y = b != nullptr ? b->Direction : Vector3();
            x = VecUnit(VecCross(d, y));
            break;
        case kPerpendicularCommon: {
            // The quad lies across the common direction and does not turn with the camera. Neither
            // axis is normalised, so the settings need unit vectors at right angles: a direction
            // of length 2 with a unit up vector gives x length 2 and y length 4.
            const Vector3 c = GetBillboardCommonDirection();
            x = VecCross(GetBillboardCommonUpVector(), c);
            y = VecCross(c, x);
            break;
        }
        case kPerpendicularSelf: {
            // As above but with the billboard's own direction, which UpdateGeometry has already
            // normalised. Since x is made unit length and is perpendicular to it, y comes out unit
            // length too.
            const Vector3 own = b != nullptr ? b->Direction : Vector3();
            x = VecUnit(VecCross(GetBillboardCommonUpVector(), own));
            y = VecCross(own, x);
            break;
        }
        default:
            break;
    }
}

// Scales the origin fractions by the size and lays them along the axes, giving corners relative to
// the particle position. A centred 2 by 4 quad has l and r at -1 and 1 along x, and t and bt at 2
// and -2 along y.
void EFxBillboardParticleRenderer::ComputeCornerOffsets(float left, float right, float top, float bottom,
                                                        float width, float height, const Vector3& x,
                                                        const Vector3& y, Vector3 (&corners)[4]) {
    const Vector3 l = VecScale(x, left * width);
    const Vector3 r = VecScale(x, right * width);
    const Vector3 t = VecScale(y, top * height);
    const Vector3 bt = VecScale(y, bottom * height);
    corners[0] = VecPlus(l, t);
    corners[1] = VecPlus(r, t);
    corners[2] = VecPlus(l, bt);
    corners[3] = VecPlus(r, bt);
}

void EFxBillboardParticleRenderer::AddBillboardToFrame(const EFxBillboard& b) {
    // Billboards beyond the limit are dropped, as further writes would run past the vertex arrays.
    // With a pool of 10 and 12 visible particles, the last two are not drawn. A culled billboard
    // uses no slot, so the written quads stay contiguous.
    if (writtenCount >= poolSize || writtenCount >= 16384 || !IsBillboardVisible(camera, b)) {
        return;
    }
    const bool perBillboard = UsesPerBillboardAxes();
    if (perBillboard) {
        ComputeBillboardAxes(cameraX, cameraY, &b);
    }
    Vector3 own[4];
    const Vector3(*offsets)[4] = &sharedOffsets;
    // While no particle has been resized, individual sizes are ignored and the shared corners are
    // used directly. MarkSizesVaried clears the flag, and nothing here sets it again.
    if (allDefaultSize) {
        if (perBillboard) {
            ComputeCornerOffsets(originLeft, originRight, originTop, originBottom, defaultWidth,
                                 defaultHeight, cameraX, cameraY, sharedOffsets);
        }
    } else if (perBillboard || b.OwnDimensions) {
        // These corners go into a local array, so that sharedOffsets still holds the default-size
        // corners for the next billboard without its own size.
        const float width = b.OwnDimensions ? b.Width : defaultWidth;
        const float height = b.OwnDimensions ? b.Height : defaultHeight;
        ComputeCornerOffsets(originLeft, originRight, originTop, originBottom, width, height, cameraX,
                             cameraY, own);
        offsets = &own;
    }
    WriteBillboardVertices(*offsets, b);
    ++writtenCount;
}

// Tests a cube around the billboard's position whose half side is the larger of width and height.
// The full side is used because an origin can hang the whole quad to one side. A 2 by 1 quad at x
// = 10 spans 8 to 12.
bool EFxBillboardParticleRenderer::IsBillboardVisible(Scene::Camera* viewer, const EFxBillboard& b) {
    if (!cullEach) {
        return true;
    }
    Scene::TransformGroup* group = GetTransformGroup();
    if (viewer == nullptr || group == nullptr) {
        return true;
    }
    // The frustum is tested in world space, so positions in the group's space are converted first.
    const Vector3 c = worldSpace ? b.Position : group->LocalToWorldPosition(b.Position);
    const float s = b.OwnDimensions ? std::max(b.Width, b.Height) : std::max(defaultWidth, defaultHeight);
    const Geometry::BoundingBox cube(c.x - s, c.y - s, c.z - s, c.x + s, c.y + s, c.z + s);
    // A true result from TestBox rejects the billboard, hence the negation.
    return !viewer->frustum.TestBox(cube);
}

void EFxBillboardParticleRenderer::WriteBillboardVertices(const Vector3 (&offsets)[4],
                                                          const EFxBillboard& b) {
    BillboardRect rect;
    if (b.UseTextureRect) {
        rect = b.TextureRect;
    } else {
        // An index past the list would read beyond it: such a billboard uses the first rectangle.
        rect = b.TextureIndex < textureRects.size() ? textureRects[b.TextureIndex] : textureRects.front();
    }
    const float l = rect.left, t = rect.top, r = rect.right, bt = rect.bottom;
    // In the same corner order as the offsets, so each position is paired with its texture
    // coordinate by index.
    Math3D::Vector2 uv[4] = {{l, t}, {r, t}, {l, bt}, {r, bt}};
    Vector3 corner[4] = {offsets[0], offsets[1], offsets[2], offsets[3]};
    // MarkRotationsVaried has to have been called for any rotation to show; until then a
    // billboard's Rotation is ignored.
    if (!allDefaultRotation && b.Rotation != 0.0f) {
        if (GetBillboardRotationType() == 0) {
            // The cross product of the two diagonals is the quad's normal. The offsets are
            // relative to the particle position, so the quad turns about that point, which is its
            // middle only for a centred origin.
            const Vector3 axis =
                VecUnit(VecCross(VecMinus(offsets[3], offsets[0]), VecMinus(offsets[2], offsets[1])));
            Math3D::Quaternion q;
            q.FromAxisAngle(axis, b.Rotation);
            for (Vector3& v : corner) {
                v = RotateByQuaternion(q, v);
            }
        } else {
            // Here the outline stays still and the texture coordinates turn about the rectangle's
            // middle. For the full texture and a quarter turn (c = 0, s = 1), the corners read (1,
            // 0), (1, 1), (0, 0) and (0, 1). Near the rectangle's edges the turned corners can
            // leave it.
            const float c = std::cos(b.Rotation), s = std::sin(b.Rotation);
            const float w = (r - l) * 0.5f, h = (bt - t) * 0.5f;
            const float mu = l + w, mv = t + h;
            uv[0] = Math3D::Vector2(mu - c * w + s * h, mv - s * w - c * h);
            uv[1] = Math3D::Vector2(mu + c * w + s * h, mv + s * w - c * h);
            uv[2] = Math3D::Vector2(mu - c * w - s * h, mv - s * w + c * h);
            uv[3] = Math3D::Vector2(mu + c * w - s * h, mv + s * w + c * h);
        }
    }
    for (int i = 0; i < 4; ++i) {
        *writePosition++ = VecPlus(b.Position, corner[i]);
        *writeColor++ = b.Color;
        *writeUV++ = uv[i];
    }
}

void EFxBillboardParticleRenderer::ApplyMaterial() {
    Resource::PropertyMaterial* material = GetMaterialProperty();
    material->OnLoaded();
}

void EFxBillboardParticleRenderer::EndFrameBillboards() {
    // Runs once, at the first finished frame, because DestroyBuffers keeps the vertex set. The
    // material values are filled in before Attach, which is the step that loads them.
    if (!vertexSet) {
        Resource::PropertyMaterial* material = GetMaterialProperty();
        material->pixelShader.value = BasicType::String("ParticleDefault");
        material->vertexShader.value = BasicType::String("ParticleDefault");
        // Blended quads must not write depth, or a nearer one drawn first would hide those behind
        // it.
        material->depthWriteMask.value = 0;
        // Blending and texture are set only if still empty, so a choice made earlier through
        // SetTexturePath survives.
        if (material->alphaBlending.value == 0) {
            material->alphaBlending.value = 1;
        }
        if (material->textureDiffuse.value.GetRelative().GetLength() == 0) {
            material->textureDiffuse.value =
                FileIO::Path::EngineData("ParticleSystem/ParticleCloudBlack.png");
        }
        // Attaching runs the material's post-load step: textures, program and device states.
        vertexSet.reset(new Resource::VerticesFormatted);
        vertexSet->material.Attach(&meshProperty.drawer.GetDefaultMaterial());
    }
    // Only the quads written this frame are drawn, never the pool's older ones: the index list is
    // the pattern's first 6 per written quad (an array cut short keeps nothing beyond its count).
    const int indexCount = static_cast<int>(6 * writtenCount);
    // The list is cut to the written quads and copied afresh, because a frame with fewer quads
    // shortens it and a later one needs the entries back. Three written quads give 18 indices.
    mesh->indices32.SetCount(indexCount);
    int32_t* indices = mesh->indices32.GetData();
    for (int i = 0; i < indexCount; ++i) {
        indices[i] = static_cast<int32_t>(poolIndices[size_t(i)]);
    }
    vertexSet->mesh.SetUnpooled(mesh.get());
    // An empty frame skips the rebuild; Draw returns before using the vertex set in that case.
    if (writtenCount > 0) {
        vertexSet->Rebuild();
    }
}

namespace {

// The sun's shadow map (forward) and the deferred light's depth: the particle material would write
// its colour there, lighting a hole into the shadows of what stands behind the billboards.
bool DrawsShadowDepth(const Scene::Camera* shown) {
    return shown != nullptr && (shown->isShadowCamera ||
                                shown->drawPhase == Renderer::DeferredPBRRendeFrameTest::kLightDepthPhase);
}

}  // namespace

void EFxBillboardParticleRenderer::FaceCamera(Scene::Camera* shown) {
    EFxParticleSystem* system = FindParticleSystem();
    // Only the renderer that the system currently uses, and only once it is configured, may
    // rewrite the quads; otherwise they stay as last written.
    if (shown == nullptr || system == nullptr || system->GetRenderer() != this ||
        !system->IsRendererConfigured()) {
        return;
    }
    // Updates the stored pose first, since the comparison below checks it against the pose of the
    // last write. Two views drawn in turn therefore each cause a rewrite, while a still camera
    // drawn repeatedly causes none.
    SetCamera(shown);
    if (shown == writtenFor && cameraOrientation == writtenOrientation && cameraPosition == writtenPosition) {
        return;
    }
    system->NotifyCamera(shown);
    UpdateGeometry(system->activeParticles, cullEach);
}

bool EFxBillboardParticleRenderer::Draw(Scene::Camera* shown, Renderer::ShaderComponentLinkSet* links) {
    if (DrawsShadowDepth(shown)) {
        return true;
    }
    // Recorded before the checks below, so GetCamera reports this camera even when nothing is
    // drawn.
    camera = shown;
    // Without a main component there is no camera frame: nothing is drawn.
    if (owner == nullptr || dynamic_cast<Scene::TransformGroup*>(owner->GetComponentBySlot(0)) == nullptr) {
        return false;
    }
    FaceCamera(shown);
    // Checked after FaceCamera, because turning to a new camera can change how many quads pass
    // culling.
    if (!vertexSet || writtenCount == 0) {
        return true;
    }
    if (meshProperty.drawer.vertices.GetVertices() != vertexSet.get()) {
        meshProperty.drawer.vertices.Hold(vertexSet.get());
    }
    return RigidMesh::Draw(shown, links);
}

Geometry::BoundingBox& EFxBillboardParticleRenderer::GetLocalBox(Geometry::BoundingBox& out) {
    out = bounds;
    return out;
}

// The box comes from the system itself rather than from the bounds kept here, which hold just the
// particle positions of the last written frame.
Geometry::BoundingBox& EFxBillboardParticleRenderer::GetWorldBox(Geometry::BoundingBox& out) {
    EFxParticleSystem* system = FindParticleSystem();
    if (system == nullptr) {
        return RigidMesh::GetWorldBox(out);
    }
    out = system->GetParticleBounds();
    return out;
}

void EFxBillboardParticleRenderer::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    // The base sets the group's matrices first; in world space they are then replaced. The
    // placement is the identity there, which is its own inverse, so one matrix serves both
    // constants.
    RigidMesh::ApplyShaderConstants(program);
    // Written after the group's: particles placed in world space are not placed by it again.
    if (worldSpace) {
        Math3D::Matrix placement;
        GetWorldTransform(placement);
        program.SetMatrix(EngineNames::World, placement);
        program.SetMatrix(EngineNames::WorldInverse, placement);
    }
}

void EFxBillboardParticleRenderer::GetWorldTransform(Math3D::Matrix& out) {
    Scene::TransformGroup* group = GetTransformGroup();
    if (worldSpace || group == nullptr) {
        out = Math3D::Matrix();
        return;
    }
    out = group->worldMatrix;
}

// ---- textures ----

void EFxBillboardParticleRenderer::SetTexturePath(const FileIO::Path& path) {
    Resource::PropertyMaterial* material = GetMaterialProperty();
    material->cullBackFace.value = 0;
    // A non-zero value, so the default blending in EndFrameBillboards does not replace it.
    // ApplyMaterial comes last, once all the values are in place.
    material->alphaBlending.value = 2;
    material->depthFunc.value = 0;
    material->textureDiffuse.value = path;
    ApplyMaterial();
}

FileIO::Path EFxBillboardParticleRenderer::GetTexturePath() {
    return GetMaterialProperty()->textureDiffuse.value;
}

void EFxBillboardParticleRenderer::SetTextureGrid(uint8_t rows, uint8_t columns) {
    // Zero counts as one, which avoids a division by zero and keeps the list from being empty.
    const unsigned r = rows == 0 ? 1 : rows;
    const unsigned c = columns == 0 ? 1 : columns;
    textureRects.clear();
    for (unsigned i = 0; i < r; ++i) {
        for (unsigned j = 0; j < c; ++j) {
            // Rectangles are stored row by row, so the index is row * columns + column. With 2
            // rows and 4 columns, index 5 is row 1, column 1: left 0.25, top 0.5, right 0.5,
            // bottom 1.
            textureRects.push_back(BillboardRect{float(j) / float(c), float(i) / float(r),
                                                 float(j + 1) / float(c), float(i + 1) / float(r)});
        }
    }
}

void EFxBillboardParticleRenderer::SetTextureRects(const BillboardRect* rects, uint16_t count) {
    if (rects == nullptr || count == 0) {
        SetTextureGrid(1, 1);
        return;
    }
    textureRects.assign(rects, rects + count);
}

const BillboardRect* EFxBillboardParticleRenderer::GetTextureRects(uint16_t& count) const {
    count = static_cast<uint16_t>(textureRects.size());
    // Points into the renderer's own list and is valid only until the grid or the rectangles are
    // set again.
    return textureRects.data();
}

// ---- the own billboard list ----

EFxBillboard* EFxBillboardParticleRenderer::CreateBillboard() {
    if (freeBillboards.empty()) {
        return nullptr;
    }
    EFxBillboard* billboard = freeBillboards.front();
    freeBillboards.pop_front();
    activeBillboards.push_back(billboard);
    dataChanged = true;
    return billboard;
}

void EFxBillboardParticleRenderer::ClearBillboards() {
    // Splicing moves the list nodes without copying, and the records themselves stay in the pool.
    freeBillboards.splice(freeBillboards.end(), activeBillboards);
    dataChanged = true;
}

EFxBillboard* EFxBillboardParticleRenderer::GetBillboard(unsigned index) {
    if (index >= activeBillboards.size()) {
        return nullptr;
    }
    if (index < activeBillboards.size() / 2) {
        return *std::next(activeBillboards.begin(), index);
    }
    // Walks from the nearer end of the list. With 10 billboards, index 7 is reached by going 3
    // steps back from the end.
    return *std::prev(activeBillboards.end(), static_cast<long>(activeBillboards.size() - index));
}

// A pointer that is not in the active list, null included, changes nothing. RemoveBillboardAt
// relies on this for an index out of range.
void EFxBillboardParticleRenderer::RemoveBillboard(EFxBillboard* billboard) {
    auto it = std::find(activeBillboards.begin(), activeBillboards.end(), billboard);
    if (it != activeBillboards.end()) {
        freeBillboards.splice(freeBillboards.end(), activeBillboards, it);
        dataChanged = true;
    }
}

void EFxBillboardParticleRenderer::RemoveBillboardAt(unsigned index) {
    RemoveBillboard(GetBillboard(index));
}

void EFxBillboardParticleRenderer::SortBillboards(Scene::Camera*) {
    if (GetSortMode() == 1) {
        const Vector3 eye = cameraPosition;
        activeBillboards.sort([&eye](const EFxBillboard* a, const EFxBillboard* b) {
            // Squared distances order the same way as distances and spare the square root; the
            // farthest billboard comes first.
            const Vector3 da = VecMinus(a->Position, eye), db = VecMinus(b->Position, eye);
            return VecDot(da, da) > VecDot(db, db);
        });
    } else {
        const Vector3 away = VecScale(cameraDirection, -1.0f);
        activeBillboards.sort([&away](const EFxBillboard* a, const EFxBillboard* b) {
            return VecDot(a->Position, away) < VecDot(b->Position, away);
        });
    }
}

void EFxBillboardParticleRenderer::RefreshOwnBillboards() {
    // External data leaves this list undrawn. Otherwise it is rewritten on every call while
    // autoUpdate is on, and without it only after a change or when the buffers are gone.
    if (externalData || (!autoUpdate && !dataChanged && buffersCreated)) {
        return;
    }
    if (sorting) {
        SortBillboards(camera);
    }
    BeginFrameBillboards(static_cast<unsigned>(activeBillboards.size()));
    for (EFxBillboard* billboard : activeBillboards) {
        AddBillboardToFrame(*billboard);
    }
    EndFrameBillboards();
    dataChanged = false;
}

void EFxBillboardParticleRenderer::UpdateBounds() {
    if (activeBillboards.empty()) {
        bounds = Geometry::BoundingBox();
        boundingRadius = 0.0f;
    } else {
        // World-space positions are brought into the parent group's space before they are
        // measured; other positions are taken as they stand.
        Scene::TransformGroup* parentGroup = worldSpace ? ParentGroup() : nullptr;
        Vector3 low(kFarBound, kFarBound, kFarBound), high(-kFarBound, -kFarBound, -kFarBound);
        float radius = 0.0f;
        for (const EFxBillboard* billboard : activeBillboards) {
            Vector3 v = billboard->Position;
            if (parentGroup != nullptr) {
                Math3D::TransformCoord(v, billboard->Position, parentGroup->inverseWorldMatrix);
            }
            low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
            radius = std::max(radius, VecLength(v));
        }
        // Positions are quad origins, so the box is widened by the larger default side on every
        // face. The radius is left as the farthest position's distance from zero.
        const float e = std::max(defaultWidth, defaultHeight);
        bounds = Geometry::BoundingBox(low.x - e, low.y - e, low.z - e, high.x + e, high.y + e, high.z + e);
        boundingRadius = radius;
    }
    meshProperty.localBox = bounds;
}

}  // namespace Particle
}  // namespace Tovra
