/*
 * Turns triangulated OBJ text into a list of unshared vertices with tangent frames. LoadByName
 * builds the path, CountStatements goes through the file once to size the arrays, and ReadFile
 * goes through it again, stores the statements, checks them and expands the faces. Both passes
 * split and classify lines with the same helpers, so their counts agree while the file stays the
 * same. Face indices are checked after the whole text is read, and vertices are built once the
 * checks have passed.
 */
#include "Resource/Mesh/ObjReader.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/Debugger.h"
#include "foundation/File.h"
#include "foundation/Path.h"
#include "foundation/String.h"

namespace Tovra {
namespace Mesh {

namespace {

constexpr int32_t kObjLoadError = 0x20000;
constexpr int kMaxVertices = 65536;  // what 16-bit indices can name

bool ReadWhole(const FileIO::Path& path, std::string& text) {
    FileIO::File file;
    if (!file.Open(path, FileIO::File::kRead | FileIO::File::kBinary))
        return false;
    const int64_t size = file.GetSize();
    // Read is given a 32-bit byte count, so a larger size is refused before the cast below could
    // cut it.
    if (size < 0 || size > INT32_MAX) {
        file.Close();
        return false;
    }
    text.resize(size_t(size));
    const int32_t got = size > 0 ? file.Read(&text[0], static_cast<int32_t>(size)) : 0;
    // A short read keeps just the bytes received, so the zeros that the first resize put in are
    // not parsed as text. A negative result gives an empty text.
    text.resize(size_t(got > 0 ? got : 0));
    file.Close();
    return true;
}

enum class Statement { Other, Position, TexCoord, Normal, Face };

// Looks at the first two characters of the line, so an indented statement counts as Other, as do
// comments, groups and material lines.
Statement Classify(const std::string& line) {
    if (line.size() < 2)
        return Statement::Other;
    if (line[0] == 'v' && line[1] == ' ')
        return Statement::Position;
    if (line[0] == 'v' && line[1] == 't')
        return Statement::TexCoord;
    if (line[0] == 'v' && line[1] == 'n')
        return Statement::Normal;
    if (line[0] == 'f' && line[1] == ' ')
        return Statement::Face;
    return Statement::Other;
}

// Calls visit with each line of the text, without its line feed.
template <class Visit>
void ForEachLine(const std::string& text, Visit visit) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        visit(text.substr(start, end - start));
        // With no line feed after the last line, end is the text size and this step goes past it,
        // which ends the loop. Blank lines are visited too, which keeps the line numbers counted
        // in ReadFile true to the file.
        start = end + 1;
    }
}

// Up to count floats after the statement word; missing ones read as 0. False when one is not a
// finite number (NaN, infinity, or beyond float range, which reads as infinite).
bool ReadFloats(const std::string& line, size_t skip, float* values, int count) {
    const char* at = line.c_str() + skip;
    bool finite = true;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtof skips leading blanks and, where it finds no number, returns 0 and sets end to
        // where it began. After "1.5 abc" the first value is 1.5 and the rest are 0, because each
        // later try starts at the same place.
        values[i] = std::strtof(at, &end);
        finite = finite && std::isfinite(values[i]);
        at = end;
    }
    return finite;
}

// "f p/t/n p/t/n p/t/n": each separator skipped as one character.
void ReadFace(const std::string& line, ObjFace& face) {
    // For "f 1/2/3 4/5/6 7/8/9" the first corner reads 1, steps over the slash, reads 2, steps
    // again and reads 3; the blank before 4 is skipped by strtol itself. "1//3" gives texture
    // index 0, since strtol finds no number at the second slash. Corners after the third are not
    // read. The stop tests keep the pointer from passing the end of a line that is too short.
    const char* at = line.c_str() + 1;
    const char* const stop = line.c_str() + line.size();
    auto number = [&]() {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        at = end;
        // 0 is never a valid index in this 1-based format, so a number beyond 32 bits ends up
        // refused by the range check in ReadFile.
        return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
    };
    for (int k = 0; k < 3; ++k) {
        face.positions[k] = number();
        if (at < stop)
            ++at;
        face.texCoords[k] = number();
        if (at < stop)
            ++at;
        face.normals[k] = number();
    }
}

