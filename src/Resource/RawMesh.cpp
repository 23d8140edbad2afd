#include "Resource/RawMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/Debugger.h"

namespace Tovra {
namespace Resource {

namespace {

constexpr int32_t kTangentLogCategory = 64;
// Two attributes closer than this (squared) count as the same value.
constexpr float kSameSquared = 1e-6f;

Vector3 Subtract(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Normalised(Vector3 v) {
    v.Normalize();
    return v;
}

bool Near(const Vector3& a, const Vector3& b) {
    if (a == b)
        return true;
    const Vector3 d = Subtract(a, b);
    return Dot(d, d) <= kSameSquared;
}

bool Near(const Vector2& a, const Vector2& b) {
    if (a == b)
        return true;
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= kSameSquared;
}

// Vertices that may match one another share a cell of a grid over position,
// so that smoothing compares each vertex with its few neighbours instead of
// with every other vertex; normals and texture coordinates are compared
// exactly. A cell is twice as wide as the matching distance: a match lies in
// the vertex's own cell or in the neighbour on the side of the cell's centre
// it is nearer, along each of the three axes (eight cells to look in).
class SmoothingGrid {
public:
    static constexpr int kAxes = 3;
    static constexpr double kCell = 4e-3;

    struct Cell {
        int64_t at[kAxes];
        bool operator==(const Cell& o) const { return std::equal(at, at + kAxes, o.at); }
    };
    struct CellHash {
        size_t operator()(const Cell& c) const {
            uint64_t h = 1469598103934665603ull;
            for (int64_t v : c.at)
                h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };

    explicit SmoothingGrid(int vertices) { cells.reserve(static_cast<size_t>(vertices)); }

    // The cell of one vertex and, per axis, the side of its nearer neighbour.
    static void Locate(const Vector3& p, Cell& cell, int sides[kAxes]) {
        const float values[kAxes] = {p.x, p.y, p.z};
        for (int axis = 0; axis < kAxes; ++axis) {
            // Far or non-finite values share the outermost cells; the exact
            // comparison still decides.
            double scaled = static_cast<double>(values[axis]) / kCell;
            if (!(scaled > -1e15))
                scaled = -1e15;
            if (scaled > 1e15)
                scaled = 1e15;
            const double floor = std::floor(scaled);
            cell.at[axis] = static_cast<int64_t>(floor);
            sides[axis] = scaled - floor < 0.5 ? -1 : 1;
        }
    }

    void Add(const Cell& cell, int vertex) { cells[cell].push_back(vertex); }

    // Every vertex in the eight cells around the given one (vertices appear once).
    template <class Visit>
    void VisitAround(const Cell& cell, const int sides[kAxes], Visit visit) const {
        for (int mask = 0; mask < (1 << kAxes); ++mask) {
            Cell probe = cell;
            for (int axis = 0; axis < kAxes; ++axis) {
                if (mask & (1 << axis))
                    probe.at[axis] += sides[axis];
            }
            auto found = cells.find(probe);
            if (found == cells.end())
                continue;
            for (int vertex : found->second)
                visit(vertex);
        }
    }

private:
    std::unordered_map<Cell, std::vector<int>, CellHash> cells;
};

}  // namespace

RawMesh::RawMesh() {}

RawMesh::~RawMesh() {
    // Pooled meshes outlive the contexts; a raw mesh is never in an update list.
    context = nullptr;
}

bool RawMesh::RebuildTangentSpace() {
    const int n = positions.GetCount();
    if (n == 0)
        return false;
    const int triangles = GetIndexCount() / 3;
    if (triangles == 0)
        return false;
    if (tangents.GetCount() == n)
        return true;
    // Every corner reads its normal and texture coordinate.
    if (normals.GetCount() != n || uvs.GetCount() != n)
        return false;
    Debugger::Instance()->LogFiltered(kTangentLogCategory, "Rebuilding Tangent Space for %d Polygons",
                                      triangles);
    tangents.SetCount(n);
    for (int i = 0; i < n; ++i)
        tangents[i] = Vector3();
    std::vector<int> counts(size_t(n), 0);

    for (int t = 0; t < triangles; ++t) {
        const int corners[3] = {GetIndex(3 * t), GetIndex(3 * t + 1), GetIndex(3 * t + 2)};
        bool inside = true;
        for (int c : corners)
            inside = inside && c >= 0 && c < n;
        if (!inside)
            continue;  // an index past the streams adds nothing
        for (int k = 0; k < 3; ++k) {
            const int f = corners[k], g = corners[(k + 1) % 3], h = corners[(k + 2) % 3];
            const float d1 = uvs[g].y - uvs[f].y;
            const float d2 = uvs[h].y - uvs[f].y;
            Vector3 tangent = Subtract(positions[g], positions[f]);
            tangent.ScaleAssign(d2);
            Vector3 other = Subtract(positions[h], positions[f]);
            other.ScaleAssign(d1);
            tangent.SubtractAssign(other);
            tangent = Normalised(tangent);
            Vector3 along = normals[f];
            along.ScaleAssign(Dot(tangent, normals[f]));
            tangent.SubtractAssign(along);
            tangents[f].AddAssign(Normalised(tangent));
            ++counts[size_t(f)];
        }
    }

    // Smoothing across duplicated vertices (seams split by texture or normal
    // keep their own tangents).
    SmoothingGrid grid(n);
    std::vector<SmoothingGrid::Cell> cells(static_cast<size_t>(n));
    std::vector<int> sides(size_t(n) * SmoothingGrid::kAxes);
    for (int i = 0; i < n; ++i) {
        SmoothingGrid::Locate(positions[i], cells[size_t(i)], &sides[size_t(i) * SmoothingGrid::kAxes]);
        grid.Add(cells[size_t(i)], i);
    }
    std::vector<char> done(size_t(n), 0);
    std::vector<int> matches;
    for (int c = 0; c < n; ++c) {
        if (done[size_t(c)])
            continue;
        matches.clear();
        grid.VisitAround(cells[size_t(c)], &sides[size_t(c) * SmoothingGrid::kAxes], [&](int i) {
            if (!done[size_t(i)] && Near(normals[i], normals[c]) && Near(positions[i], positions[c]) &&
                Near(uvs[i], uvs[c]))
                matches.push_back(i);
        });
        // c is its own match unless one of its values is not a number.
        if (std::find(matches.begin(), matches.end(), c) == matches.end())
            matches.push_back(c);
        std::sort(matches.begin(), matches.end());
        Vector3 sum;
        for (int i : matches)
            sum.AddAssign(tangents[i]);
        sum = Normalised(sum);
        for (int i : matches) {
            tangents[i] = sum;
            done[size_t(i)] = 1;
        }
    }

    for (int i = 0; i < n; ++i) {
        if (counts[size_t(i)] > 0)
            tangents[i] = Normalised(tangents[i]);
    }
    return true;
}

}  // namespace Resource
}  // namespace Tovra
