/*
 * Makes a RawMesh from the text key of the raw-mesh pool. Load first lets BuildPrimitive compare
 * the key with the known prefixes; on a match the numbers after the prefix go to a mesh generator
 * that fills the arrays of the mesh. A key without such a prefix is treated as a path, and ReadStl
 * copies the facets in if its extension is stl. Install hands Load and Destroy to the pool as a
 * pair, so a mesh made by one is freed by the other.
 */
#include "Resource/Mesh/RawMeshLoader.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Resource/Mesh/Icosphere.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/Mesh/STLLoader.h"
#include "Resource/RawMesh.h"
#include "Resource/ResourceRawMeshPool.h"
#include "foundation/Path.h"
#include "foundation/String.h"

namespace Tovra {
namespace Resource {

using BasicType::String;
using BasicType::StringArray;

namespace {

enum class Form { Cube, Cylinder, Teapot, UI, Sphere, Icosphere };

// The number count is a minimum: a sphere may carry a fourth number and an icosphere a third.
struct FormEntry {
    const char* prefix;
    int numbers;  // needed at least
    Form form;
};

// Tested in this order against the start of the key.
const FormEntry kForms[] = {
    {"<cube>", 3, Form::Cube}, {"<cylinder>", 3, Form::Cylinder}, {"<teapot>", 3, Form::Teapot},
    {"<UI>", 2, Form::UI},     {"<sphere>", 3, Form::Sphere},     {"<icosphere>", 2, Form::Icosphere},
};

const char* kTeapotModel = "engindata/PrimitiveMesh/Teapot/teapot.obj";

// atof, with values beyond single precision made infinite instead of converted
// out of range.
float Float(const StringArray& numbers, int i) {
    // Text that does not start with a number gives 0.
    const double value = std::atof(numbers[i].GetText());
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

// atoi without its overflow: out-of-range texts saturate, and the generators
// bound the result anyway.
int Int(const StringArray& numbers, int i) {
    // strtoll already saturates at the 64-bit limits, so a text of thirty nines arrives as a huge
    // value and leaves as 1000000.
    const long long value = std::strtoll(numbers[i].GetText(), nullptr, 10);
    return value > 1000000 ? 1000000 : (value < -1000000 ? -1000000 : static_cast<int>(value));
}

// Takes what follows the last dot of the whole text, so "Bunny.STL" gives "stl" and a text without
// a dot gives an empty string. The cast to unsigned char is needed because tolower is undefined
// for negative values other than EOF.
String LowerExtension(const String& text) {
    const char* dot = std::strrchr(text.GetText(), '.');
    String extension(dot ? dot + 1 : "");
    String lower;
    for (const char* c = extension.GetText(); *c; ++c)
        lower.AppendChar(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    return lower;
}

}  // namespace

// On None and TooFewNumbers the mesh has not been touched, since the targets are taken after both
// tests.
RawMeshLoader::Primitive RawMeshLoader::BuildPrimitive(const String& text, RawMesh& mesh) {
    const char* key = text.GetText();
    for (const FormEntry& entry : kForms) {
        const size_t length = std::strlen(entry.prefix);
        // The match is case-sensitive. Each prefix includes its brackets, so none is the start of
        // another and "<icosphere>" cannot be taken for "<sphere>".
        if (std::strncmp(key, entry.prefix, length) != 0)
            continue;
        StringArray numbers;
        // "<cube>1x2x3" loses its first 6 characters and splits into 1, 2 and 3. "<cube>1x2" gives
        // two numbers where three are needed and is refused below.
        String(key + length).Split(numbers, "x");
        if (numbers.GetCount() < entry.numbers)
            return Primitive::TooFewNumbers;
        const Mesh::MeshTargets out = Mesh::MeshTargets::Of(mesh);
        bool tangents = true;
        switch (entry.form) {
            case Form::Cube:
                Mesh::BuildCubeMesh(Float(numbers, 0), Float(numbers, 1), Float(numbers, 2), out);
                break;
            case Form::Cylinder:
                // The second number must be present but is not passed on; the same holds for the
                // teapot.
                Mesh::BuildCylinderMesh(Float(numbers, 0), Float(numbers, 2), out);
                break;
            case Form::Teapot: {
                FileIO::Path model;
                model.SetAliased(BasicType::InternString("program"), kTeapotModel);
                Mesh::BuildTeapotMesh(Float(numbers, 0), Float(numbers, 2), model, out);
                break;
            }
            case Form::UI: {
                // The shared targets are const, so the normals pointer is cleared in a copy. The
                // key's two numbers are not passed to the quad, and the tangent step is skipped.
                Mesh::MeshTargets quad = out;
                quad.normals = nullptr;
                Mesh::BuildQuadMesh(quad);
                tangents = false;
                break;
            }
            case Form::Sphere: {
                // Three numbers leave the flag out: staggered rings.
                const bool rectangular = numbers.GetCount() > 3 && Int(numbers, 3) != 0;
                // "<sphere>1x16x8x1" passes 1, 16, 8 and a true flag.
                Mesh::BuildSphereMesh(Float(numbers, 0), Int(numbers, 1), Int(numbers, 2), rectangular, out);
                break;
            }
            case Form::Icosphere: {
                Mesh::BuildIcosphereMesh(Float(numbers, 0), Int(numbers, 1), out);
                unsigned colour = 0;
                // The colour is written in hexadecimal without "0x", because the x would split it:
                // "<icosphere>1x2xff8000" gives ff8000. Text that is not hexadecimal counts as 0,
                // and 0 means that no colours are stored.
                if (numbers.GetCount() > 2 && std::sscanf(numbers[2].GetText(), "%x", &colour) != 1)
                    colour = 0;
                if (colour != 0) {
                    Color packed;
                    packed.FromPackedRGB(colour);
                    // Must follow the generator, since the number of positions decides the number
                    // of colours.
                    mesh.colours.SetCount(mesh.positions.GetCount());
                    for (Color& c : mesh.colours)
                        c = packed;
                }
                tangents = false;
                break;
            }
        }
        mesh.topology = 2;
        if (tangents)
            mesh.RebuildTangentSpace();
        return Primitive::Built;
    }
    return Primitive::None;
}

bool RawMeshLoader::ReadStl(const FileIO::Path& path, RawMesh& mesh) {
    Mesh::STLLoader reader;
    // A failed load returns before the mesh is touched.
    if (!reader.Load(path))
        return false;
    const int vertexCount = reader.facetCount * 3;
    mesh.positions.SetCount(vertexCount);
    mesh.normals.SetCount(vertexCount);
    mesh.colours.SetCount(vertexCount);
    const Color red(1, 0, 0, 1);
    for (int k = 0; k < reader.facetCount; ++k) {
        const Mesh::STLFacet& facet = reader.GetFacets()[k];
        for (int c = 0; c < 3; ++c) {
            // Facet k fills entries 3k to 3k + 2, so facet 2 goes to 6, 7 and 8. Its one normal is
            // repeated at all three corners, which gives flat shading.
            mesh.positions[3 * k + c] = facet.vertices[c];
            mesh.normals[3 * k + c] = facet.normal;
            mesh.colours[3 * k + c] = red;
        }
    }
    return true;
}

RawMesh* RawMeshLoader::Load(const FileIO::Path& path) {
    const String& text = path.GetRelative();
    if (text.GetLength() == 0)
        return nullptr;
    RawMesh* mesh = new RawMesh();
    // Primitives are tried before the extension, so a key that starts with a known prefix never
    // reaches the file reader.
    switch (BuildPrimitive(text, *mesh)) {
        case Primitive::Built:
            return mesh;
        case Primitive::TooFewNumbers:
            // The mesh was allocated before the key was parsed, so it has to be freed here before
            // null is returned.
            delete mesh;
            return nullptr;
        case Primitive::None:
            break;
    }
    // A file that is not STL, or an STL file that cannot be read, leaves the mesh empty.
    if (LowerExtension(text) == "stl")
        ReadStl(path, *mesh);
    return mesh;
}

void RawMeshLoader::Destroy(RawMesh* mesh) {
    delete mesh;
}

void RawMeshLoader::Install() {
    if (!ResourceRawMeshPool::kind.IsInstalled())
        ResourceRawMeshPool::kind.Install(&Load, &Destroy);
}

}  // namespace Resource
}  // namespace Tovra
