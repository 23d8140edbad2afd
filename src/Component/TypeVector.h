/*
 * Declares the vector-valued properties, which share the TypeBase interface so that text
 * conversion, archives and animation can handle them without knowing the concrete class. Each
 * wraps one public math vector. Code that assigns value directly bypasses the changed notification
 * that SetFromAnimation sends.
 */
#pragma once

#include "Component/TypeBase.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Component {

// Type id 10: two floats x, y.
class TypeVector2 : public TypeBase {
public:
    TypeVector2();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    // Points into the object itself, so it is valid only as long as the object lives.
    const void* GetValuePtr() const override { return &value; }
    // Two floats of 4 bytes. This has to match the memory behind GetValuePtr, or a reader of the
    // raw bytes runs short or past the end.
    int GetValueSize() const override { return 8; }
    void SetFromAnimation(const float channels[4], int mask) override;
    void GetAsAnimation(float channels[4]) const override;

    Math3D::Vector2 value;
};

// Type id 23: a Vector2 used for sizes.
class TypeSize2 : public TypeVector2 {
public:
    TypeSize2();
    // Hides the inherited Create, so that id 23 is registered with a factory that makes sizes.
    static TypeBase* Create();

    TypeBase* Clone() const override;
};

// Type id 11: three floats x, y, z.
class TypeVector3 : public TypeBase {
public:
    TypeVector3();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    // Relies on Vector3 holding three floats without padding: 3 * 4 = 12.
    int GetValueSize() const override { return 12; }
    void SetFromAnimation(const float channels[4], int mask) override;
    void GetAsAnimation(float channels[4]) const override;

    Math3D::Vector3 value;
};

// Type id 12: four floats x, y, z, w.
class TypeVector4 : public TypeBase {
public:
    TypeVector4();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 16; }
    void SetFromAnimation(const float channels[4], int mask) override;
    // Fills all four channels, unlike the smaller vectors, which pad with 0.
    void GetAsAnimation(float channels[4]) const override;

    Math3D::Vector4 value;
};

}  // namespace Component
}  // namespace Tovra