Vector3 Subtract(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace

bool ObjReader::LoadByName(const char* name) {
    // The null and empty tests come first because the string searches after them need a real
    // string.
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) {
        Debugger::Instance()->LogFiltered(kObjLoadError, "ObjReader: refused name %s", name ? name : "");
        return false;
    }
    BasicType::String text;
    text.Format("%s/%s/%s%s", "resource", name, name, ".obj");
    const FileIO::Path path(text.GetText());
    return CountStatements(path) && ReadFile(path);
}

// The counts are replaced only once the file has been read; if it cannot be opened, the earlier
// ones stay.
bool ObjReader::CountStatements(const FileIO::Path& path) {
    std::string text;
    if (!ReadWhole(path, text))
        return false;
    positionCount = texCoordCount = normalCount = faceCount = 0;
    ForEachLine(text, [&](const std::string& line) {
        switch (Classify(line)) {
            case Statement::Position:
                ++positionCount;
                break;
            case Statement::TexCoord:
                ++texCoordCount;
                break;
            case Statement::Normal:
                ++normalCount;
                break;
            case Statement::Face:
                ++faceCount;
                break;
            case Statement::Other:
                break;
        }
    });
    return true;
}

bool ObjReader::ReadFile(const FileIO::Path& path) {
    std::string text;
    if (!ReadWhole(path, text))
        return false;
    positions.clear();
    texCoords.clear();
    normals.clear();
    faces.clear();
    vertices.clear();
    indices.clear();
    // The counts serve here only as capacity. ReadFile also works without a counting pass, the
    // vectors then simply grow as they fill.
    positions.reserve(size_t(positionCount));
    texCoords.reserve(size_t(texCoordCount));
    normals.reserve(size_t(normalCount));
    faces.reserve(size_t(faceCount));
    // A coordinate that is not a finite number would make every bound of the model NaN.
    int lineNumber = 0, firstBadLine = 0;
    ForEachLine(text, [&](const std::string& line) {
        float v[3] = {};
        ++lineNumber;
        bool finite = true;
        switch (Classify(line)) {
            case Statement::Position:
                finite = ReadFloats(line, 1, v, 3);
                // Negating z mirrors the model into axes of the other handedness. The normals
                // below are negated in the same way so that they still fit the surface; change
                // both or neither.
                positions.emplace_back(v[0], v[1], -v[2]);
                break;
            case Statement::TexCoord:
                finite = ReadFloats(line, 2, v, 2);
                // Flips the vertical texture axis: a v of 0.25 in the file becomes 0.75.
                texCoords.emplace_back(v[0], 1.0f - v[1], 0.0f);
                break;
            case Statement::Normal:
                finite = ReadFloats(line, 2, v, 3);
                normals.emplace_back(v[0], v[1], -v[2]);
                break;
            case Statement::Face:
                faces.emplace_back();
                ReadFace(line, faces.back());
                break;
            case Statement::Other:
                break;
        }
        // The visitor cannot stop the walk, so reading goes on, the first bad line is remembered
        // and the refusal comes after the loop.
        if (!finite && firstBadLine == 0)
            firstBadLine = lineNumber;
    });
    // What was read is what counts, should the file have changed since it was counted.
    positionCount = static_cast<int32_t>(positions.size());
    texCoordCount = static_cast<int32_t>(texCoords.size());
    normalCount = static_cast<int32_t>(normals.size());
    faceCount = static_cast<int32_t>(faces.size());
    const char* name = path.GetRelative().GetText();
    if (firstBadLine != 0) {
        Debugger::Instance()->LogFiltered(
            kObjLoadError, "ObjReader %s: line %d has a coordinate that is not a finite number", name,
            firstBadLine);
        return false;
    }
    // 21845 faces make 65535 vertices and pass; 21846 make 65538 and are refused. The product is
    // taken in size_t, and this test must stay ahead of the int product that sets vertexCount.
    if (size_t(faceCount) * 3 > size_t(kMaxVertices)) {
        Debugger::Instance()->LogFiltered(
            kObjLoadError, "ObjReader %s: %d faces are more than 16-bit indices reach", name, faceCount);
        return false;
    }
    // Indices are 1-based; anything outside the read statements is refused.
    for (int f = 0; f < faceCount; ++f) {
        // The check runs after the whole text is read, so a face may name a vertex that stands
        // further down in the file. Zero and negative indices are refused.
        const ObjFace& face = faces[size_t(f)];
        for (int k = 0; k < 3; ++k) {
            if (face.positions[k] < 1 || face.positions[k] > positionCount || face.texCoords[k] < 1 ||
                face.texCoords[k] > texCoordCount || face.normals[k] < 1 || face.normals[k] > normalCount) {
                Debugger::Instance()->LogFiltered(
                    kObjLoadError, "ObjReader %s: face %d names a missing vertex", name, f + 1);
                return false;
            }
        }
    }
    // Corners are not merged even when they are equal, so face f owns vertices 3f to 3f + 2 and
    // the index list simply counts up from 0.
    vertexCount = indexCount = faceCount * 3;
    // The vector was cleared above, so resize makes new elements and no tangent from an earlier
    // load is added to.
    vertices.resize(size_t(vertexCount));
    indices.resize(size_t(indexCount));
    for (int f = 0; f < faceCount; ++f) {
        const ObjFace& face = faces[size_t(f)];
        for (int k = 0; k < 3; ++k) {
            ObjVertex& vertex = vertices[size_t(3 * f + k)];
            vertex.position = positions[size_t(face.positions[k] - 1)];
            vertex.texCoord = texCoords[size_t(face.texCoords[k] - 1)];
            vertex.normal = normals[size_t(face.normals[k] - 1)];
            indices[size_t(3 * f + k)] = static_cast<uint16_t>(3 * f + k);
        }
        ObjVertex* v = &vertices[size_t(3 * f)];
        // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for the tangent T, the
        // direction in which u grows. With texture corners (0,0), (1,0), (0,1) and edges (2,0,0)
        // and (0,3,0), the determinant is 1 and T is (2,0,0).
        const Vector3 e1 = Subtract(v[1].position, v[0].position);
        const Vector3 e2 = Subtract(v[2].position, v[0].position);
        const float du1 = v[1].texCoord.x - v[0].texCoord.x, dv1 = v[1].texCoord.y - v[0].texCoord.y;
        const float du2 = v[2].texCoord.x - v[0].texCoord.x, dv2 = v[2].texCoord.y - v[0].texCoord.y;
        const float determinant = du1 * dv2 - du2 * dv1;
        // Texture coordinates without area give no direction: the face adds nothing.
        if (determinant == 0.0f || !std::isfinite(1.0f / determinant))
            continue;
        // The reciprocal is finite here. A determinant of 1e-40 is not zero, but its reciprocal
        // would overflow a float, which is why the test above looks at both.
        const float k = 1.0f / determinant;
        const Vector3 tangent((dv2 * e1.x - dv1 * e2.x) * k, (dv2 * e1.y - dv1 * e2.y) * k,
                              (dv2 * e1.z - dv1 * e2.z) * k);
        for (int c = 0; c < 3; ++c)
            v[c].tangent.AddAssign(tangent);
    }
    for (ObjVertex& vertex : vertices) {
        const Vector3& n = vertex.normal;
        // Removes the part of the tangent that lies along the normal. For normal (0,1,0) and
        // tangent (3,4,0), along is 4 and (3,0,0) remains, which normalizes to (1,0,0). This holds
        // for normals of length 1; they are used at the length the file gives them.
        const float along = n.x * vertex.tangent.x + n.y * vertex.tangent.y + n.z * vertex.tangent.z;
        Vector3 tangent(vertex.tangent.x - n.x * along, vertex.tangent.y - n.y * along,
                        vertex.tangent.z - n.z * along);
        tangent.Normalize();
        vertex.tangent = tangent;
        // Comes after the tangent is made perpendicular and normalized, so that with a unit normal
        // the binormal has unit length too.
        n.Cross(vertex.binormal, tangent);
    }
    return true;
}

}  // namespace Mesh
}  // namespace Tovra
