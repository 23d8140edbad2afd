#pragma once
// The imported description of a model material that may follow a material's
// properties in a ".fmat" file. Nothing interprets it: the material file reads
// it, keeps it and writes it back.
#include <cstdint>

#include "Resource/Material/FbxTexture.h"
#include "foundation/Array.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"

namespace Tovra {
namespace Fbx {

using StringList = DataCollection::Array<String, const String&>;

class MaterialImplementationEntry {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    String name;
    StringList firstTexts;
    StringList secondTexts;
    StringList thirdTexts;
    String secondText;
    int32_t value1 = 0;
    uint8_t flag = 0;
    int32_t value2 = 0;
    uint64_t wide = 0;
    String thirdText;
    float vector2[2] = {0, 0};
    float vector3[3] = {0, 0, 0};
    float vector4[4] = {0, 0, 0, 0};
    Math3D::Matrix matrix;
};

class MaterialEntryList {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    String name;
    DataCollection::InstanceArray<MaterialImplementationEntry*> entries;
};

class MaterialColorBlockA {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    Math3D::Color colors[4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    double values[3] = {1.0, 0.0, 0.0};
};

class MaterialColorBlockB {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    Math3D::Color colors[3] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    double value = 1.0;
};

class MaterialImplementation {
public:
    bool Save(FileIO::Archive& ar) const;
    // False at a newer version or a damaged inner record anywhere in the block.
    bool Load(FileIO::Archive& ar);

    int32_t id = -1;
    String name;
    int32_t storedValue = 0;
    MaterialEntryList entryList;
    MaterialColorBlockA blockA;
    MaterialColorBlockB blockB;
    String secondName;
    DataCollection::InstanceArray<TypedTexture*> typedTextures;
};

}  // namespace Fbx
}  // namespace Tovra
