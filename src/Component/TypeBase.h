#pragma once

#include "Component/TypeChangedList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovra {
namespace BasicType {
class String;
}  // namespace BasicType
namespace FileIO {
class Archive;
}  // namespace FileIO

namespace Component {

class TypeBase;
class TypeEnumerator;
class TypeValueAnimatorInterface;
typedef TypeBase* (*TypeFactory)();

// The base of every value object: a typed value that turns into text and back, saves and loads itself,
// clones itself, exposes its raw bytes for comparison and can be animated through four float channels.
class TypeBase {
public:
    TypeBase();
    virtual ~TypeBase();
    TypeBase(const TypeBase&) = delete;
    TypeBase& operator=(const TypeBase&) = delete;

    virtual void ToString(BasicType::String& out) = 0;
    virtual void FromString(const char* text) = 0;
    // A new object holding the same value, owned by the caller; null when the type has no factory.
    virtual TypeBase* Clone() const;
    virtual bool Load(FileIO::Archive& ar) = 0;
    virtual bool Save(FileIO::Archive& ar) const = 0;
    virtual const void* GetValuePtr() const;
    // The number of bytes Save writes.
    virtual int GetValueSize() const;
    virtual TypeEnumerator* GetEnumerator() const;
    // Channel mask: bit 1 channel 0, bit 2 channel 1, bit 4 channel 2, bit 8 channel 3.
    virtual void SetFromAnimation(const float channels[4], int mask);
    virtual void GetAsAnimation(float channels[4]) const;

    static TypeBase* CreateByTypeId(int typeId);
    // Makes sure that every value type of the component model is in the registry, so that a stored
    // type id can be created before any object of its class was built.
    static void RegisterCoreTypes();

    int GetTypeId() const { return typeId; }
    bool IsKindOf(int askedTypeId) const;
    void CopyValueTo(TypeBase& target) const;
    bool Equals(const TypeBase& other) const;
    void EnumeratorText(int value, BasicType::String& out) const;

    // Running animations of this value; the value owns them.
    void AddAnimationTarget(TypeValueAnimatorInterface* target);
    // Deletes the target, which ends its animation; false when it is not one of this value's.
    bool RemoveAnimationTarget(TypeValueAnimatorInterface* target);
    // Deletes every target of this value, which ends their animations; how many there were.
    int RemoveAllAnimationTargets();
    int GetAnimationTargetCount() const { return rare ? static_cast<int>(rare->animationTargets.size()) : 0; }

    // A table of this value's own that replaces the class's table; never owned; null when none is set.
    TypeEnumerator* OwnEnumerator() const { return rare ? rare->enumerator : nullptr; }
    void SetOwnEnumerator(TypeEnumerator* table);

    TypeChangedList changed;

protected:
    // The registration step of every constructor: the base's id becomes the parent id, the class
    // registers on the first construction of one of its objects.
    void RegisterType(int ownTypeId, TypeFactory factory, bool& registered);

private:
    // What few values have: an own enumerator table and running animations. Made on first use, so
    // that every value of every node stays small.
    struct RareParts {
        TypeEnumerator* enumerator = nullptr;
        std::vector<TypeValueAnimatorInterface*> animationTargets;
    };
    RareParts& Rare();

    std::unique_ptr<RareParts> rare;

public:
    // Last and 16 bits wide (every id is small), so that a small value of a derived class (a bool,
    // an int, a float, a vector's first float) fits in the padding after them.
    int16_t typeId;
    bool textValue;
};

}  // namespace Component
}  // namespace Tovra
