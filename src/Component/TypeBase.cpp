/*
 * Holds what the value types share: registration by type id, creation and cloning through that
 * registry, comparison, copying, and ownership of running animations. Constructors call
 * RegisterType from base to derived, so an object ends up with its most derived id and its record
 * names the parent that IsKindOf climbs to. Cloning, copying and sizing fall back on the virtual
 * Save and Load, so a class that overrides just those two still gets them. The own enumerator
 * table and the animation targets sit in RareParts, which reading functions leave unallocated.
 */
#include "Component/TypeBase.h"

#include "Component/ComponentBase.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeComponent.h"
#include "Component/TypeConstructorArray.h"
#include "Component/TypeEnumerator.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypePath.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeValueAnimatorTarget.h"
#include "Component/TypeVector.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/NullFile.h"
#include "foundation/String.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Tovra {
namespace Component {

namespace {
bool baseRegistered = false;
// TypeBase is abstract, so the record for id -1 gets a factory that yields null.
TypeBase* CreateNothing() {
    return nullptr;
}
}  // namespace

TypeBase::TypeBase() : typeId(-1), textValue(false) {
    RegisterType(-1, &CreateNothing, baseRegistered);
}

TypeBase::~TypeBase() {
    RemoveAllAnimationTargets();
}

int TypeBase::RemoveAllAnimationTargets() {
    // Deleting a target ends its animation and takes it out of its animator.
    if (!rare) {
        return 0;
    }
    std::vector<TypeValueAnimatorInterface*> targets;
    // The list is emptied before anything is deleted, so a destructor that calls back into
    // RemoveAnimationTarget finds no entry: nothing is deleted twice and the loop's vector stays
    // unchanged.
    targets.swap(rare->animationTargets);
    for (TypeValueAnimatorInterface* target : targets) {
        delete target;
    }
    return static_cast<int>(targets.size());
}

void TypeBase::RegisterType(int ownTypeId, TypeFactory factory, bool& registered) {
    // On entry typeId still holds what the base constructor left there, which is the parent's id.
    // For a TypeBool the base sets -1, then the call with 5 records parent -1 and leaves typeId at
    // 5. The id is set on every construction, the record added on the first alone.
    const int parentTypeId = typeId;
    typeId = static_cast<int16_t>(ownTypeId);
    if (!registered) {
        registered = true;
        TypeConstructorArray::Instance().Add(factory, ownTypeId, parentTypeId);
    }
}

void TypeBase::RegisterCoreTypes() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the objects are built, so a nested call during their construction returns at
    // once.
    done = true;
    // Constructing one object of each class registers it, base classes first.
    TypeString s;
    TypeWideString ws;
    TypeLayer layer;
    TypeBool b;
    TypeRange range;
    TypeDouble d;
    TypeSize2 size;
    TypeVector3 v3;
    TypeVector4 v4;
    TypeQuaternion q;
    TypeColor c;
    TypeMatrix m;
    TypePath p;
    TypeComponent<ComponentBase> link;
}

TypeBase* TypeBase::CreateByTypeId(int typeId) {
    RegisterCoreTypes();
    const TypeConstructorRec* record = TypeConstructorArray::Instance().Find(typeId);
    // An unknown id and a record without a factory both give null, which Clone passes on to its
    // caller.
    if (record == nullptr || record->factory == nullptr) {
        return nullptr;
    }
    return record->factory();
}

TypeBase* TypeBase::Clone() const {
    TypeBase* copy = CreateByTypeId(typeId);
    if (copy != nullptr) {
        CopyValueTo(*copy);
    }
    return copy;
}

const void* TypeBase::GetValuePtr() const {
    return nullptr;
}

int TypeBase::GetValueSize() const {
    // Saves into a file that discards the bytes and takes the archive's count, so the cost is that
    // of a full Save. Types of fixed size override this with a constant.
    FileIO::NullFile counter;
    FileIO::Archive ar(&counter);
    Save(ar);
    return static_cast<int>(ar.GetByteCount());
}

TypeEnumerator* TypeBase::GetEnumerator() const {
    // The base has no class-wide table to fall back on, so this is null until SetOwnEnumerator is
    // given one.
    return OwnEnumerator();
}

TypeBase::RareParts& TypeBase::Rare() {
    if (!rare) {
        rare.reset(new RareParts);
    }
    return *rare;
}

