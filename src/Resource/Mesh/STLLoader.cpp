/*
 * Reads binary STL facets and measures the model. Load opens the file, turns the axis swap on and
 * calls Parse, which can also be called directly with swapAxes as the caller set it. Parse checks
 * the facet count against the file size, reads the facets into a local array while growing a
 * bounding box, and publishes the array once all of them are good. A second pass then uses the
 * finished box to shift the corners and find the diameter.
 */
#include "Resource/Mesh/STLLoader.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <utility>

#include "Geometry/BoundingBox.h"
#include "foundation/Archive.h"
#include "foundation/BufferedFile.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"

namespace Tovra {
namespace Mesh {

namespace {

constexpr int32_t kStlLoadError = 0x20000;

bool ReadVector(FileIO::Archive& archive, Vector3& v) {
    float values[3];
    if (!archive.ReadFloats(values, 3))
        return false;
    v = Vector3(values[0], values[1], values[2]);
    return true;
}

// (1,2,3) becomes (1,3,2). Swapping two axes also mirrors the model, so its handedness changes.
void SwapYZ(Vector3& v) {
    std::swap(v.y, v.z);
}

}  // namespace

bool STLLoader::Load(const FileIO::Path& path) {
    FileIO::BufferedFile file;
    if (!file.Open(path, FileIO::File::kRead | FileIO::File::kBinary))
        return false;
    FileIO::Archive archive(&file);
    swapAxes = true;
    const bool parsed = Parse(archive);
    file.Close();
    return parsed;
}

bool STLLoader::Parse(FileIO::Archive& archive) {
    // Results of an earlier parse are dropped first, so a failure leaves no facets and zero sizes.
    facets.reset();
    facetCount = 0;
    height = diameter = 0.0f;
    uint32_t count = 0;
    if (archive.Read(header, kHeaderSize) != kHeaderSize || !archive.ReadUInt32(count)) {
        Debugger::Instance()->LogFiltered(kStlLoadError, "STL %s: no header",
                                          archive.GetPath().GetRelative().GetText());
        return false;
    }
    // The count is only a promise: it must fit in what the file still holds.
    FileIO::FileBase* file = archive.GetFile();
    // Without a file behind the archive nothing counts as left, and only a facet count of 0 gets
    // through.
    const int64_t left = file ? file->GetSize() - file->Tell() : 0;
    // Compared in 64 bits, as the largest 32-bit count times 50 does not fit in 32. With 100 bytes
    // left, 2 facets pass and 3, needing 150, are refused before any allocation.
    if (static_cast<int64_t>(count) * kFacetSize > left) {
        Debugger::Instance()->LogFiltered(kStlLoadError,
                                          "STL %s: %" PRIu32 " facets do not fit in %" PRId64 " bytes",
                                          archive.GetPath().GetRelative().GetText(), count, left);
        return false;
    }
    std::unique_ptr<STLFacet[]> read(new STLFacet[count]);
    Geometry::BoundingBox box;
    for (uint32_t i = 0; i < count; ++i) {
        STLFacet& facet = read[i];
        uint16_t attribute = 0;
        // Once one read fails, ok stops the later ones. The twelve floats and the 16-bit attribute
        // make up the 50 bytes of a facet.
        bool ok = ReadVector(archive, facet.normal);
        for (Vector3& v : facet.vertices)
            ok = ok && ReadVector(archive, v);
        ok = ok && archive.ReadUInt16(attribute);
        if (!ok) {
            Debugger::Instance()->LogFiltered(kStlLoadError, "STL %s: file ends in facet %" PRIu32,
                                              archive.GetPath().GetRelative().GetText(), i);
            return false;
        }
        // A coordinate that is not a finite number would make every bound of the model NaN.
        bool finite = true;
        for (const Vector3& v : facet.vertices)
            finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        if (!finite) {
            Debugger::Instance()->LogFiltered(
                kStlLoadError, "STL %s: facet %" PRIu32 " has a coordinate that is not a number",
                archive.GetPath().GetRelative().GetText(), i);
            return false;
        }
        facet.attribute = attribute;
        if (swapAxes) {
            SwapYZ(facet.normal);
            // Normals are normalized only along with the swap; otherwise they keep the length they
            // have in the file.
            facet.normal.Normalize();
            for (Vector3& v : facet.vertices)
                SwapYZ(v);
        }
        // The box must see the corners after the swap, because height is taken along y.
        for (const Vector3& v : facet.vertices)
            box.AddPoint(v);
    }
    facets = std::move(read);
    facetCount = static_cast<int32_t>(count);
    // With no facets the box has no points, so it is not used, and height and diameter stay 0.
    if (count == 0)
        return true;
    height = box.max.y - box.min.y;
    const Vector3 centre = box.GetCenter();
    float widest = 0.0f;
    for (int32_t i = 0; i < facetCount; ++i) {
        for (Vector3& v : facets[i].vertices) {
            if (swapAxes)
                v.y -= box.max.y;  // the model's top comes to y = 0
            // Measures the distance from the vertical axis through the box centre, not the width
            // of the box. A farthest corner 3 away in x and 4 in z gives 5, so a diameter of 10.
            // The shift in y does not affect it.
            const float dx = v.x - centre.x, dz = v.z - centre.z;
            widest = std::max(widest, std::sqrt(dx * dx + dz * dz));
        }
    }
    diameter = 2.0f * widest;
    return true;
}

}  // namespace Mesh
}  // namespace Tovra