void TypeBase::SetOwnEnumerator(TypeEnumerator* table) {
    // Clearing a table that was never set must not allocate the rare parts.
    if (table != nullptr || rare) {
        Rare().enumerator = table;
    }
}

// A type without channels ignores the animation and does not invoke its changed list.
void TypeBase::SetFromAnimation(const float[4], int) {}

// Value types without channels read as zero, so that an animation started on them blends defined
// numbers (and changes nothing).
void TypeBase::GetAsAnimation(float channels[4]) const {
    channels[0] = channels[1] = channels[2] = channels[3] = 0.0f;
}

// Climbs from the object's own id through the parent ids until one matches. A TypeBool (5) asked
// for 5 matches on the first step without a registry lookup; asked for 14 it finds parent -1 and
// answers false. Asking for -1 is false for every object.
bool TypeBase::IsKindOf(int askedTypeId) const {
    int current = typeId;
    if (current == -1) {
        return false;
    }
    const TypeConstructorArray& registry = TypeConstructorArray::Instance();
    // The chain is finite: every record's parent was registered before it; the count bounds a
    // malformed chain of records that other modules may add.
    for (int steps = 0; steps <= registry.GetCount(); ++steps) {
        if (current == askedTypeId) {
            return true;
        }
        const TypeConstructorRec* record = registry.Find(current);
        if (record == nullptr || record->parentTypeId == -1) {
            return false;
        }
        current = record->parentTypeId;
    }
    return false;
}

void TypeBase::CopyValueTo(TypeBase& target) const {
    if (&target == this) {
        return;
    }
    // Equal ids mean one stored format, so the value goes through an archive in memory and keeps
    // full precision where Save does. Different types meet only through their text, which the
    // target parses in its own way.
    if (target.typeId == typeId) {
        FileIO::MemFile memory;
        FileIO::Archive writer(&memory);
        Save(writer);
        // Writer and reader share one file position, so it has to go back to the start before
        // Load.
        memory.Seek(0, 0);
        FileIO::Archive reader(&memory);
        target.Load(reader);
        return;
    }
    BasicType::String text;
    const_cast<TypeBase*>(this)->ToString(text);
    target.FromString(text.GetText());
}

bool TypeBase::Equals(const TypeBase& other) const {
    if (typeId != other.typeId) {
        return false;
    }
    // Paths compare through SamePath instead of their raw bytes.
    const TypePath* path = dynamic_cast<const TypePath*>(this);
    if (path != nullptr) {
        const TypePath* otherPath = dynamic_cast<const TypePath*>(&other);
        return otherPath != nullptr && path->SamePath(*otherPath);
    }
    const int size = GetValueSize();
    if (size != other.GetValueSize()) {
        return false;
    }
    const void* a = GetValuePtr();
    const void* b = other.GetValuePtr();
    // A type that exposes no raw bytes never equals another object, even one with the same value.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // Text values compare their text and terminator: the value size less the length prefix.
    const int bytes = textValue ? size - 4 : size;
    // The comparison is bitwise: 0.0 and -0.0 differ although == calls them equal. A text value of
    // size 8 compares 4 bytes, and nothing left to compare counts as equal.
    return bytes <= 0 || std::memcmp(a, b, bytes) == 0;
}

void TypeBase::EnumeratorText(int value, BasicType::String& out) const {
    TypeEnumerator* table = GetEnumerator();
    if (table == nullptr) {
        out.Clear();
        return;
    }
    out.AssignText(table->NameOf(value).GetText());
}

void TypeBase::AddAnimationTarget(TypeValueAnimatorInterface* target) {
    // Ownership passes to this value, which later deletes each entry, so a target must be added
    // once and to one value only.
    Rare().animationTargets.push_back(target);
}

bool TypeBase::RemoveAnimationTarget(TypeValueAnimatorInterface* target) {
    if (!rare) {
        return false;
    }
    std::vector<TypeValueAnimatorInterface*>& targets = rare->animationTargets;
    auto it = std::find(targets.begin(), targets.end(), target);
    if (it == targets.end()) {
        return false;
    }
    // Taken out of the list before the delete, so that a destructor calling back here does not
    // find it again.
    targets.erase(it);
    delete target;
    return true;
}

}  // namespace Component
}  // namespace Tovra
